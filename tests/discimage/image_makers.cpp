/*
 * Builds disc images in memory for the tests, each returned as a string of bytes. rawTrack and
 * audioTrack make the track files that cue sheets name, while compressedIso and writeChd pack a
 * plain ISO into a container. Both packers compress the data first, because the index or map needs
 * the sizes, and join the parts at the end in the order their offsets assume. CHD numbers are
 * written high byte first and CSO numbers low byte first.
 */
#include "tests/discimage/image_makers.h"

#include "discimage/chd_codecs.h"
#include "discimage/containers.h"

#include <lz4.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>

namespace vrek::discimage::testing {

namespace {

// Keeps only the low bytes of value, highest first: 0x1234 in 3 bytes is 00 12 34.
void putBig(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out += char(value >> (8 * i));
}

void putLittle(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i));
}

// Two decimal digits in one byte, so 59 becomes 0x59. It holds for 0 to 99, and callers reduce
// their numbers to that range first.
unsigned char bcd(std::uint32_t n)
{
    return static_cast<unsigned char>((n / 10) << 4 | n % 10);
}

std::string deflateRaw(const std::string& in)
{
    z_stream z{};
    // Negative window bits make a bare deflate stream, without the zlib header and checksum.
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives room for the worst case, so the single deflate call with Z_FINISH can
    // complete the stream.
    std::string out(deflateBound(&z, uLong(in.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A bare LZ4 block that does not record its unpacked size, so whoever decodes it must know that
// size already.
std::string lz4(const std::string& in)
{
    std::string out(std::size_t(LZ4_compressBound(int(in.size()))), '\0');
    out.resize(std::size_t(LZ4_compress_default(in.data(), out.data(), int(in.size()), int(out.size()))));
    return out;
}

std::string zstd(const std::string& in)
{
    std::string out(ZSTD_compressBound(in.size()), '\0');
    out.resize(ZSTD_compress(out.data(), out.size(), in.data(), in.size(), 3));
    return out;
}

// MSB-first bits, as the hunk map is read.
class BitWriter {
public:
    // Writes the lowest bits of value, highest first: put(4, 4) adds 0100, and doing it twice
    // gives the byte 0x44.
    void put(std::uint64_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            // Each new byte starts at zero, so only one bits need setting and an unfinished last
            // byte is padded with zeros.
            if (m_bits % 8 == 0)
                m_bytes += '\0';
            if ((value >> i) & 1)
                m_bytes.back() = char(m_bytes.back() | (0x80 >> (m_bits % 8)));
            ++m_bits;
        }
    }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    std::uint64_t m_bits = 0;
};

std::uint16_t crcOf(const std::string& data)
{
    return crc16(reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

}  // namespace

// Wraps each 2048-byte sector in a CD frame. The error detection and correction bytes stay zero,
// so the tracks suit a reader that does not check them.
std::string rawTrack(const std::string& iso, RawMode mode, std::uint32_t firstLba)
{
    static const char kSync[12] = {0, char(0xff), char(0xff), char(0xff), char(0xff), char(0xff),
                                   char(0xff), char(0xff), char(0xff), char(0xff), char(0xff), 0};
    std::string out;
    for (std::size_t at = 0; at < iso.size(); at += 2048) {
        std::string user = iso.substr(at, 2048);
        // A short last sector is filled up with zeros, so every frame has its full size.
        user.resize(2048, '\0');
        // Disc time runs 150 frames (2 s) ahead of the sector number: sector 0 gives frame 150,
        // written as 00:02:00. A minute is 60 * 75 = 4500 frames.
        const std::uint32_t frame = firstLba + std::uint32_t(at / 2048) + 150;
        const char header[4] = {char(bcd(frame / 4500 % 100)), char(bcd(frame / 75 % 60)), char(bcd(frame % 75)),
                                char(mode == RawMode::Mode1_2352 ? 1 : 2)};
        // Form 1 subheader, twice: file, channel, submode (data), coding.
        const char subheader[8] = {0, 0, 0x08, 0, 0, 0, 0x08, 0};
        // The parts add up to the frame size: 12 + 4 + 2048 + 288 = 2352, 12 + 4 + 8 + 2048 + 280
        // = 2352, and 8 + 2048 + 280 = 2336 without sync and header.
        switch (mode) {
        case RawMode::Mode1_2352:
            out.append(kSync, 12).append(header, 4).append(user).append(288, '\0');
            break;
        case RawMode::Mode2_2352:
            out.append(kSync, 12).append(header, 4).append(subheader, 8).append(user).append(280, '\0');
            break;
        case RawMode::Mode2_2336:
            out.append(subheader, 8).append(user).append(280, '\0');
            break;
        }
    }
    return out;
}

std::string audioTrack(std::uint32_t frames)
{
    std::string out(std::size_t(frames) * 2352, '\0');
    // Neighbouring bytes always differ, so no frame can contain the run of 0xff that marks a data
    // sector.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = char((i * 7 + i / 2352) & 0xff);
    return out;
}

std::string compressedIso(const std::string& iso, CsoKind kind)
{
    constexpr std::uint32_t kBlock = 2048;
    const std::uint64_t blocks = (iso.size() + kBlock - 1) / kBlock;
    std::string data;
    std::vector<std::uint32_t> index;
    // The index has one entry more than there are blocks, to mark where the last one ends. Two
    // blocks give 24 + 3 * 4 = 36.
    const std::uint64_t dataStart = 24 + (blocks + 1) * 4;
    for (std::uint64_t b = 0; b < blocks; ++b) {
        std::string block = iso.substr(b * kBlock, kBlock);
        block.resize(kBlock, '\0');
        // The top bit of an entry is the flag, so offsets must stay below 2 GiB.
        std::uint32_t entry = std::uint32_t(dataStart + data.size());
        std::string packed;
        bool flag = false;
        if (kind == CsoKind::CsoV2) {
            // Odd blocks in LZ4 (flagged), even in deflate; stored whole when nothing is saved.
            packed = b % 2 ? lz4(block) : deflateRaw(block);
            flag = b % 2 == 1;
            // In version 2 the flag means LZ4, so a block stored whole clears it and is known by
            // its full 2048 bytes. In the other two kinds the flag itself means stored whole.
            if (packed.size() >= kBlock) {
                packed = block;
                flag = false;
            }
        } else {
            packed = kind == CsoKind::Zso ? lz4(block) : deflateRaw(block);
            if (packed.size() >= kBlock) {
                packed = block;
                flag = true;
            }
        }
        index.push_back(entry | (flag ? 0x80000000u : 0u));
        data += packed;
    }
    index.push_back(std::uint32_t(dataStart + data.size()));
    std::string out(kind == CsoKind::Zso ? "ZISO" : "CISO");
    putLittle(out, 24, 4);
    // The true size, without the zeros that fill the last block.
    putLittle(out, iso.size(), 8);
    putLittle(out, kBlock, 4);
    out += char(kind == CsoKind::CsoV2 ? 2 : 1);
    out += '\0';  // index shift
    out.append(2, '\0');
    for (std::uint32_t entry : index)
        putLittle(out, entry, 4);
    return out + data;
}

// Writes a version 5 CHD. Hunks listed in copies are stored as references, without a check that
// the bytes match or that the source comes first, so tests can write a bad one. hunkOffsets, if
// given, gets one file offset per hunk, and 0 for a copy.
std::string writeChd(const std::string& iso, ChdKind kind, const std::vector<ChdCopy>& copies,
                     std::vector<std::uint64_t>* hunkOffsets)
{
    const bool cd = kind == ChdKind::CdZstd;
    const std::uint32_t unitBytes = cd ? std::uint32_t(kCdFrameBytes) : 2048;
    const std::uint32_t hunkBytes = cd ? 8 * unitBytes : 4096;
    const std::uint64_t sectors = (iso.size() + 2047) / 2048;
    // A CD track's frames: user data first (MODE1), the rest of the frame zero.
    std::string logical;
    if (cd) {
        // A CD track is padded to a multiple of 4 frames: 5 sectors take 8. The metadata keeps the
        // unpadded count, from which a reader can tell the real length.
        const std::uint64_t frames = (sectors + 3) / 4 * 4;
        logical.assign(frames * kCdFrameBytes, '\0');
        for (std::uint64_t s = 0; s < sectors; ++s)
            std::memcpy(logical.data() + s * kCdFrameBytes, iso.data() + s * 2048,
                        std::min<std::size_t>(2048, iso.size() - s * 2048));
    } else {
        logical = iso;
        logical.resize(sectors * 2048, '\0');
    }
    const std::uint64_t hunks = (logical.size() + hunkBytes - 1) / hunkBytes;
    logical.resize(hunks * hunkBytes, '\0');

    std::string metadata;
    if (cd) {
        const std::string text = "TRACK:1 TYPE:MODE1 SUBTYPE:NONE FRAMES:" + std::to_string(sectors) +
                                 " PREGAP:0 PGTYPE:MODE1 PGSUB:RW POSTGAP:0";
        metadata = "CHT2";
        metadata += char(0x01);
        // The length counts the closing zero byte. The 8 zero bytes after it say that no further
        // metadata entry follows.
        putBig(metadata, text.size() + 1, 3);
        putBig(metadata, 0, 8);
        metadata += text;
        metadata += '\0';
    }
    const std::uint64_t metaOffset = metadata.empty() ? 0 : 124;
    const std::uint64_t mapOffset = 124 + metadata.size();

    // Hunk types 0 (the codec), 4 (plain) or 5 (copy); every code 4 bits long.
    std::vector<std::string> stored(hunks);
    std::vector<int> types(hunks, 0);
    std::vector<std::uint64_t> sourceOf(hunks, 0);
    for (std::uint64_t h = 0; h < hunks; ++h) {
        const std::string hunk = logical.substr(h * hunkBytes, hunkBytes);
        const auto copy = std::find_if(copies.begin(), copies.end(), [h](const ChdCopy& c) { return c.hunk == h; });
        if (copy != copies.end()) {
            types[h] = 5;
            sourceOf[h] = copy->source;
            continue;
        }
        std::string packed;
        if (cd) {
            const std::uint32_t frames = hunkBytes / unitBytes;
            // The CD codec packs all the sector bytes of a hunk as one stream and all the subcode
            // as another, so the frames are taken apart first.
            std::string base, subcode;
            for (std::uint32_t f = 0; f < frames; ++f) {
                base += hunk.substr(f * kCdFrameBytes, kCdSectorBytes);
                subcode += hunk.substr(f * kCdFrameBytes + kCdSectorBytes, kCdSubcodeBytes);
            }
            const std::string a = zstd(base), b = zstd(subcode);
            // One bit per frame, rounded up to bytes: 8 frames take 1. Zero says that no frame had
            // its sync and correction bytes removed. Then comes the length of the first stream, to
            // show where the second starts.
            packed.assign((frames + 7) / 8, '\0');
            putBig(packed, a.size(), 2);
            packed += a + b;
        } else {
            packed = zstd(hunk);
        }
        if (packed.size() >= hunkBytes) {
            types[h] = 4;
            packed = hunk;
        }
        stored[h] = packed;
    }
    BitWriter bits;
    // Gives all 16 symbols a code length of 4, so each code equals its symbol and the types below
    // can be written as plain 4-bit numbers.
    for (int code = 0; code < 16; ++code)
        bits.put(4, 4);
    for (std::uint64_t h = 0; h < hunks; ++h)
        bits.put(std::uint64_t(types[h]), 4);
    std::string entries, data;
    for (std::uint64_t h = 0; h < hunks; ++h) {
        const std::uint16_t crc = types[h] == 5 ? 0 : crcOf(logical.substr(h * hunkBytes, hunkBytes));
        const std::uint64_t length = types[h] == 5 ? 0 : stored[h].size();
        // A packed hunk needs its length and CRC. A plain one needs only the CRC, since its length
        // is the hunk size, and a copy only its source.
        if (types[h] == 0)
            bits.put(length, 24);
        if (types[h] != 5)
            bits.put(crc, 16);
        else
            bits.put(sourceOf[h], 32);
        // The unpacked form of an entry, 12 bytes: type, 3 of length, 6 of offset, 2 of CRC. The
        // map's CRC covers these and not the packed bits.
        entries += char(types[h]);
        putBig(entries, length, 3);
        putBig(entries, types[h] == 5 ? sourceOf[h] : 0, 6);  // offsets patched below
        putBig(entries, crc, 2);
    }
    // Known only once all map bits are written, as the data follows the map's 16-byte header and
    // those bits.
    const std::uint64_t firstHunk = mapOffset + 16 + bits.bytes().size();
    std::uint64_t offset = firstHunk;
    for (std::uint64_t h = 0; h < hunks; ++h) {
        if (hunkOffsets)
            hunkOffsets->push_back(types[h] == 5 ? 0 : offset);
        if (types[h] == 5)
            continue;
        // Fills in the 6 offset bytes, high byte first. Copies are passed over because that field
        // holds their source hunk.
        for (int k = 0; k < 6; ++k)
            entries[12 * h + 4 + std::size_t(k)] = char(offset >> (40 - 8 * k));
        offset += stored[h].size();
        data += stored[h];
    }
    std::string map;
    putBig(map, bits.bytes().size(), 4);
    putBig(map, firstHunk, 6);
    // Must come after the offsets are filled in, or the CRC would not match the entries a reader
    // rebuilds.
    putBig(map, crcOf(entries), 2);
    // The bit widths used above: 24 for a length, 32 for a copy's source, and 0 for parent
    // references, which are not written.
    map += char(24);
    map += char(32);
    map += char(0);
    map += '\0';
    map += bits.bytes();

    std::string header("MComprHD");
    putBig(header, 124, 4);
    putBig(header, 5, 4);
    putBig(header, cd ? tag("cdzs") : tag("zstd"), 4);
    putBig(header, 0, 12);
    putBig(header, logical.size(), 8);
    putBig(header, mapOffset, 8);
    putBig(header, metaOffset, 8);
    putBig(header, hunkBytes, 4);
    putBig(header, unitBytes, 4);
    header.append(60, '\0');  // SHA-1s, no parent
    // This order is what mapOffset, metaOffset and firstHunk were computed for; moving a part
    // makes them wrong.
    return header + metadata + map + data;
}

}  // namespace vrek::discimage::testing
