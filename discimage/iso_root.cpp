#include "discimage/iso_root.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace vrek::discimage {

namespace {

constexpr std::uint64_t kFirstDescriptorSector = 16;
constexpr int kDescriptorsExamined = 16;
constexpr std::uint32_t kMaxRootLength = 128 * 1024;
constexpr std::uint32_t kRunSectors = 512;

constexpr int kRootRecordOffset = 156;
constexpr int kRecordExtent = 2;
constexpr int kRecordSize = 10;
constexpr int kRecordFlags = 25;
constexpr int kRecordNameLength = 32;
constexpr int kRecordName = 33;
constexpr int kFlagDirectory = 0x02;

std::uint32_t littleEndian32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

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
            offset = (offset / kSectorSize + 1) * kSectorSize;
            continue;
        }
        if (length < kRecordName || offset + length > size)
            break;
        const char* record = data + offset;
        const auto nameLength = static_cast<unsigned char>(record[kRecordNameLength]);
        if (kRecordName + nameLength > length)
            break;
        const bool selfOrParent = nameLength == 1 && (record[kRecordName] == '\0' || record[kRecordName] == '\1');
        if (!selfOrParent) {
            std::string name(record + kRecordName, nameLength);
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
    if (extent == 0 || length == 0 || length > kMaxRootLength) {
        error = "the root directory record is damaged";
        return false;
    }
    const std::uint32_t sectors = (length + kSectorSize - 1) / kSectorSize;
    std::vector<char> data(std::size_t(sectors) * kSectorSize);
    if (!image.readSectors(extent, sectors, data.data(), error))
        return false;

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

bool readRootFile(const DiscImage& image, const RootFile& file,
                  const std::function<void(const char* data, std::size_t size)>& consume, std::string& error)
{
    std::vector<char> run;
    std::uint64_t remaining = file.size;
    std::uint64_t sector = file.firstSector;
    while (remaining > 0) {
        const auto count = std::uint32_t(std::min<std::uint64_t>(kRunSectors, (remaining + kSectorSize - 1) / kSectorSize));
        run.resize(std::size_t(count) * kSectorSize);
        if (!image.readSectors(sector, count, run.data(), error))
            return false;
        const std::size_t used = std::size_t(std::min<std::uint64_t>(remaining, run.size()));
        consume(run.data(), used);
        remaining -= used;
        sector += count;
    }
    return true;
}

}  // namespace vrek::discimage
