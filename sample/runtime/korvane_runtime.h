#pragma once
// What the recompiled code and the engine share: the emulated processor state.
// Recompiled functions are straight-line C++ over this struct (see recompiled.cpp).

#include <cstddef>
#include <cstdint>

namespace korvane {

constexpr std::size_t kScratchWords = 1024;

struct Cpu {
    std::uint32_t r[8] = {};
    std::uint32_t mem[kScratchWords] = {};
    std::uint64_t ops = 0;
};

inline std::uint32_t rotl(std::uint32_t x, unsigned n) {
    n &= 31;
    return n ? (x << n) | (x >> (32 - n)) : x;
}

using RecompFunction = void (*)(Cpu&);

// Defined by the generated recompiled.cpp.
extern const RecompFunction kRecompFunctions[];
extern const std::size_t kRecompFunctionCount;
extern const char kRecompSourceSha256[];

}  // namespace korvane
