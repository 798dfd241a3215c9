/*
 * Turns an RGB pixel buffer into a complete PNG held in a string. encodePng puts a filter byte
 * before each row, zlibStored wraps the result in a zlib stream with its own trailer, and
 * appendChunk frames header, pixel data and end mark with a length and a CRC. Input that encodePng
 * refuses comes back as an empty string, so a caller has to test for that.
 */
#include "png_writer.h"

#include <algorithm>

namespace korvane {
namespace {

// A stored deflate block keeps its length in 16 bits, so this is the most that one block can
// carry.
constexpr std::size_t kMaxStoredBlock = 65535;

void putBigEndian32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xff);
}

void appendChunk(std::string& png, const char type[4], const std::string& data) {
    putBigEndian32(png, std::uint32_t(data.size()));
    // The CRC covers the type and the data but not the length, so the two are joined before it is
    // taken.
    std::string typed = std::string(type, 4) + data;
    png += typed;
    putBigEndian32(png, crc32(reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size()));
}

std::string zlibStored(const std::vector<std::uint8_t>& raw) {
    std::string out;
    out += char(0x78);  // deflate, 32 KiB window
    out += char(0x01);  // no dictionary, fastest; 0x7801 is a multiple of 31
    std::size_t at = 0;
    // The body runs before the test so that empty input still yields one final block, of length 0.
    do {
        std::size_t length = std::min(kMaxStoredBlock, raw.size() - at);
        bool last = at + length == raw.size();
        out += char(last ? 1 : 0);  // BFINAL, BTYPE 00
        out += char(length & 0xff);
        out += char(length >> 8);
        // The length is followed by its bitwise complement: 5 bytes of data are announced as 05 00
        // fa ff.
        out += char(~length & 0xff);
        out += char((~length >> 8) & 0xff);
        out.append(reinterpret_cast<const char*>(raw.data()) + at, length);
        at += length;
    } while (at < raw.size());
    putBigEndian32(out, adler32(raw.data(), raw.size()));
    return out;
}

}  // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Inverting on entry and on exit lets a caller pass an earlier result as crc and carry on with
    // the next piece of data.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t a = 1, b = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Both sums stay below 65521 and so fit in 16 bits, which the packing in the return needs.
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgb) {
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 ||
        rgb.size() != std::size_t(width) * std::size_t(height) * 3)
        return {};
    std::vector<std::uint8_t> raw;
    raw.reserve(std::size_t(height) * (1 + std::size_t(width) * 3));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter type None
        auto row = rgb.begin() + std::ptrdiff_t(y) * width * 3;
        raw.insert(raw.end(), row, row + width * 3);
    }

    std::string header;
    putBigEndian32(header, std::uint32_t(width));
    putBigEndian32(header, std::uint32_t(height));
    header += char(8);  // bit depth
    header += char(2);  // colour type RGB
    header += std::string(3, '\0');  // compression, filter, interlace

    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", zlibStored(raw));
    appendChunk(png, "IEND", {});
    return png;
}

}  // namespace korvane
