#pragma once
// The hunk codecs of CHD version 5, by their four-letter tags.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vrek::discimage {

constexpr std::uint32_t tag(const char (&t)[5])
{
    return std::uint32_t(std::uint8_t(t[0])) << 24 | std::uint32_t(std::uint8_t(t[1])) << 16 |
           std::uint32_t(std::uint8_t(t[2])) << 8 | std::uint32_t(std::uint8_t(t[3]));
}

// The CD frame the CD codecs work on: sector data, then subcode.
constexpr std::size_t kCdSectorBytes = 2352;
constexpr std::size_t kCdSubcodeBytes = 96;
constexpr std::size_t kCdFrameBytes = kCdSectorBytes + kCdSubcodeBytes;

bool isKnownCodec(std::uint32_t codec);
std::string codecName(std::uint32_t codec);

// Raw deflate into at most `outSize` bytes (CHD hunks and CSO blocks alike); true when the
// stream ended or filled the output, with the bytes it gave in `produced`.
bool inflateRaw(const unsigned char* in, std::size_t inSize, unsigned char* out, std::size_t outSize,
                std::size_t& produced);

// Decodes one hunk into exactly `outSize` bytes. False with a reason when the data does not
// decode to that size.
bool decompressHunk(std::uint32_t codec, const unsigned char* in, std::size_t inSize, unsigned char* out,
                    std::size_t outSize, std::string& error);

}  // namespace vrek::discimage
