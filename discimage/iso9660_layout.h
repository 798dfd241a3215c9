#pragma once
// The few ISO 9660 positions both readers of the root directory need: the Qt one that
// identify uses and the Qt-free one that checks the pipeline's plain copy.

#include <cstdint>

namespace vrek::discimage::iso9660 {

constexpr int kFirstDescriptorSector = 16;
constexpr int kDescriptorsExamined = 16;
constexpr int kMaxRootLength = 128 * 1024;  // far beyond any real root directory
constexpr int kRootRecordOffset = 156;      // of the primary volume descriptor

// A directory record's fields.
constexpr int kRecordExtent = 2;
constexpr int kRecordSize = 10;
constexpr int kRecordFlags = 25;
constexpr int kRecordNameLength = 32;
constexpr int kRecordName = 33;
constexpr int kFlagDirectory = 0x02;

inline std::uint32_t littleEndian32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

}  // namespace vrek::discimage::iso9660
