#pragma once
// Turns machine words into straight-line C++: every 32-bit little-endian word of the
// input becomes one statement on the emulated register file and scratch memory
// (struct korvane::Cpu of the game runtime). The output depends only on the bytes,
// so the generated sources, and the manifests that pin them, are reproducible.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vrek::sample {

// Bytes translated into one function; 64 words keeps functions small enough that
// a shard's compile time tracks its function count.
constexpr std::size_t kBytesPerFunction = 256;

std::size_t functionCountFor(std::size_t byteCount);

// One statement for one word, e.g. "c.r[3] += 0x00012au;".
std::string statementFor(std::uint32_t word);

// Appends "void NAME(Cpu& c) { ... }" translating bytes[begin, begin + kBytesPerFunction),
// cut at the end of the input (a final partial word is zero-padded).
void appendFunction(std::string& out, const std::string& name,
                    const std::vector<std::uint8_t>& bytes, std::size_t begin);

} // namespace vrek::sample
