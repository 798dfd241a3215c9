/*
 * Opens a version 5 CHD disc image and hands out its 2048-byte sectors. openChd reads the header,
 * then the metadata, then the hunk map, and later steps lean on bounds the header check has set.
 * From the track list it works out where the first data track starts and how deep the user data
 * sits in a frame; an image without CD tracks is read as plain sectors. ChdImage then turns a
 * sector number into a hunk and an offset, and decodes hunks on demand through decompressHunk. Its
 * readers share one cached hunk behind a mutex.
 */
#include "discimage/chd_codecs.h"
#include "discimage/containers.h"
#include "discimage/huffman.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace vrek::discimage {

namespace {

constexpr std::size_t kHeaderBytes = 124;
constexpr std::uint32_t kMaxHunkBytes = 1u << 20;
// Far more hunks than a dual-layer DVD holds in 4 KiB hunks, and a map that fits in memory.
constexpr std::uint64_t kMaxHunks = 1u << 22;
// Metadata entries form a linked list in the file, so a list that points back at itself would be
// walked for ever without this cap.
constexpr int kMaxMetadataEntries = 256;
constexpr std::uint32_t kMaxMetadataText = 1024;
// Tracks are stored padded to a multiple of this many frames, which matters when the start of a
// later track is summed up.
constexpr std::uint32_t kTrackPadding = 4;

// Values 0 to 3 index Header::codecs. Values 7 to 13 occur only while a compressed map is
// unpacked: readCompressedMap resolves or refuses them, so a finished Hunk holds 0 to 4 or Zeros.
enum HunkType : std::uint8_t {
    Codec0 = 0,
    Codec3 = 3,
    Uncompressed = 4,
    SelfCopy = 5,
    ParentCopy = 6,
    RleSmall = 7,
    RleLarge = 8,
    Self0 = 9,
    Self1 = 10,
    ParentSelf = 11,
    Parent0 = 12,
    Parent1 = 13,
    Zeros = 14,  // ours: a hunk an uncompressed CHD never wrote
};

// Where one hunk's bytes lie in the file. A self copy has no form of its own here, because the map
// reader replaces it with the entry it points to.
struct Hunk {
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    std::uint16_t crc = 0;
    std::uint8_t type = Zeros;
    bool checked = false;  // has a CRC to compare
};

// Takes at most 8 bytes, the width of the result. The bytes 12 34 give 0x1234.
std::uint64_t bigEndian(const unsigned char* p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

bool fail(std::string& error, std::string text)
{
    error = std::move(text);
    return false;
}

// The header fields the reader needs. Once readHeader has succeeded, hunkBytes and unitBytes are
// nonzero, hunkCount is within kMaxHunks and mapOffset lies inside the file; later code divides
// and subtracts on the strength of that.
struct Header {
    std::array<std::uint32_t, 4> codecs{};
    std::uint64_t logicalBytes = 0;
    std::uint64_t mapOffset = 0;
    std::uint64_t metaOffset = 0;
    std::uint32_t hunkBytes = 0;
    std::uint32_t unitBytes = 0;
    std::uint64_t hunkCount = 0;
};

bool readHeader(const Source& source, Header& h, std::string& error)
{
    unsigned char b[kHeaderBytes];
    if (source.size() < kHeaderBytes || !source.readAt(0, b, kHeaderBytes))
        return fail(error, "the CHD header is cut short");
    const std::uint64_t length = bigEndian(b + 8, 4);
    const std::uint64_t version = bigEndian(b + 12, 4);
    // The version is judged before the length, so a file of another version gets the message that
    // names its version and the way to convert it.
    if (version != 5)
        return fail(error, "CHD version " + std::to_string(version) + " is not read, only version 5 (chdman copy converts it)");
    if (length != kHeaderBytes)
        return fail(error, "the CHD header has a wrong length");
    for (int i = 0; i < 4; ++i)
        h.codecs[std::size_t(i)] = std::uint32_t(bigEndian(b + 16 + 4 * i, 4));
    h.logicalBytes = bigEndian(b + 32, 8);
    h.mapOffset = bigEndian(b + 40, 8);
    h.metaOffset = bigEndian(b + 48, 8);
    h.hunkBytes = std::uint32_t(bigEndian(b + 56, 4));
    h.unitBytes = std::uint32_t(bigEndian(b + 60, 4));
    // These 20 bytes are the parent's SHA-1; a nonzero byte means some hunks live in another file.
    const bool hasParent = std::any_of(b + 104, b + 124, [](unsigned char c) { return c != 0; });
    if (hasParent)
        return fail(error, "the CHD holds only the changes to a parent CHD, which is not read; "
                           "make it a whole CHD with chdman copy first");
    if (h.hunkBytes == 0 || h.hunkBytes > kMaxHunkBytes)
        return fail(error, "the CHD has an impossible hunk size (" + std::to_string(h.hunkBytes) + ")");
    if (h.unitBytes == 0 || h.hunkBytes % h.unitBytes != 0)
        return fail(error, "the CHD's unit size does not divide its hunk size");
    // Rounds up so that a short last hunk counts, and divides first so that a huge logicalBytes
    // cannot overflow. 10000 bytes in 4096-byte hunks give 2, plus 1 for the remainder: 3 hunks.
    h.hunkCount = h.logicalBytes / h.hunkBytes + (h.logicalBytes % h.hunkBytes ? 1 : 0);
    if (h.hunkCount == 0 || h.hunkCount > kMaxHunks)
        return fail(error, "the CHD claims " + std::to_string(h.hunkCount) + " hunks, more than any disc");
    // Zero marks an empty codec slot. Refusing unknown codecs here makes the image fail on opening
    // and not at some later sector.
    for (std::uint32_t codec : h.codecs) {
        if (codec != 0 && !isKnownCodec(codec))
            return fail(error, "the CHD uses codec " + codecName(codec) + ", which is not read");
    }
    // Both map readers compute source.size() - h.mapOffset, which would wrap round without this
    // check.
    if (h.mapOffset < kHeaderBytes || h.mapOffset >= source.size())
        return fail(error, "the CHD's hunk map lies outside the file");
    return true;
}

// An uncompressed CHD's map: one 32-bit hunk number per hunk, 0 for a hunk never written.
bool readPlainMap(const Source& source, const Header& h, std::vector<Hunk>& hunks, std::string& error)
{
    // Cannot overflow, as hunkCount is at most kMaxHunks.
    const std::uint64_t bytes = h.hunkCount * 4;
    if (bytes > source.size() - h.mapOffset)
        return fail(error, "the CHD's hunk map runs past the end of the file");
    std::vector<unsigned char> raw(bytes);
    if (!source.readAt(h.mapOffset, raw.data(), raw.size()))
        return fail(error, "the CHD's hunk map cannot be read");
    hunks.resize(h.hunkCount);
    for (std::uint64_t i = 0; i < h.hunkCount; ++i) {
        // The map counts in whole hunks from the start of the file: entry 3 with 4096-byte hunks
        // means byte 12288. A 32-bit number times at most kMaxHunkBytes fits in 64 bits.
        const std::uint64_t at = bigEndian(raw.data() + 4 * i, 4) * h.hunkBytes;
        // The entry keeps its default type Zeros, and decodeHunk fills it with zero bytes without
        // touching the file.
        if (at == 0)
            continue;
        hunks[i].type = Uncompressed;
        hunks[i].offset = at;
        hunks[i].length = h.hunkBytes;
    }
    return true;
}

// Unpacks the map in two passes over one bit stream: first the types of all hunks, then the
// lengths, CRCs and copy targets in hunk order. The passes cannot be merged, since the second part
// starts only where the last type ends.
bool readCompressedMap(const Source& source, const Header& h, std::vector<Hunk>& hunks, std::string& error)
{
    unsigned char head[16];
    if (source.size() - h.mapOffset < sizeof head || !source.readAt(h.mapOffset, head, sizeof head))
        return fail(error, "the CHD's hunk map is cut short");
    const std::uint64_t mapBytes = bigEndian(head, 4);
    // Stored hunks lie back to back, so the map gives only the first offset; each later one is the
    // sum of the lengths before it.
    std::uint64_t offset = bigEndian(head + 4, 6);
    const std::uint16_t mapCrc = std::uint16_t(bigEndian(head + 10, 2));
    const int lengthBits = head[12], selfBits = head[13], parentBits = head[14];
    // A length has to fit the 24-bit field of the entries the map CRC is computed over.
    if (lengthBits > 24 || selfBits > 32 || parentBits > 32)
        return fail(error, "the CHD's hunk map has impossible field widths");
    // Every hunk takes at most a type, a length and a CRC; more bytes than that is damage.
    if (mapBytes > source.size() - h.mapOffset - sizeof head || mapBytes > h.hunkCount * 16 + 1024)
        return fail(error, "the CHD's hunk map runs past the end of the file");
    std::vector<unsigned char> packed(mapBytes);
    if (!source.readAt(h.mapOffset + sizeof head, packed.data(), packed.size()))
        return fail(error, "the CHD's hunk map cannot be read");

    BitReader bits(packed.data(), packed.size());
    HuffmanDecoder decoder(16, 8);
    if (!decoder.importTreeRle(bits))
        return fail(error, "the CHD's hunk map has a damaged code tree");
    std::vector<std::uint8_t> types(h.hunkCount);
    // Starting at 0 means that a repeat code before any plain type repeats codec 0.
    std::uint8_t last = 0;
    std::uint64_t repeat = 0;
    for (std::uint64_t i = 0; i < h.hunkCount; ++i) {
        // A run that reaches past the last hunk is simply cut off by the loop's end.
        if (repeat > 0) {
            types[i] = last;
            --repeat;
            continue;
        }
        std::uint32_t value = 0, a = 0, b = 0;
        if (!decoder.decode(bits, value))
            return fail(error, "the CHD's hunk map is damaged");
        if (value == RleSmall) {
            if (!decoder.decode(bits, a))
                return fail(error, "the CHD's hunk map is damaged");
            types[i] = last;
            // This hunk takes the last type too, so a small run covers 3 + a hunks.
            repeat = 2 + a;
        } else if (value == RleLarge) {
            if (!decoder.decode(bits, a) || !decoder.decode(bits, b))
                return fail(error, "the CHD's hunk map is damaged");
            types[i] = last;
            // Large runs go on where small ones stop. With a = 1 and b = 2, repeat is 2 + 16 + 16
            // + 2 = 36, and with this hunk the run covers 37.
            repeat = 2 + 16 + (std::uint64_t(a) << 4) + b;
        } else {
            // Only plain types become the new last; the run codes must leave it alone, or a second
            // run would repeat a run code.
            types[i] = last = std::uint8_t(value);
        }
    }

    // The CRC covers the map as 12-byte entries: type, 24-bit length, 48-bit offset, CRC;
    // it runs over them one at a time rather than over a second copy of the map.
    std::uint16_t crc = 0xffff;
    hunks.assign(h.hunkCount, Hunk{});
    std::uint64_t lastSelf = 0;
    for (std::uint64_t i = 0; i < h.hunkCount; ++i) {
        Hunk& hunk = hunks[i];
        std::uint8_t type = types[i];
        // Taken before offset moves on, so a stored hunk gets its own start and not the next
        // one's. The self copy cases overwrite it with a hunk number.
        std::uint64_t at = offset;
        std::uint32_t length = 0;
        std::uint16_t hunkCrc = 0;
        switch (type) {
        case 0:
        case 1:
        case 2:
        case 3:
            length = bits.read(lengthBits);
            offset += length;
            hunkCrc = std::uint16_t(bits.read(16));
            break;
        case Uncompressed:
            length = h.hunkBytes;
            offset += length;
            hunkCrc = std::uint16_t(bits.read(16));
            break;
        case SelfCopy:
            // For copies this is a hunk number, not a byte offset. It is remembered because Self0
            // names the same hunk again and Self1 the one after it: after a copy of hunk 40, Self1
            // means 41 and a following Self0 means 41 again.
            at = lastSelf = bits.read(selfBits);
            break;
        case Self1:
            ++lastSelf;
            [[fallthrough]];
        case Self0:
            // The short forms are turned into the plain one before the CRC is taken, as the CRC
            // covers the expanded entries, in which a copy has length 0 and CRC 0.
            type = SelfCopy;
            at = lastSelf;
            break;
        case ParentCopy:
        case ParentSelf:
        case Parent0:
        case Parent1:
            return fail(error, "hunk " + std::to_string(i) + " of the CHD comes from a parent CHD, which is not read");
        default:
            return fail(error, "hunk " + std::to_string(i) + " of the CHD has an unknown type");
        }
        // One test covers all reads made for this hunk, and comes before their values are used to
        // place it.
        if (bits.overflowed())
            return fail(error, "the CHD's hunk map is cut short");
        // Field bytes go highest first, so a length of 0x1234 is written as 00 12 34.
        unsigned char e[12];
        e[0] = type;
        for (int k = 0; k < 3; ++k)
            e[1 + k] = std::uint8_t(length >> (16 - 8 * k));
        for (int k = 0; k < 6; ++k)
            e[4 + k] = std::uint8_t(at >> (40 - 8 * k));
        e[10] = std::uint8_t(hunkCrc >> 8);
        e[11] = std::uint8_t(hunkCrc);
        crc = crc16(e, sizeof e, crc);

        if (type == SelfCopy) {
            // Copies point back to a hunk already placed, so no chain can loop.
            if (at >= i)
                return fail(error, "hunk " + std::to_string(i) + " of the CHD copies hunk " + std::to_string(at) +
                                       ", which does not come before it");
            // Takes over the whole entry, CRC included. As the source was resolved the same way,
            // it is never a copy itself, and decodeHunk needs no case for copies.
            hunk = hunks[at];
            continue;
        }
        if (type <= Codec3 && h.codecs[type] == 0)
            return fail(error, "hunk " + std::to_string(i) + " of the CHD names a codec the header leaves empty");
        // The order matters: only once at is known to be within the file can the subtraction not
        // wrap. The limit on length also bounds the buffer decodeHunk allocates.
        if (length > h.hunkBytes || at > source.size() || length > source.size() - at)
            return fail(error, "hunk " + std::to_string(i) + " of the CHD lies past the end of the file");
        hunk.type = type;
        hunk.offset = at;
        hunk.length = length;
        hunk.crc = hunkCrc;
        hunk.checked = true;
    }
    // Can be judged only after the last entry, so a map that fails here has already filled hunks;
    // the caller must drop it.
    if (crc != mapCrc)
        return fail(error, "the CHD's hunk map fails its CRC check");
    return true;
}

// One track as the metadata text describes it. frames includes the pregap only when pregapStored
// is set.
struct Track {
    int number = 0;
    std::string type;
    std::uint64_t frames = 0;
    std::uint64_t pregap = 0;
    bool pregapStored = false;
};

// Finds the value after "KEY:" in a text of space-separated pairs. Only the first match counts,
// and it must open the text or follow a space, so TYPE is not taken from inside PGTYPE. An absent
// key gives an empty text, which number() refuses.
std::string field(const std::string& text, const std::string& key)
{
    const std::size_t at = text.find(key + ":");
    if (at == std::string::npos || (at > 0 && text[at - 1] != ' '))
        return {};
    const std::size_t start = at + key.size() + 1;
    const std::size_t end = text.find_first_of(" \0", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool number(const std::string& text, std::uint64_t& value)
{
    // Nine digits keep frame counts below a thousand million, so sums over 99 tracks times the
    // frame size stay far within 64 bits.
    if (text.empty() || text.size() > 9)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + std::uint64_t(c - '0');
    }
    return true;
}

// The track list of a CD CHD (CHT2 or the older CHTR entries); kind says what was found.
enum class Media { Raw, Cd, Gd };

// Walks the metadata list from metaOffset until an entry's next offset is 0. An image with no disc
// entries stays Media::Raw, which openChd treats as plain 2048-byte sectors.
bool readMetadata(const Source& source, const Header& h, Media& media, std::vector<Track>& tracks, std::string& error)
{
    media = Media::Raw;
    std::uint64_t at = h.metaOffset;
    for (int count = 0; at != 0; ++count) {
        unsigned char head[16];
        if (count >= kMaxMetadataEntries)
            return fail(error, "the CHD's metadata does not end");
        // Tests the bounds before subtracting, which also lets the text length check below
        // subtract without wrapping.
        if (at > source.size() || source.size() - at < sizeof head || !source.readAt(at, head, sizeof head))
            return fail(error, "the CHD's metadata lies past the end of the file");
        const std::uint32_t kind = std::uint32_t(bigEndian(head, 4));
        // The length is 24 bits wide and starts at byte 5; byte 4 is stepped over.
        const std::uint32_t length = std::uint32_t(bigEndian(head + 5, 3));
        const std::uint64_t next = bigEndian(head + 8, 8);
        if (kind == tag("CHGD") || kind == tag("CHGT"))
            media = Media::Gd;
        if (kind == tag("CHCD"))
            return fail(error, "the CHD's track list is in an old form that is not read");
        if (kind == tag("CHT2") || kind == tag("CHTR")) {
            media = Media::Cd;
            if (length > kMaxMetadataText || source.size() - at - sizeof head < length)
                return fail(error, "the CHD's track list is damaged");
            std::string text(length, '\0');
            if (!source.readAt(at + sizeof head, text.data(), length))
                return fail(error, "the CHD's track list cannot be read");
            // Cuts the text at its first NUL, so that a terminator stored with it does not end up
            // in the last field's value.
            text.resize(std::strlen(text.c_str()));
            Track track;
            std::uint64_t n = 0;
            if (!number(field(text, "TRACK"), n) || n < 1 || n > 99 || !number(field(text, "FRAMES"), track.frames))
                return fail(error, "the CHD's track list is damaged");
            track.number = int(n);
            track.type = field(text, "TYPE");
            if (kind == tag("CHT2")) {
                // The result is not tested because the field may be absent; the pregap then stays
                // 0.
                number(field(text, "PREGAP"), track.pregap);
                // A leading V says that the pregap's frames are in the file as part of the track.
                track.pregapStored = field(text, "PGTYPE").substr(0, 1) == "V";
            }
            if (tracks.size() >= 99)
                return fail(error, "the CHD's track list is damaged");
            tracks.push_back(track);
        }
        at = next;
    }
    // openChd adds up track lengths to find a start, which works only in disc order, and the list
    // need not be in that order.
    std::sort(tracks.begin(), tracks.end(), [](const Track& a, const Track& b) { return a.number < b.number; });
    return true;
}

// Bytes to skip from a frame's start to its 2048 bytes of user data. A raw sector opens with 12
// sync and 4 header bytes, hence 16; raw mode 2 adds an 8-byte subheader, hence 24; plain MODE2
// keeps just the subheader, hence 8.
std::uint32_t cdUserOffset(const std::string& type, bool& readable)
{
    readable = true;
    if (type == "MODE1" || type == "MODE2_FORM1")
        return 0;
    if (type == "MODE1_RAW")
        return 16;
    if (type == "MODE2_RAW")
        return 24;
    if (type == "MODE2" || type == "MODE2_FORM_MIX")
        return 8;
    readable = false;
    return 0;
}

class ChdImage final : public DiscImage {
public:
    ChdImage(std::shared_ptr<Source> source, Header header, std::vector<Hunk> hunks, std::uint64_t sectors,
             std::uint64_t firstFrame, std::uint32_t frameBytes, std::uint32_t userOffset)
        : DiscImage("CHD", sectors, header.hunkBytes / frameBytes), m_source(std::move(source)), m_header(header),
          m_hunks(std::move(hunks)), m_firstFrame(firstFrame), m_frameBytes(frameBytes), m_userOffset(userOffset)
    {
    }

    bool readSectors(std::uint64_t first, std::uint32_t count, char* out, std::string& error) const override
    {
        // Comparing against the difference avoids the overflow that first + count could have. A
        // count of 0 right at the end is accepted.
        if (first > sectorCount() || count > sectorCount() - first)
            return fail(error, "sector " + std::to_string(first + count) + " is past the end of the disc");
        std::vector<unsigned char> hunk(m_header.hunkBytes);
        // No hunk has this number, so the first round loads one. Neighbouring sectors in the same
        // hunk then reuse it.
        std::uint64_t held = ~std::uint64_t(0);
        for (std::uint32_t s = 0; s < count; ++s) {
            // With firstFrame 150, 2448-byte frames, user offset 16 and 19584-byte hunks, sector 0
            // is at byte 367216: hunk 18, byte 14704 within it.
            const std::uint64_t byte = (m_firstFrame + first + s) * m_frameBytes + m_userOffset;
            const std::uint64_t index = byte / m_header.hunkBytes;
            if (index != held) {
                if (!loadHunk(index, hunk, error))
                    return false;
                held = index;
            }
            // One copy is enough because openChd accepts only hunks made of whole frames or
            // sectors, so user data never straddles two hunks.
            std::memcpy(out + std::size_t(s) * kSectorSize, hunk.data() + byte % m_header.hunkBytes, kSectorSize);
        }
        return true;
    }

private:
    // The lock is held only while the cached bytes are copied, not while decoding, so slow decodes
    // do not block each other. Two threads may decode the same hunk at once; the later one just
    // stores it again. A failed decode leaves the cache as it was.
    bool loadHunk(std::uint64_t index, std::vector<unsigned char>& out, std::string& error) const
    {
        {
            std::lock_guard lock(m_cacheMutex);
            if (m_cachedIndex == index) {
                out = m_cached;
                return true;
            }
        }
        if (!decodeHunk(index, out, error))
            return false;
        std::lock_guard lock(m_cacheMutex);
        m_cached = out;
        m_cachedIndex = index;
        return true;
    }

    // Expects out to be hunkBytes long and index to be within the map; openChd ensures the latter
    // by checking the sector range against logicalBytes.
    bool decodeHunk(std::uint64_t index, std::vector<unsigned char>& out, std::string& error) const
    {
        const Hunk& hunk = m_hunks[index];
        const std::string which = "hunk " + std::to_string(index) + " of the CHD";
        if (hunk.type == Zeros) {
            std::fill(out.begin(), out.end(), 0);
            return true;
        }
        if (hunk.type == Uncompressed) {
            if (!m_source->readAt(hunk.offset, out.data(), out.size()))
                return fail(error, which + " cannot be read");
        } else {
            std::vector<unsigned char> packed(hunk.length);
            if (!m_source->readAt(hunk.offset, packed.data(), packed.size()))
                return fail(error, which + " cannot be read");
            std::string why;
            // Only types 0 to 3 get here, and the map reader has made sure that their codec slot
            // is filled.
            if (!decompressHunk(m_header.codecs[hunk.type], packed.data(), packed.size(), out.data(), out.size(), why))
                return fail(error, which + " is damaged (" + why + ")");
        }
        if (hunk.checked && crc16(out.data(), out.size()) != hunk.crc)
            return fail(error, which + " fails its CRC check");
        return true;
    }

    std::shared_ptr<Source> m_source;
    Header m_header;
    std::vector<Hunk> m_hunks;
    std::uint64_t m_firstFrame;
    std::uint32_t m_frameBytes;
    std::uint32_t m_userOffset;
    mutable std::mutex m_cacheMutex;
    mutable std::vector<unsigned char> m_cached;
    mutable std::uint64_t m_cachedIndex = ~std::uint64_t(0);
};

}  // namespace

// A table-driven CRC with polynomial 0x1021, highest bit first. The running value is passed in and
// returned, so data can be fed in pieces, as the map reader does with its entries.
std::uint16_t crc16(const unsigned char* data, std::size_t size, std::uint16_t crc)
{
    static const auto table = [] {
        std::array<std::uint16_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            std::uint16_t c = std::uint16_t(i << 8);
            // Entry 1 starts as 0x0100, reaches 0x8000 after seven shifts and becomes 0x1021 on
            // the eighth.
            for (int k = 0; k < 8; ++k)
                c = std::uint16_t(c & 0x8000 ? (c << 1) ^ 0x1021 : c << 1);
            t[i] = c;
        }
        return t;
    }();
    for (std::size_t i = 0; i < size; ++i)
        crc = std::uint16_t(crc << 8 ^ table[(crc >> 8 ^ data[i]) & 0xff]);
    return crc;
}

std::unique_ptr<DiscImage> openChd(std::shared_ptr<Source> source, std::string& error)
{
    Header h;
    if (!readHeader(*source, h, error))
        return nullptr;
    Media media = Media::Raw;
    std::vector<Track> tracks;
    // Comes before the map so that a disc of the wrong kind is refused without unpacking it.
    if (!readMetadata(*source, h, media, tracks, error))
        return nullptr;
    if (media == Media::Gd) {
        error = "the CHD holds a GD-ROM, which is not read";
        return nullptr;
    }
    std::uint64_t sectors = 0, firstFrame = 0;
    std::uint32_t frameBytes = kSectorSize, userOffset = 0;
    if (media == Media::Cd) {
        if (h.unitBytes != kCdFrameBytes || h.hunkBytes % kCdFrameBytes != 0) {
            error = "the CD CHD does not hold 2448-byte frames";
            return nullptr;
        }
        frameBytes = std::uint32_t(kCdFrameBytes);
        std::uint64_t start = 0;
        const Track* data = nullptr;
        for (const Track& track : tracks) {
            if (track.type != "AUDIO") {
                data = &track;
                break;
            }
            // Rounds a skipped track up to its padded length: 1001 frames take (1001 + 3) / 4 * 4
            // = 1004. The loop breaks before adding the data track itself, so start is its first
            // frame.
            start += (track.frames + kTrackPadding - 1) / kTrackPadding * kTrackPadding;
        }
        if (!data) {
            error = tracks.empty() ? "the CD CHD has no tracks" : "the CD CHD has only audio tracks";
            return nullptr;
        }
        bool readable = false;
        userOffset = cdUserOffset(data->type, readable);
        if (!readable) {
            error = "the CD CHD's data track is of type " + data->type + ", which holds no 2048-byte sectors";
            return nullptr;
        }
        // A stored pregap is counted in frames but comes before the track's sector 0. With 20150
        // frames and a stored pregap of 150, reading starts 150 frames later and 20000 sectors
        // remain.
        const std::uint64_t skipped = data->pregapStored ? data->pregap : 0;
        // The first test keeps the subtraction below from wrapping; the second keeps each sector
        // inside the hunk map.
        if (skipped > data->frames || (start + data->frames) * kCdFrameBytes > h.logicalBytes) {
            error = "the CD CHD's track list does not fit its size";
            return nullptr;
        }
        firstFrame = start + skipped;
        sectors = data->frames - skipped;
    } else {
        if (h.hunkBytes % kSectorSize != 0) {
            error = "the CHD's hunks do not hold whole 2048-byte sectors";
            return nullptr;
        }
        // A trailing piece shorter than a sector is dropped.
        sectors = h.logicalBytes / kSectorSize;
    }
    std::vector<Hunk> hunks;
    // An empty first codec slot marks an uncompressed CHD, whose map has a different layout.
    const bool mapped = h.codecs[0] == 0 ? readPlainMap(*source, h, hunks, error)
                                         : readCompressedMap(*source, h, hunks, error);
    if (!mapped)
        return nullptr;
    if (sectors == 0) {
        error = "the CHD holds no sectors";
        return nullptr;
    }
    return std::make_unique<ChdImage>(std::move(source), h, std::move(hunks), sectors, firstFrame, frameBytes,
                                      userOffset);
}

}  // namespace vrek::discimage
