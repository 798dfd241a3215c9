/*
 * Lists the root directory of an ISO 9660 image and copies single files out of it. Opening
 * measures the stream, takes the root directory's place from the primary volume descriptor and
 * parses that directory into entries_; find then searches this list and copyTo streams the data of
 * an entry. Once the size is known, image bytes are fetched through readAt, whose bounds check
 * depends on imageSize_. Failures return false with an optional reason, and after a failed open
 * the list may be empty or partial, so callers must stop there.
 */
#include "iso_root.h"

#include "sha256.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

namespace vrek::sample {
namespace {

constexpr std::uint64_t kSectorSize = 2048;
constexpr int kFirstDescriptorSector = 16;
constexpr int kMaxDescriptors = 64;
constexpr std::size_t kRootRecordOffset = 156;
// 33 fixed bytes plus a name of at least one byte.
constexpr std::size_t kMinRecordLength = 34;
// A root directory of a real disc is a few sectors; anything far larger is damage.
constexpr std::uint64_t kMaxRootSize = 16ull << 20;

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters: 00 08
// 00 00 gives 2048.
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 |
           std::uint32_t(p[0]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint16_t be16(const std::uint8_t* p) { return std::uint16_t(p[1] | p[0] << 8); }

// Returns false in every case, so callers can set the reason and leave in one statement; a null
// error drops the text.
bool fail(std::string* error, const std::string& text) {
    if (error)
        *error = text;
    return false;
}

// The version must go first, since only then is the dot last: "README.;1" becomes "README." and
// then "README".
std::string cleanName(const std::uint8_t* raw, std::size_t length) {
    std::string name(reinterpret_cast<const char*>(raw), length);
    if (auto semicolon = name.find(';'); semicolon != std::string::npos)
        name.resize(semicolon);
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    return name;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char may hold for bytes
               // above 127.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

bool IsoRootReader::readAt(std::uint64_t offset, void* buffer, std::size_t size) {
    // Written as a subtraction because offset + size could wrap around for a huge offset and pass
    // the test.
    if (offset > imageSize_ || size > imageSize_ - offset)
        return false;
    // A short read leaves the fail bit set, which would make the next seekg fail as well.
    image_->clear();
    image_->seekg(std::streamoff(offset));
    image_->read(static_cast<char*>(buffer), std::streamsize(size));
    return std::size_t(image_->gcount()) == size;
}

bool IsoRootReader::open(const std::string& imagePath, std::string* error) {
    auto file = std::make_unique<std::ifstream>(imagePath, std::ios::binary);
    if (!*file)
        return fail(error, "cannot open " + imagePath);
    return open(std::move(file), error);
}

bool IsoRootReader::open(std::unique_ptr<std::istream> image, std::string* error) {
    // Pointers that find returned for an earlier image become invalid here.
    entries_.clear();
    image_ = std::move(image);
    image_->seekg(0, std::ios::end);
    auto end = image_->tellg();
    if (end < 0)
        return fail(error, "cannot read the image");
    imageSize_ = std::uint64_t(end);

    std::uint32_t blockSize = 0;
    std::uint64_t rootOffset = 0, rootSize = 0;
    if (!readPrimaryDescriptor(&blockSize, &rootOffset, &rootSize, error))
        return false;
    std::vector<std::uint8_t> dir(rootSize);
    if (!readAt(rootOffset, dir.data(), dir.size()))
        return fail(error, "root directory lies outside the image");
    return parseRootDirectory(dir, blockSize, error);
}

bool IsoRootReader::readPrimaryDescriptor(std::uint32_t* blockSize, std::uint64_t* rootOffset,
                                          std::uint64_t* rootSize, std::string* error) {
    std::uint8_t sector[kSectorSize];
    // Descriptors take one sector each from sector 16, byte 32768, onwards; the limit ends the
    // search in an image that has no terminator.
    for (int i = 0; i < kMaxDescriptors; ++i) {
        if (!readAt(std::uint64_t(kFirstDescriptorSector + i) * kSectorSize, sector, sizeof sector))
            return fail(error, "not an ISO 9660 image (no volume descriptor)");
        if (std::memcmp(sector + 1, "CD001", 5) != 0)
            return fail(error, "not an ISO 9660 image (no CD001 signature)");
        // Type 255 ends the descriptor set, type 1 is the primary one, and other types are
        // skipped.
        if (sector[0] == 255)
            break;
        if (sector[0] != 1)
            continue;

        *blockSize = le16(sector + 128);
        // The standard stores numbers in both byte orders, so a mismatch means damage. Allowing
        // just these three sizes also keeps zero away from the divisions in parseRootDirectory.
        if (*blockSize != be16(sector + 130) ||
            (*blockSize != 512 && *blockSize != 1024 && *blockSize != 2048))
            return fail(error, "bad logical block size");
        const std::uint8_t* root = sector + kRootRecordOffset;
        // Bit 0x02 of the flags marks a directory.
        if (root[0] < kMinRecordLength || !(root[25] & 0x02))
            return fail(error, "bad root directory record");
        std::uint32_t extent = le32(root + 2), size = le32(root + 10);
        if (extent != be32(root + 6) || size != be32(root + 14))
            return fail(error, "inconsistent root directory record");
        if (size == 0 || size > kMaxRootSize)
            return fail(error, "bad root directory size");
        *rootOffset = std::uint64_t(extent) * *blockSize;
        *rootSize = size;
        return true;
    }
    return fail(error, "no primary volume descriptor");
}

bool IsoRootReader::parseRootDirectory(const std::vector<std::uint8_t>& dir,
                                       std::uint32_t blockSize, std::string* error) {
    std::size_t pos = 0;
    while (pos < dir.size()) {
        std::size_t length = dir[pos];
        // With 2048-byte blocks a zero at 2010 moves pos to 2048, and a zero at 2048 moves it to
        // 4096, so the loop still advances.
        if (length == 0) {
            // Records never straddle a block; the rest of this block is padding.
            pos = (pos / blockSize + 1) * blockSize;
            continue;
        }
        const std::uint8_t* rec = dir.data() + pos;
        // The record must lie whole inside the directory before its name length is read: a
        // directory cut inside a record's header leaves byte 32 outside it.
        if (length < kMinRecordLength || length > dir.size() - pos || pos % blockSize + length > blockSize)
            return fail(error, "bad directory record at byte " + std::to_string(pos));
        const std::size_t nameLength = rec[32];
        // The name starts at byte 33, so a 40-byte record has room for at most 7 name bytes.
        if (33 + nameLength > length || nameLength == 0)
            return fail(error, "bad directory record at byte " + std::to_string(pos));

        // One-byte names 0 and 1 stand for the directory itself and its parent.
        bool selfOrParent = nameLength == 1 && (rec[33] == 0 || rec[33] == 1);
        if (!selfOrParent) {
            IsoEntry entry;
            entry.name = cleanName(rec + 33, nameLength);
            // Widened before multiplying: block 3,000,000 of 2048 bytes lies at 6,144,000,000,
            // beyond 32 bits. The range is not checked until copyTo, so a listed entry may still
            // point outside the image.
            entry.offset = std::uint64_t(le32(rec + 2)) * blockSize;
            entry.size = le32(rec + 10);
            std::uint8_t flags = rec[25];
            entry.directory = flags & 0x02;
            // Multi-extent and interleaved files are not laid out as one run of bytes.
            entry.readable = !(flags & 0x80) && rec[26] == 0 && rec[27] == 0;
            entries_.push_back(std::move(entry));
        }
        pos += length;
    }
    return true;
}

// Scans in disc order, so the first of several equal names wins. The pointer leads into entries_
// and lasts until the next open.
const IsoEntry* IsoRootReader::find(std::string_view name) const {
    for (const IsoEntry& entry : entries_)
        if (!entry.directory && sameNameIgnoringCase(entry.name, name))
            return &entry;
    return nullptr;
}

bool IsoRootReader::copyTo(const IsoEntry& entry, std::ostream& out, Sha256* hash,
                           std::string* error) {
    if (!entry.readable)
        return fail(error, entry.name + ": file layout not supported");
    // Testing the whole range up front rejects a truncated image before a single byte is written.
    if (entry.offset > imageSize_ || entry.size > imageSize_ - entry.offset)
        return fail(error, entry.name + ": data lies past the end of the image (truncated?)");
    std::vector<char> block(1 << 20);
    std::uint64_t done = 0;
    // An empty file skips the loop and succeeds; one of 2.5 MiB takes blocks of 1, 1 and 0.5 MiB.
    while (done < entry.size) {
        std::size_t take = std::size_t(std::min<std::uint64_t>(block.size(), entry.size - done));
        if (!readAt(entry.offset + done, block.data(), take))
            return fail(error, entry.name + ": read error");
        // After a failure out and hash may already hold part of the file, so the caller has to
        // discard both.
        if (hash)
            hash->update(block.data(), take);
        out.write(block.data(), std::streamsize(take));
        if (!out)
            return fail(error, entry.name + ": write error");
        done += take;
    }
    return true;
}

} // namespace vrek::sample
