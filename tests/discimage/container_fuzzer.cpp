// Any bytes as a container, built once per reader (VREK_FUZZ_OPEN names it: openChd for the
// CHD header, metadata and hunk map; openCompressedIso for the CSO/ZSO header and block
// index): checked at open, then the first, a middle and the last sector are decoded.
#include "discimage/containers.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vrek::discimage;
    std::string error;
    auto image = VREK_FUZZ_OPEN(memorySource(std::vector<unsigned char>(data, data + size)), error);
    if (!image)
        return 0;
    std::vector<char> sector(kSectorSize);
    for (std::uint64_t at : {std::uint64_t(0), image->sectorCount() / 2, image->sectorCount() - 1})
        image->readSectors(at, 1, sector.data(), error);
    return 0;
}
