/*
 * Opens a disc image of a supported format and gives it back as a DiscImage of 2048-byte sectors.
 * openDiscImage sends .cue files to openSheet by extension and chooses among the rest by their
 * first bytes, with plain ISO as the fallback. CHD, CSO and ZSO go to their own readers; the other
 * formats end in a TrackFile, which reads sectors at a fixed stride from one offset in a Source.
 * The failure kind is set ahead of each stage, so an early return already carries the right one.
 */
#include "discimage/disc_image.h"

#include "discimage/containers.h"
#include "discimage/cue_sheet.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace vrek::discimage {

const char* const kReadFormats = "ISO 9660, BIN/CUE, CHD, CSO and ZSO";

namespace {

constexpr std::uint64_t kMaxSheetBytes = 256 * 1024;
constexpr std::uint32_t kRawSectorBytes = 2352;
// Sectors per read of a raw track: 256 * 2352 is 602112 bytes of buffer at the largest stride used
// here.
constexpr std::uint32_t kRawRun = 256;
const unsigned char kSync[12] = {0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0};

// Sector n has its user data at offset + n * stride + dataOffset. The sector count is fixed when
// the object is made, so the opening function has to work it out from the file's size.
class TrackFile final : public DiscImage {
public:
    TrackFile(std::string format, std::shared_ptr<Source> source, std::uint64_t offset, std::uint32_t stride,
              std::uint32_t dataOffset, std::uint64_t sectors, std::uint64_t bytes)
        : DiscImage(std::move(format), sectors, 16), m_source(std::move(source)), m_offset(offset), m_stride(stride),
          m_dataOffset(dataOffset)
    {
        setByteSize(bytes);
    }

    bool readSectors(std::uint64_t first, std::uint32_t count, char* out, std::string& error) const override
    {
        if (first > sectorCount() || count > sectorCount() - first) {
            error = "sector " + std::to_string(first + count) + " is past the end of the disc";
            return false;
        }
        if (m_stride == kSectorSize && m_dataOffset == 0) {
            // Plain sectors read in one go; a short last sector ends in zeros.
            const std::uint64_t at = m_offset + first * kSectorSize;
            const std::uint64_t want = std::uint64_t(count) * kSectorSize;
            // A 5000-byte image has three sectors. Reading sector 2 starts at byte 4096, so 904
            // bytes are read and the remaining 1144 are zeros. The size comparison keeps the
            // subtraction from wrapping when `at` is past the end.
            const std::uint64_t have = std::min(want, m_source->size() > at ? m_source->size() - at : 0);
            std::memset(out + have, 0, std::size_t(want - have));
            if (have && !m_source->readAt(at, out, std::size_t(have))) {
                error = "the image cannot be read at sector " + std::to_string(first);
                return false;
            }
            return true;
        }
        // Raw sectors are read a run at a time, their user data picked out of each; the run's
        // buffer stays with the thread, so a fresh one is not mapped and zeroed every call.
        thread_local std::vector<char> raw;
        for (std::uint32_t done = 0; done < count;) {
            const std::uint32_t run = std::min(count - done, kRawRun);
            // The buffer is shared by all TrackFile objects on a thread, so nothing in it may be
            // relied on between calls. A request for 600 sectors takes runs of 256, 256 and 88,
            // and resizing down keeps the memory.
            raw.resize(std::size_t(run) * m_stride);
            if (!m_source->readAt(m_offset + (first + done) * m_stride, raw.data(), raw.size())) {
                error = "the image cannot be read at sector " + std::to_string(first + done);
                return false;
            }
            for (std::uint32_t s = 0; s < run; ++s)
                std::memcpy(out + std::size_t(done + s) * kSectorSize, raw.data() + std::size_t(s) * m_stride + m_dataOffset,
                            kSectorSize);
            done += run;
        }
        return true;
    }

private:
    std::shared_ptr<Source> m_source;
    std::uint64_t m_offset;
    std::uint32_t m_stride;
    std::uint32_t m_dataOffset;
};

std::string utf8(const std::filesystem::path& path)
{
    // u8string gives std::string in C++17 and std::u8string from C++20; copying by iterators works
    // with both.
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string lowerExtension(const std::string& path)
{
    std::string ext = utf8(std::filesystem::u8path(path).extension());
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

std::unique_ptr<DiscImage> openSheet(const std::string& path, const Source& sheetFile, std::string& error,
                                     OpenFailure& failure)
{
    // Holds for the failures below, except a data file that cannot be opened.
    failure = OpenFailure::NotADisc;
    // The sheet is read into memory whole, so its size is limited before the string is allocated.
    if (sheetFile.size() > kMaxSheetBytes) {
        error = "the cue sheet is too large to be one";
        return nullptr;
    }
    std::string text(std::size_t(sheetFile.size()), '\0');
    if (!sheetFile.readAt(0, text.data(), text.size())) {
        error = "the cue sheet cannot be read";
        return nullptr;
    }
    CueSheet sheet;
    DataTrackPlace place;
    if (!parseCueSheet(text, sheet, error) || !placeDataTrack(sheet, place, error))
        return nullptr;
    const std::string& name = sheet.files[place.file];
    std::string relative = name;
    // Sheets may be written with backslashes, which are ordinary characters in a file name on
    // systems other than Windows.
    std::replace(relative.begin(), relative.end(), '\\', '/');
    // Joining an absolute path would discard the folder; parseCueSheet has already refused such
    // names.
    const auto dataPath = std::filesystem::u8path(path).parent_path() / std::filesystem::u8path(relative);
    std::shared_ptr<Source> data = openFileSource(utf8(dataPath));
    if (!data) {
        failure = OpenFailure::CannotOpen;
        error = "cannot open \"" + name + "\", which the cue sheet names";
        return nullptr;
    }
    const TrackMode mode = sheet.tracks[place.track].mode;
    const std::uint32_t stride = sectorBytes(mode);
    // Must come before the subtraction below, which would wrap for an offset past the end.
    if (place.offset > data->size()) {
        error = "\"" + name + "\" ends before its data track begins";
        return nullptr;
    }
    // Counts whole sectors only; a partial one at the end of the file is left out.
    const std::uint64_t available = (data->size() - place.offset) / stride;
    std::uint64_t sectors = available;
    if (place.sectors >= 0) {
        // A track the sheet bounds must be there in full, while an unbounded one takes what the
        // file has.
        if (std::uint64_t(place.sectors) > available) {
            error = "\"" + name + "\" ends before its data track does";
            return nullptr;
        }
        sectors = std::uint64_t(place.sectors);
    }
    if (sectors == 0) {
        error = "the cue sheet's data track is empty";
        return nullptr;
    }
    failure = OpenFailure::None;
    // The byte size counts user data only: 1000 raw sectors of 2352 bytes give 2048000 bytes.
    return std::make_unique<TrackFile>("CUE", std::move(data), place.offset, stride, userDataOffset(mode), sectors,
                                       sectors * kSectorSize);
}

// A raw track without a sheet: sector 0 begins with the sync pattern, its mode byte says
// where the user data is.
bool looksRaw(const Source& source, std::uint32_t& dataOffset)
{
    unsigned char head[16];
    // 17 sectors reach through sector 16, where ISO 9660 puts its first volume descriptor. The
    // size test also ensures there are 16 bytes to read.
    if (source.size() < kRawSectorBytes * 17 || !source.readAt(0, head, sizeof head) ||
        std::memcmp(head, kSync, sizeof kSync) != 0)
        return false;
    // The 12 sync bytes are followed by a 3-byte address and then the mode. `dataOffset` is left
    // alone when the answer is false.
    if (head[15] == 1)
        dataOffset = 16;
    else if (head[15] == 2)
        dataOffset = 24;
    else
        return false;
    return true;
}

}  // namespace

std::unique_ptr<DiscImage> openTrackFile(std::string format, std::shared_ptr<Source> source, std::uint64_t offset,
                                         std::uint32_t stride, std::uint32_t dataOffset, std::int64_t sectors,
                                         std::string& error)
{
    // The stride must hold the user data behind its offset: 2352 is enough for 24 + 2048 = 2072.
    // This also rules out a stride of zero in the division below.
    if (offset > source->size() || stride < kSectorSize + dataOffset) {
        error = "the track lies outside the file";
        return nullptr;
    }
    const std::uint64_t room = source->size() - offset;
    // A negative `sectors` means up to the end of the file.
    std::uint64_t count = sectors >= 0 ? std::uint64_t(sectors) : room / stride;
    std::uint64_t bytes = count * kSectorSize;
    if (sectors < 0 && stride == kSectorSize && dataOffset == 0 && room % kSectorSize) {
        ++count;  // a plain image cut inside its last sector keeps that sector's start
        // Keeps the true length beside the rounded-up count: 5000 bytes give 3 sectors but a byte
        // size of 5000, not 6144.
        bytes = room;
    }
    return std::make_unique<TrackFile>(std::move(format), std::move(source), offset, stride, dataOffset, count, bytes);
}

std::unique_ptr<DiscImage> openDiscImage(const std::string& path, std::string& error, OpenFailure* failure)
{
    OpenFailure dummy = OpenFailure::None;
    // Lets the code below set a reason without testing whether the caller asked for one.
    OpenFailure& why = failure ? *failure : dummy;
    why = OpenFailure::CannotOpen;
    std::shared_ptr<Source> source = openFileSource(path);
    if (!source) {
        error = "cannot open the file";
        return nullptr;
    }
    why = OpenFailure::NotADisc;
    // A sheet is plain text with no signature, so only its extension can tell it. openSheet sets
    // the failure kind itself through `why`.
    if (lowerExtension(path) == ".cue")
        return openSheet(path, *source, error, why);
    // Zeroed so that a file shorter than 8 bytes, which is not read here, matches none of the
    // signatures.
    unsigned char magic[8] = {};
    if (source->size() >= sizeof magic && !source->readAt(0, magic, sizeof magic)) {
        error = "the file cannot be read";
        return nullptr;
    }
    std::unique_ptr<DiscImage> image;
    std::uint32_t dataOffset = 0;
    if (std::memcmp(magic, "MComprHD", 8) == 0)
        image = openChd(source, error);
    else if (std::memcmp(magic, "CISO", 4) == 0 || std::memcmp(magic, "ZISO", 4) == 0)
        image = openCompressedIso(source, error);
    else if (looksRaw(*source, dataOffset))
        image = openTrackFile("BIN", source, 0, kRawSectorBytes, dataOffset, -1, error);
    else
        image = openTrackFile("ISO", source, 0, kSectorSize, 0, -1, error);
    if (image)
        why = OpenFailure::None;
    return image;
}

}  // namespace vrek::discimage
