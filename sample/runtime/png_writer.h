#pragma once
// A minimal PNG encoder for save state pictures: 8-bit RGB, filter 0, and a zlib
// stream of stored (uncompressed) deflate blocks. Pictures are tiny, so size does
// not matter and the encoder stays obviously correct.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
std::uint32_t adler32(const std::uint8_t* data, std::size_t size);

// rgb holds width * height * 3 bytes, rows top to bottom. Empty on bad dimensions.
std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace korvane
