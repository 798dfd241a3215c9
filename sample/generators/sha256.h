#pragma once
// SHA-256 (FIPS 180-4) for the generator programs, which ship alone inside the
// engine bundle and so cannot lean on any library of the launcher.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vrek::sample {

class Sha256 {
public:
    Sha256();
    void update(const void* data, std::size_t size);
    // Lower-case hex digest; the object must not be fed afterwards.
    std::string finishHex();

private:
    void compressBlock(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t totalBytes_ = 0;
};

std::string sha256Hex(const void* data, std::size_t size);

// Empty when the file cannot be read.
std::string sha256OfFile(const std::string& path);

} // namespace vrek::sample
