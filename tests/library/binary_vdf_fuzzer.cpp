// Arbitrary bytes as a shortcuts.vdf: reading must never crash, overrun or recurse without
// bound, and whatever it accepts must be written back byte for byte.
#include "library/binary_vdf.h"

#include <cstddef>
#include <cstdint>

using namespace vrek::launcher;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<VdfNode> entries;
    if (readBinaryVdf(bytes, entries) && writeBinaryVdf(entries) != bytes)
        __builtin_trap();
    return 0;
}
