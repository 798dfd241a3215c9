// Any bytes as a CSO or ZSO: the header and block index are checked, then the first, a
// middle and the last sector are read, each block inflated or LZ4-decoded.
#include "discimage/containers.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vrek::discimage;
    std::string error;
    auto image = openCompressedIso(memorySource(std::vector<unsigned char>(data, data + size)), error);
    if (!image)
        return 0;
    std::vector<char> sector(kSectorSize);
    for (std::uint64_t at : {std::uint64_t(0), image->sectorCount() / 2, image->sectorCount() - 1})
        image->readSectors(at, 1, sector.data(), error);
    return 0;
}
