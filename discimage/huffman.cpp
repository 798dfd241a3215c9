/*
 * Turns a stream of bits into symbols by table lookup. An import method reads one code length per
 * symbol, then buildTable spreads the codes over a table with an entry for every pattern of
 * m_maxBits bits. decode looks up the next bits there and skips only the length it finds. An
 * import must succeed before decode can give a symbol, since the table starts out all zero.
 */
#include "discimage/huffman.h"

#include <algorithm>

namespace vrek::discimage {

std::uint32_t BitReader::peek(int bits)
{
    if (bits == 0)
        return 0;
    // Five bytes hold any 32 bits from any bit position.
    const std::uint64_t byte = m_position / 8;
    // With m_position 13 and 4 bits wanted, the window starts at byte 1 and the shift is 40 - 5 -
    // 4 = 31.
    std::uint64_t window = 0;
    for (int i = 0; i < 5; ++i) {
        const std::uint64_t at = byte + std::uint64_t(i);
        window = window << 8 | (at < m_size ? m_data[at] : 0u);
    }
    const int shift = 40 - int(m_position % 8) - bits;
    return std::uint32_t((window >> shift) & ((std::uint64_t(1) << bits) - 1));
}

void BitReader::skip(int bits)
{
    m_position += std::uint64_t(bits);
}

std::uint32_t BitReader::read(int bits)
{
    const std::uint32_t value = peek(bits);
    skip(bits);
    return value;
}

HuffmanDecoder::HuffmanDecoder(int codes, int maxBits)
    : m_codes(codes), m_maxBits(maxBits), m_lengths(std::size_t(codes), 0), m_table(std::size_t(1) << maxBits, 0)
{
}

bool HuffmanDecoder::buildTable()
{
    // Canonical codes, longest first: each length's first code follows the longer ones'.
    std::uint32_t histogram[33] = {};
    for (std::uint8_t length : m_lengths) {
        if (length > m_maxBits)
            return false;
        ++histogram[length];
    }
    // Lengths 1, 2, 2: length 2 starts at 0 and passes on (0 + 2) / 2 = 1, so its codes are 00 and
    // 01 and length 1 gets code 1. An odd sum is refused except at length 1, which lets a tree of
    // a single one-bit code through.
    std::uint32_t start = 0;
    for (int length = 32; length > 0; --length) {
        const std::uint32_t next = (start + histogram[length]) >> 1;
        if (length != 1 && next * 2 != start + histogram[length])
            return false;
        histogram[length] = start;
        start = next;
    }
    std::fill(m_table.begin(), m_table.end(), 0);
    for (int symbol = 0; symbol < m_codes; ++symbol) {
        const int length = m_lengths[std::size_t(symbol)];
        if (length == 0)
            continue;
        const std::uint32_t code = histogram[length]++;
        if (code >= (1u << length))
            return false;  // more codes of this length than it can hold
        const int shift = m_maxBits - length;
        // Every pattern that begins with the code gets its entry: with m_maxBits 4, code 01 fills
        // 4 to 7.
        const std::uint32_t first = code << shift;
        const std::uint32_t last = first | ((1u << shift) - 1);
        for (std::uint32_t i = first; i <= last; ++i)
            m_table[i] = std::uint32_t(symbol) << 8 | std::uint32_t(length);
    }
    return true;
}

bool HuffmanDecoder::importTreeRle(BitReader& bits)
{
    const int width = m_maxBits >= 16 ? 5 : m_maxBits >= 8 ? 4 : 3;
    int symbol = 0;
    // Length 1 is the escape: 1, 1 is one length of 1, while 1, 5, 2 is 2 + 3 = 5 symbols of
    // length 5. Each pass fills at least one symbol, so zeros read past the end still finish the
    // loop.
    while (symbol < m_codes) {
        std::uint32_t length = bits.read(width);
        if (length != 1) {
            m_lengths[std::size_t(symbol++)] = std::uint8_t(length);
            continue;
        }
        length = bits.read(width);
        if (length == 1) {
            m_lengths[std::size_t(symbol++)] = 1;
            continue;
        }
        int repeat = int(bits.read(width)) + 3;
        if (symbol + repeat > m_codes)
            return false;
        while (repeat--)
            m_lengths[std::size_t(symbol++)] = std::uint8_t(length);
    }
    return !bits.overflowed() && buildTable();
}

bool HuffmanDecoder::importTreeHuffman(BitReader& bits)
{
    HuffmanDecoder small(24, 6);
    small.m_lengths[0] = std::uint8_t(bits.read(3));
    const int start = int(bits.read(3)) + 1;
    int count = 0;
    for (int index = 1; index < 24; ++index) {
        if (index < start || count == 7) {
            small.m_lengths[std::size_t(index)] = 0;
        } else {
            count = int(bits.read(3));
            small.m_lengths[std::size_t(index)] = std::uint8_t(count == 7 ? 0 : count);
        }
    }
    if (!small.buildTable())
        return false;
    // The width of a long run's extra count: 256 codes give 247, so 8 bits.
    int runBits = 0;
    for (std::uint32_t t = std::uint32_t(m_codes - 9); t != 0; t >>= 1)
        ++runBits;
    int symbol = 0;
    std::uint8_t last = 0;
    while (symbol < m_codes) {
        std::uint32_t value = 0;
        if (!small.decode(bits, value) || bits.overflowed())
            return false;
        // Value 0 repeats the last length (0 before there is one); others are a length plus one.
        if (value != 0) {
            last = std::uint8_t(value - 1);
            m_lengths[std::size_t(symbol++)] = last;
            continue;
        }
        int repeat = int(bits.read(3)) + 2;
        if (repeat == 7 + 2)
            repeat += int(bits.read(runBits));
        for (; repeat != 0 && symbol < m_codes; --repeat)
            m_lengths[std::size_t(symbol++)] = last;
    }
    return !bits.overflowed() && buildTable();
}

bool HuffmanDecoder::decode(BitReader& bits, std::uint32_t& symbol) const
{
    // Zeros past the end may still match a code, so the caller must check overflowed() itself.
    const std::uint32_t entry = m_table[bits.peek(m_maxBits)];
    const int length = int(entry & 0xff);
    if (length == 0)
        return false;
    bits.skip(length);
    symbol = entry >> 8;
    return true;
}

}  // namespace vrek::discimage
