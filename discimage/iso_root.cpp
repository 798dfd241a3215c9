/*
 * Finds a file in the root directory of an ISO 9660 volume and streams its contents. findRootFile
 * goes from the primary volume descriptor to the root directory's extent, reads that whole and
 * searches its records. The RootFile it fills is what readRootFile needs to read the data in runs.
 * Lengths from the disc are checked before they size a buffer or move a pointer.
 */
#include "discimage/iso_root.h"

#include "discimage/iso9660_layout.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace vrek::discimage {

namespace {

constexpr std::uint32_t kRunSectors = 512;

using namespace iso9660;

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// Tries sectors 16 to 31 and leaves the descriptor in `sector`. Type 255 ends the descriptor set,
// and a sector without the CD001 mark ends the search too.
bool primaryDescriptor(const DiscImage& image, std::vector<char>& sector, std::string& error)
{
    sector.resize(kSectorSize);
    for (int i = 0; i < kDescriptorsExamined; ++i) {
        if (!image.readSectors(kFirstDescriptorSector + i, 1, sector.data(), error))
            return false;
        if (std::string_view(sector.data() + 1, 5) != "CD001")
            break;
        const auto type = static_cast<unsigned char>(sector[0]);
        if (type == 1)
            return true;
        if (type == 255)
            break;
    }
    error = "no primary volume descriptor";
    return false;
}

}  // namespace

std::vector<DirectoryRecord> directoryRecords(const char* data, std::size_t size)
{
    std::vector<DirectoryRecord> records;
    std::size_t offset = 0;
    while (offset < size) {
        const auto length = static_cast<unsigned char>(data[offset]);
        if (length == 0) {
            // Records do not cross sectors, so the rest of this one is padding: offset 2000 moves
            // on to 2048.
            offset = (offset / kSectorSize + 1) * kSectorSize;
            continue;
        }
        // A record must reach at least to its name, so the fixed fields read below lie inside the
        // data.
        if (length < kRecordName || offset + length > size)
            break;
        const char* record = data + offset;
        const auto nameLength = static_cast<unsigned char>(record[kRecordNameLength]);
        if (kRecordName + nameLength > length)
            break;
        const bool selfOrParent = nameLength == 1 && (record[kRecordName] == '\0' || record[kRecordName] == '\1');
        if (!selfOrParent) {
            std::string name(record + kRecordName, nameLength);
            // Without a ';', find gives npos and the minimum keeps the whole name; "GAME.BIN;1"
            // becomes "GAME.BIN".
            name.resize(std::min(name.size(), name.find(';')));
            records.push_back({std::move(name), littleEndian32(record + kRecordExtent),
                               littleEndian32(record + kRecordSize),
                               (static_cast<unsigned char>(record[kRecordFlags]) & kFlagDirectory) != 0});
        }
        offset += length;
    }
    return records;
}

bool findRootFile(const DiscImage& image, const std::string& name, RootFile& file, std::string& error)
{
    std::vector<char> descriptor;
    if (!primaryDescriptor(image, descriptor, error))
        return false;
    const char* root = descriptor.data() + kRootRecordOffset;
    const std::uint32_t extent = littleEndian32(root + kRecordExtent);
    const std::uint32_t length = littleEndian32(root + kRecordSize);
    // The limit keeps a damaged length from sizing a huge buffer, and keeps the rounding below
    // from overflowing.
    if (extent == 0 || length == 0 || length > kMaxRootLength) {
        error = "the root directory record is damaged";
        return false;
    }
    const std::uint32_t sectors = (length + kSectorSize - 1) / kSectorSize;
    std::vector<char> data(std::size_t(sectors) * kSectorSize);
    if (!image.readSectors(extent, sectors, data.data(), error))
        return false;

    // Only the stored names lose their version, so `name` must be given without one. The first
    // match wins, and `file` is left alone when there is none.
    const std::string wanted = upper(name);
    for (const DirectoryRecord& record : directoryRecords(data.data(), length)) {
        if (!record.directory && upper(record.name) == wanted) {
            file.firstSector = record.extent;
            file.size = record.size;
            return true;
        }
    }
    error = "no " + name + " in the root directory";
    return false;
}

// An empty file succeeds without a call to `consume`. When a later run fails, `consume` has
// already had the earlier ones, so its result counts only if this returns true.
bool readRootFile(const DiscImage& image, const RootFile& file,
                  const std::function<void(const char* data, std::size_t size)>& consume, std::string& error)
{
    std::vector<char> run;
    std::uint64_t remaining = file.size;
    std::uint64_t sector = file.firstSector;
    while (remaining > 0) {
        const auto count =
            std::uint32_t(std::min<std::uint64_t>(kRunSectors, (remaining + kSectorSize - 1) / kSectorSize));
        run.resize(std::size_t(count) * kSectorSize);
        if (!image.readSectors(sector, count, run.data(), error))
            return false;
        // The last run is cut to the file's size: 1050000 bytes come as 512 sectors (1048576
        // bytes), then 1424 bytes of one more sector.
        const std::size_t used = std::size_t(std::min<std::uint64_t>(remaining, run.size()));
        consume(run.data(), used);
        remaining -= used;
        sector += count;
    }
    return true;
}

}  // namespace vrek::discimage
