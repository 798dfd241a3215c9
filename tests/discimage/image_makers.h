#pragma once
// Disc images made from an ISO's bytes by the tests themselves: raw CD sectors with their
// sync and header, CSO and ZSO files, and CHDs for the codecs chdman 0.251 cannot write.

#include <cstdint>
#include <string>
#include <vector>

namespace vrek::discimage::testing {

enum class RawMode { Mode1_2352, Mode2_2352, Mode2_2336 };

// Every 2048-byte sector of `iso` as a raw sector of `mode`; `firstLba` numbers the header.
std::string rawTrack(const std::string& iso, RawMode mode, std::uint32_t firstLba = 0);
// `frames` sectors of CD audio (a pattern that is neither zeros nor a data sector).
std::string audioTrack(std::uint32_t frames);

enum class CsoKind { CsoV1, CsoV2, Zso };
std::string compressedIso(const std::string& iso, CsoKind kind);

// One hunk of a test CHD: its data compressed with the CHD's only codec, stored plain, or a
// copy of another hunk (by number; the test chooses which, itself included).
struct ChdCopy {
    std::uint64_t hunk = 0;
    std::uint64_t source = 0;
};
enum class ChdKind { RawZstd, CdZstd };
// A CHD v5 of `iso`: 2048-byte units in 4 KiB hunks with zstd, or one MODE1 CD track in
// 8-frame hunks with cdzs. Hunks listed in `copies` are written as copies instead.
// `hunkOffsets`, when given, receives where each hunk's data begins in the file.
std::string writeChd(const std::string& iso, ChdKind kind, const std::vector<ChdCopy>& copies = {},
                     std::vector<std::uint64_t>* hunkOffsets = nullptr);

}  // namespace vrek::discimage::testing
