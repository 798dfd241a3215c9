#pragma once
// The canonical Huffman decoder of the CHD format (longest codes take the lowest values),
// with its two ways of sending a tree: run-length coded lengths (the hunk map) and lengths
// sent through a small Huffman tree of their own (the "huff" codec).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vrek::discimage {

// Reads bits most significant first; past the end it gives zeros and remembers it did.
class BitReader {
public:
    BitReader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint32_t read(int bits);
    std::uint32_t peek(int bits);
    void skip(int bits);
    bool overflowed() const { return m_position > m_size * 8; }
    // Whole bytes used so far, a partly used byte included.
    std::size_t bytesUsed() const { return (m_position + 7) / 8; }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::uint64_t m_position = 0;
};

class HuffmanDecoder {
public:
    HuffmanDecoder(int codes, int maxBits);
    bool importTreeRle(BitReader& bits);
    bool importTreeHuffman(BitReader& bits);
    // The next symbol; false when the bits form no code of the tree.
    bool decode(BitReader& bits, std::uint32_t& symbol) const;

private:
    bool buildTable();

    int m_codes;
    int m_maxBits;
    std::vector<std::uint8_t> m_lengths;
    std::vector<std::uint32_t> m_table;  // symbol << 8 | length; length 0: no code
};

}  // namespace vrek::discimage
