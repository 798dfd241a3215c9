/*
 * Writes C++ source text from raw bytes. A function's bytes are gathered into little-endian words,
 * each word is turned into one statement, and the statements are wrapped in a function body.
 */
#include "translator.h"

#include <algorithm>
#include <cstdio>

namespace vrek::sample {

std::size_t functionCountFor(std::size_t byteCount) {
    // Rounds up: 257 bytes need 2 functions, 0 bytes need none.
    return (byteCount + kBytesPerFunction - 1) / kBytesPerFunction;
}

std::string statementFor(std::uint32_t word) {
    // Three bits each for operation, target and source, then 23 bits of immediate. The word
    // 0x25418 has op 0, d 3 and imm 0x12a.
    unsigned op = word & 7, d = (word >> 3) & 7, s = (word >> 6) & 7;
    // The mask keeps slot within the 1024 scratch words, and the set low bit keeps the rotation
    // from being zero.
    unsigned imm = word >> 9, slot = imm & 1023, shift = ((word >> 9) & 31) | 1;
    char text[64];
    switch (op) {
    case 0: std::snprintf(text, sizeof text, "c.r[%u] += 0x%06xu;", d, imm); break;
    case 1: std::snprintf(text, sizeof text, "c.r[%u] ^= c.r[%u];", d, s); break;
    case 2: std::snprintf(text, sizeof text, "c.r[%u] = rotl(c.r[%u], %u);", d, d, shift); break;
    // An odd factor makes the multiplication reversible modulo 2^32, so no register value is lost.
    case 3: std::snprintf(text, sizeof text, "c.r[%u] *= 0x%06xu;", d, imm | 1); break;
    case 4: std::snprintf(text, sizeof text, "c.r[%u] -= c.r[%u];", d, s); break;
    case 5: std::snprintf(text, sizeof text, "c.mem[%u] ^= c.r[%u];", slot, d); break;
    case 6: std::snprintf(text, sizeof text, "c.r[%u] += c.mem[%u];", d, slot); break;
    default: std::snprintf(text, sizeof text, "if (c.r[%u] & 1u) c.r[%u] = ~c.r[%u];", s, d, d); break;
    }
    return text;
}

void appendFunction(std::string& out, const std::string& name,
                    const std::vector<std::uint8_t>& bytes, std::size_t begin) {
    std::size_t end = std::min(bytes.size(), begin + kBytesPerFunction);
    char header[96];
    std::snprintf(header, sizeof header, "\n// input bytes 0x%06zx..0x%06zx\n", begin, end);
    out += header;
    out += "void " + name + "(Cpu& c) {\n";
    std::size_t words = 0;
    for (std::size_t at = begin; at < end; at += 4, ++words) {
        std::uint32_t word = 0;
        for (std::size_t i = 0; i < 4 && at + i < end; ++i)
            word |= std::uint32_t(bytes[at + i]) << (8 * i);
        out += "    " + statementFor(word) + "\n";
    }
    // Counted once per function, not per statement: a full 256 bytes add 64.
    out += "    c.ops += " + std::to_string(words) + "u;\n}\n";
}

} // namespace vrek::sample
