/*
 * Steps the two-processor machine and derives a digest and a picture from its state. A reset gives
 * the fixed starting point, each frame changes the state in place, and the digest and the picture
 * only read it.
 */
#include "machine.h"

namespace korvane {
namespace {

// The hash so far is passed in, so several blocks can be chained into one value.
std::uint64_t fnv1a(std::uint64_t hash, const void* data, std::size_t size) {
    auto bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

}  // namespace

void resetMachine(Machine& machine) {
    machine = Machine{};
    for (unsigned i = 0; i < 8; ++i) {
        // The products wrap modulo 2^32: r[0] is 0x9e3779b9 and r[1] is 0x3c6ef372.
        machine.ee.r[i] = 0x9e3779b9u * (i + 1);
        machine.iop.r[i] = 0x85ebca6bu * (i + 1);
    }
}

void runFrame(Machine& machine) {
    for (std::size_t i = 0; i < kRecompFunctionCount; ++i)
        kRecompFunctions[i](machine.ee);
    machine.ee.r[0] ^= runIopFrame(machine.iop);
    // One scratch word changes here per frame, in turn: frame 1030 touches word 6.
    machine.ee.mem[machine.frame % kScratchWords] ^= machine.ee.r[1];
    ++machine.frame;
}

std::uint64_t machineDigest(const Machine& machine) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // ops and the I/O processor's scratch memory are left out, so states differing only there
    // share a digest.
    hash = fnv1a(hash, &machine.frame, sizeof machine.frame);
    hash = fnv1a(hash, machine.ee.r, sizeof machine.ee.r);
    hash = fnv1a(hash, machine.ee.mem, sizeof machine.ee.mem);
    hash = fnv1a(hash, machine.iop.r, sizeof machine.iop.r);
    return hash;
}

std::vector<std::uint8_t> renderPicture(const Machine& machine, int width, int height) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Larger pictures repeat the memory: at width 64, row 16 starts again at word 0.
            std::uint32_t word = machine.ee.mem[std::size_t(y * width + x) % kScratchWords];
            // Keep a gradient under the noise so the picture reads as one at a glance.
            rgb.push_back(std::uint8_t((word & 0x3f) + x * 150 / width));
            rgb.push_back(std::uint8_t(((word >> 8) & 0x3f) + y * 150 / height));
            rgb.push_back(std::uint8_t(((word >> 16) & 0x7f) + 96));
        }
    return rgb;
}

}  // namespace korvane
