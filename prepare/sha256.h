#pragma once
// SHA-256 (FIPS 180-4). Uses the x86 SHA extensions when the processor has them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vrek::prepare {

class Sha256 {
public:
    enum class Engine { Automatic, Portable, Hardware };

    // Hardware falls back to Portable when the processor lacks the SHA extensions.
    explicit Sha256(Engine engine = Engine::Automatic);

    void update(const void* data, std::size_t size);
    // 64 lower-case hex digits. The object is spent afterwards.
    std::string finish();

    static bool hardwareAvailable();
    bool usesHardware() const { return hardware_; }

private:
    void compress(const std::uint8_t* blocks, std::size_t count);

    std::uint32_t state_[8];
    std::uint8_t buffer_[64];
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;
    bool hardware_ = false;
};

std::string sha256Hex(std::string_view data, Sha256::Engine engine = Sha256::Engine::Automatic);
// Reads in 1 MiB blocks; empty string when the file cannot be opened or read. A stop flag,
// when given, is looked at before every block: once set, the reading ends and the result is
// empty.
std::string sha256File(const std::string& path, Sha256::Engine engine = Sha256::Engine::Automatic,
                       const std::atomic<bool>* stop = nullptr);

}  // namespace vrek::prepare
