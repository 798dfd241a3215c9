/*
 * Opens CSO and ZSO images, which hold an ISO as separately compressed blocks, and serves their
 * 2048-byte sectors. openCompressedIso reads the header and the whole block index, refuses values
 * the reader could not work with, and hands the rest to a CompressedIso. There readSectors maps
 * each sector to its block, and readBlock finds that block through the index and copies or
 * decompresses it. The reader relies on the opener's checks of block size, shift and index length
 * and does not repeat them.
 */
#include "discimage/chd_codecs.h"
#include "discimage/containers.h"

#include <lz4.h>

#include <cstring>
#include <vector>

namespace vrek::discimage {

namespace {

constexpr std::size_t kHeaderBytes = 24;
constexpr std::uint32_t kMaxBlockBytes = 1u << 20;
// A 16 GiB image in 2 KiB blocks: more than any disc these containers hold.
constexpr std::uint64_t kMaxBlocks = 1u << 23;
// The top bit of an index entry is a flag; the low 31 bits, shifted left by the header's shift,
// are a file offset.
constexpr std::uint32_t kHighBit = 0x80000000u;

// Works from the last byte down, so the first byte ends up lowest: 00 08 00 00 gives 0x800, which
// is 2048. `bytes` may be at most 8, the width of the result.
std::uint64_t littleEndian(const unsigned char* p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// The kind decides what an index entry's flag means: a block stored plain for CsoV1 and Zso, LZ4
// instead of deflate for CsoV2.
enum class Kind { CsoV1, CsoV2, Zso };

class CompressedIso final : public DiscImage {
public:
    CompressedIso(std::shared_ptr<Source> source, Kind kind, std::uint64_t bytes, std::uint32_t blockBytes, int shift,
                  std::vector<std::uint32_t> index)
        : DiscImage(kind == Kind::Zso ? "ZSO" : "CSO", bytes / kSectorSize, blockBytes / kSectorSize),
          m_source(std::move(source)), m_kind(kind), m_bytes(bytes), m_blockBytes(blockBytes), m_shift(shift),
          m_index(std::move(index))
    {
    }

    bool readSectors(std::uint64_t first, std::uint32_t count, char* out, std::string& error) const override
    {
        // Comparing `count` with what is left after `first` keeps the test free of a sum that
        // could wrap.
        if (first > sectorCount() || count > sectorCount() - first) {
            error = "sector " + std::to_string(first + count) + " is past the end of the disc";
            return false;
        }
        std::vector<unsigned char> block(m_blockBytes);
        std::vector<unsigned char> packed;
        // No block has this number, so the first sector loads one; later sectors of the same block
        // reuse the decoded bytes.
        std::uint64_t held = ~std::uint64_t(0);
        for (std::uint32_t s = 0; s < count; ++s) {
            // With 8192-byte blocks, sector 5 starts at byte 10240, which is 2048 bytes into block
            // 1. Block sizes are multiples of the sector size, so a sector never straddles two
            // blocks.
            const std::uint64_t byte = (first + s) * kSectorSize;
            const std::uint64_t number = byte / m_blockBytes;
            if (number != held) {
                if (!readBlock(number, block, packed, error))
                    return false;
                held = number;
            }
            std::memcpy(out + std::size_t(s) * kSectorSize, block.data() + byte % m_blockBytes, kSectorSize);
        }
        return true;
    }

private:
    bool readBlock(std::uint64_t number, std::vector<unsigned char>& block, std::vector<unsigned char>& packed,
                   std::string& error) const
    {
        const std::string which = "block " + std::to_string(number) + " of the " + format();
        const std::uint32_t entry = m_index[number];
        const std::uint64_t start = std::uint64_t(entry & ~kHighBit) << m_shift;
        // A block ends where the next entry starts, which is why the index has one entry more than
        // there are blocks. An entry of 0x80000010 with shift 2 is a flagged block at byte 64.
        const std::uint64_t end = std::uint64_t(m_index[number + 1] & ~kHighBit) << m_shift;
        const bool flagged = (entry & kHighBit) != 0;
        // The last block may be short of a whole block.
        const std::uint64_t want = std::min<std::uint64_t>(m_blockBytes, m_bytes - number * m_blockBytes);
        // The buffer still holds the block decoded before, whose bytes would otherwise show behind
        // a short last block.
        std::fill(block.begin(), block.end(), 0);
        if (end < start || end > m_source->size()) {
            error = which + " lies past the end of the file";
            return false;
        }
        const std::uint64_t stored = end - start;
        // Version 2 tells a plain block by its stored size, since its flag is taken up by the
        // choice of LZ4.
        const bool plain = m_kind == Kind::CsoV2 ? stored >= m_blockBytes : flagged;
        if (plain) {
            if (stored < want || !m_source->readAt(start, block.data(), std::size_t(want))) {
                error = which + " is cut short";
                return false;
            }
            return true;
        }
        // Bounds the allocation by a damaged index, and keeps the size within the int that LZ4
        // takes: at most 2 MiB.
        if (stored > std::uint64_t(m_blockBytes) * 2) {
            error = which + " is larger than any compressed block";
            return false;
        }
        packed.resize(std::size_t(stored));
        if (!m_source->readAt(start, packed.data(), packed.size())) {
            error = which + " cannot be read";
            return false;
        }
        std::size_t produced = 0;
        bool ok = false;
        if (m_kind == Kind::Zso || (m_kind == Kind::CsoV2 && flagged)) {
            const int got = LZ4_decompress_safe(reinterpret_cast<const char*>(packed.data()),
                                                reinterpret_cast<char*>(block.data()), int(packed.size()),
                                                int(block.size()));
            ok = got >= 0;
            produced = ok ? std::size_t(got) : 0;
        } else {
            ok = inflateRaw(packed.data(), packed.size(), block.data(), block.size(), produced);
        }
        // 10240 bytes in 4096-byte blocks leave 2048 for block 2, so that block passes with half a
        // block of output.
        if (!ok || produced < want) {
            error = which + " does not decompress";
            return false;
        }
        return true;
    }

    std::shared_ptr<Source> m_source;
    Kind m_kind;
    std::uint64_t m_bytes;
    std::uint32_t m_blockBytes;
    int m_shift;
    std::vector<std::uint32_t> m_index;
};

}  // namespace

std::unique_ptr<DiscImage> openCompressedIso(std::shared_ptr<Source> source, std::string& error)
{
    unsigned char h[kHeaderBytes];
    if (source->size() < kHeaderBytes || !source->readAt(0, h, kHeaderBytes)) {
        error = "the compressed ISO's header is cut short";
        return nullptr;
    }
    const bool zso = std::memcmp(h, "ZISO", 4) == 0;
    const std::uint64_t bytes = littleEndian(h + 8, 8);
    const std::uint32_t blockBytes = std::uint32_t(littleEndian(h + 16, 4));
    const int version = h[20];
    const int shift = h[21];
    const Kind kind = zso ? Kind::Zso : version >= 2 ? Kind::CsoV2 : Kind::CsoV1;
    if (version > 2 || (zso && version > 1)) {
        error = "version " + std::to_string(version) + " of the compressed ISO is not read";
        return nullptr;
    }
    // The lower bound also keeps zero out of the divisions below and in readSectors.
    if (blockBytes < kSectorSize || blockBytes > kMaxBlockBytes || blockBytes % kSectorSize != 0) {
        error = "the compressed ISO has an impossible block size (" + std::to_string(blockBytes) + ")";
        return nullptr;
    }
    if (shift > 31) {
        error = "the compressed ISO has an impossible index shift";
        return nullptr;
    }
    // Rounds up without adding to `bytes` first, which could wrap on a huge claimed size.
    const std::uint64_t blocks = bytes / blockBytes + (bytes % blockBytes ? 1 : 0);
    if (blocks == 0 || blocks > kMaxBlocks) {
        error = "the compressed ISO claims " + std::to_string(blocks) + " blocks, more than any disc";
        return nullptr;
    }
    const std::uint64_t indexBytes = (blocks + 1) * 4;
    // Checked before the allocation, so a small file cannot ask for a large index. The subtraction
    // cannot wrap, because the header was read in full.
    if (indexBytes > source->size() - kHeaderBytes) {
        error = "the compressed ISO's block index runs past the end of the file";
        return nullptr;
    }
    std::vector<unsigned char> raw(indexBytes);
    if (!source->readAt(kHeaderBytes, raw.data(), raw.size())) {
        error = "the compressed ISO's block index cannot be read";
        return nullptr;
    }
    std::vector<std::uint32_t> index(blocks + 1);
    for (std::uint64_t i = 0; i <= blocks; ++i)
        index[i] = std::uint32_t(littleEndian(raw.data() + 4 * i, 4));
    return std::make_unique<CompressedIso>(std::move(source), kind, bytes, blockBytes, shift, std::move(index));
}

}  // namespace vrek::discimage
