// Any bytes as a disc image: the extract step's reader must refuse or read them
// without touching memory outside what it was given.

#include "iso_root.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vrek::sample::IsoRootReader reader;
    std::string error;
    auto image = std::make_unique<std::istringstream>(std::string(reinterpret_cast<const char*>(data), size));
    if (!reader.open(std::move(image), &error))
        return 0;
    for (const auto& entry : reader.rootEntries()) {
        std::ostringstream copy;
        if (!entry.directory)
            reader.copyTo(entry, copy, nullptr, &error);
    }
    return 0;
}
