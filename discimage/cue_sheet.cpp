/*
 * Turns the text of a CUE sheet into files and tracks, then works out where the first data track
 * lies in its file. parseCueSheet goes line by line and keeps state through order alone: a TRACK
 * belongs to the latest FILE, an INDEX to the latest TRACK. placeDataTrack runs on the finished
 * sheet and converts frame times into a byte offset and a sector count, using the sector size of
 * each mode. Checks that concern only the data track, such as a missing INDEX 01 or an unsupported
 * mode, wait until then.
 */
#include "discimage/cue_sheet.h"

#include <algorithm>
#include <cctype>

namespace vrek::discimage {

namespace {

constexpr std::size_t kMaxTracks = 99;
constexpr std::size_t kMaxLine = 4096;

// The cast matters: std::toupper is undefined for negative values, which bytes above 0x7F become
// where char is signed.
std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Splits a line into words; a double-quoted word keeps its blanks. `quoted` says which.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted)
{
    std::size_t i = 0;
    while (i < line.size()) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        if (c == '"') {
            // The closing quote ends the word even with no blank after it, so "a"b gives the two
            // words a and b. An empty pair of quotes gives an empty word.
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos)
                return false;
            words.emplace_back(line.substr(i + 1, end - i - 1));
            quoted.push_back(true);
            i = end + 1;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])))
            ++end;
        words.emplace_back(line.substr(i, end - i));
        quoted.push_back(false);
        i = end;
    }
    return true;
}

// Takes one to three decimal digits and no sign or blank, so the sum stays at or below 999 and
// cannot overflow. `value` is written on success only.
bool parseNumber(std::string_view text, int low, int high, int& value)
{
    if (text.empty() || text.size() > 3)
        return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high)
        return false;
    value = v;
    return true;
}

// mm:ss:ff, 75 frames a second.
bool parseTime(std::string_view text, std::int64_t& frames)
{
    const std::size_t a = text.find(':');
    // Without a first colon the second search is skipped, since a + 1 would wrap round to 0. A
    // third colon lands in the frames part, where parseNumber refuses it.
    const std::size_t b = a == std::string_view::npos ? a : text.find(':', a + 1);
    if (b == std::string_view::npos)
        return false;
    int m = 0, s = 0, f = 0;
    if (!parseNumber(text.substr(0, a), 0, 999, m) || !parseNumber(text.substr(a + 1, b - a - 1), 0, 59, s) ||
        !parseNumber(text.substr(b + 1), 0, 74, f))
        return false;
    // 02:30:15 is 150 seconds, so 150 * 75 + 15 = 11265 frames. One frame is one sector on the
    // disc.
    frames = (std::int64_t(m) * 60 + s) * 75 + f;
    return true;
}

// An unknown mode is not an error here; it matters only if placeDataTrack finds it on the first
// data track.
TrackMode modeOf(const std::string& word)
{
    const std::string w = upper(word);
    if (w == "AUDIO")
        return TrackMode::Audio;
    if (w == "MODE1/2048")
        return TrackMode::Mode1_2048;
    if (w == "MODE1/2352")
        return TrackMode::Mode1_2352;
    if (w == "MODE2/2352")
        return TrackMode::Mode2_2352;
    if (w == "MODE2/2336")
        return TrackMode::Mode2_2336;
    return TrackMode::Other;
}

// A name stays inside the sheet's folder: relative, no drive, no "..", either separator.
bool staysInFolder(const std::string& name)
{
    // A leading separator would make the name absolute, and a colon could introduce a drive.
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find(':') != std::string::npos)
        return false;
    // Tests each part between separators as a whole, so "a/../b" is refused while "a..b" passes.
    // After a trailing separator `start` equals the size, which compare still accepts as an empty
    // part.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    // A NUL would cut the name short wherever it is later used as a C string.
    return name.find('\0') == std::string::npos;
}

}  // namespace

// The default covers the raw 2352-byte modes and audio, and also Other, which placeDataTrack
// refuses as a data track.
std::uint32_t sectorBytes(TrackMode mode)
{
    switch (mode) {
    case TrackMode::Mode1_2048:
        return 2048;
    case TrackMode::Mode2_2336:
        return 2336;
    default:
        return 2352;
    }
}

// A raw sector begins with 12 bytes of sync and 4 of header, hence 16; mode 2 adds an 8-byte
// subheader, hence 24. The 2336-byte form lacks sync and header and keeps only the subheader,
// hence 8.
std::uint32_t userDataOffset(TrackMode mode)
{
    switch (mode) {
    case TrackMode::Mode1_2352:
        return 16;
    case TrackMode::Mode2_2352:
        return 24;
    case TrackMode::Mode2_2336:
        return 8;
    default:
        return 0;
    }
}

bool parseCueSheet(std::string_view text, CueSheet& sheet, std::string& error)
{
    // Drops whatever the caller's sheet held. After a failure it contains the lines parsed up to
    // that point.
    sheet = {};
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a line feed; `text` then becomes empty and the loop ends. Blank
        // lines are counted too, so reported numbers match an editor's.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string where = "line " + std::to_string(lineNumber) + " of the cue sheet";
        if (line.size() > kMaxLine) {
            error = where + " is too long";
            return false;
        }
        std::vector<std::string> words;
        std::vector<bool> quoted;
        if (!splitWords(line, words, quoted)) {
            error = where + " has an unclosed quote";
            return false;
        }
        if (words.empty())
            continue;
        const std::string keyword = upper(words[0]);
        if (keyword == "FILE") {
            // The size test comes first because the code below reads words[1] and quoted[1].
            if (words.size() < 3) {
                error = where + " names no file and type";
                return false;
            }
            // An unquoted name with blanks is every word between FILE and the type.
            std::string name = words[1];
            for (std::size_t i = 2; i + 1 < words.size() && !quoted[1]; ++i)
                name += " " + words[i];
            if (quoted[1] && words.size() != 3) {
                error = where + " has words after the file type";
                return false;
            }
            // openSheet joins this name to the sheet's folder, so it has to be checked before it
            // is stored.
            if (!staysInFolder(name)) {
                error = "the cue sheet names \"" + name + "\", which is outside the sheet's folder";
                return false;
            }
            if (sheet.files.size() >= kMaxTracks) {
                error = "the cue sheet names more files than a disc has tracks";
                return false;
            }
            const std::string type = upper(words.back());
            sheet.files.push_back(name);
            // Other types are recorded, not refused: an audio file in another format does no harm
            // unless the data track lies in it.
            sheet.binary.push_back(type == "BINARY" || type == "MOTOROLA");
        } else if (keyword == "TRACK") {
            CueTrack track;
            if (words.size() != 3 || !parseNumber(words[1], 1, 99, track.number)) {
                error = where + " is not a TRACK line with a number and a mode";
                return false;
            }
            if (sheet.files.empty()) {
                error = "track " + std::to_string(track.number) + " comes before any FILE line";
                return false;
            }
            if (sheet.tracks.size() >= kMaxTracks) {
                error = "the cue sheet has more than 99 tracks";
                return false;
            }
            track.mode = modeOf(words[2]);
            // `files` is not empty here, so the index is valid, and entries are never removed
            // later.
            track.file = sheet.files.size() - 1;
            sheet.tracks.push_back(track);
        } else if (keyword == "INDEX") {
            int number = 0;
            std::int64_t frames = 0;
            if (words.size() != 3 || !parseNumber(words[1], 0, 99, number) || !parseTime(words[2], frames)) {
                error = where + " is not an INDEX line with a number and mm:ss:ff";
                return false;
            }
            if (sheet.tracks.empty()) {
                error = where + " has an INDEX before any TRACK";
                return false;
            }
            // Index numbers from 2 up are checked for form and then dropped. If a number is
            // repeated, the last one wins.
            CueTrack& track = sheet.tracks.back();
            if (number == 0)
                track.index0 = frames;
            else if (number == 1)
                track.index1 = frames;
        } else if (keyword == "PREGAP" || keyword == "POSTGAP") {
            // Gaps not stored in the files move nothing inside them.
            std::int64_t frames = 0;
            if (words.size() != 2 || !parseTime(words[1], frames)) {
                error = where + " is not a " + keyword + " line with mm:ss:ff";
                return false;
            }
        }
        // REM, TITLE, PERFORMER, CATALOG, FLAGS, ISRC and the like say nothing about data.
    }
    if (sheet.tracks.empty()) {
        error = "the cue sheet has no TRACK line";
        return false;
    }
    return true;
}

bool placeDataTrack(const CueSheet& sheet, DataTrackPlace& place, std::string& error)
{
    // Everything before `data` is therefore audio, and a track of mode Other counts as data.
    const auto data = std::find_if(sheet.tracks.begin(), sheet.tracks.end(),
                                   [](const CueTrack& t) { return t.mode != TrackMode::Audio; });
    if (data == sheet.tracks.end()) {
        error = "the cue sheet has only audio tracks";
        return false;
    }
    if (data->mode == TrackMode::Other) {
        error = "track " + std::to_string(data->number) + " has a mode that holds no 2048-byte sectors";
        return false;
    }
    // The user data starts at INDEX 01; INDEX 00 marks the gap before it and cannot stand in.
    if (data->index1 < 0) {
        error = "track " + std::to_string(data->number) + " has no INDEX 01";
        return false;
    }
    if (!sheet.binary[data->file]) {
        error = "the data track's file is not of type BINARY";
        return false;
    }
    // Tracks of one file follow each other; each earlier one spans its own sector size.
    std::uint64_t offset = 0;
    const CueTrack* previous = nullptr;
    // Index times count from the start of a file, so tracks in other files do not move the offset.
    for (auto t = sheet.tracks.begin(); t != data; ++t) {
        if (t->file != data->file)
            continue;
        // A track's span in the file starts at its INDEX 00 if it has one, because the gap is
        // stored there too.
        const std::int64_t start = t->index0 >= 0 ? t->index0 : t->index1;
        if (start < 0) {
            error = "track " + std::to_string(t->number) + " has no INDEX 01";
            return false;
        }
        if (previous) {
            const std::int64_t prevStart = previous->index0 >= 0 ? previous->index0 : previous->index1;
            // The order check also keeps the difference from going negative before the cast to
            // unsigned.
            if (start < prevStart) {
                error = "the tracks of \"" + sheet.files[data->file] + "\" are out of order";
                return false;
            }
            offset += std::uint64_t(start - prevStart) * sectorBytes(previous->mode);
        } else {
            offset = std::uint64_t(start) * sectorBytes(t->mode);
        }
        previous = &*t;
    }
    // With one audio track at 00:00:00 and the data track's INDEX 01 at 00:10:00, the offset is
    // 750 * 2352 = 1764000 bytes.
    if (previous) {
        const std::int64_t prevStart = previous->index0 >= 0 ? previous->index0 : previous->index1;
        if (data->index1 < prevStart) {
            error = "the tracks of \"" + sheet.files[data->file] + "\" are out of order";
            return false;
        }
        offset += std::uint64_t(data->index1 - prevStart) * sectorBytes(previous->mode);
    } else {
        offset = std::uint64_t(data->index1) * sectorBytes(data->mode);
    }
    place.track = std::size_t(data - sheet.tracks.begin());
    place.file = data->file;
    place.offset = offset;
    // Stays -1 when no later track in the same file bounds this one; openSheet then runs to the
    // file's end.
    place.sectors = -1;
    const auto next = data + 1;
    if (next != sheet.tracks.end() && next->file == data->file) {
        // The next track's gap is not part of this one. A next track with neither index gives -1
        // here and is refused by the comparison below. Data from frame 0 and a next start at frame
        // 9000 give 9000 sectors.
        const std::int64_t nextStart = next->index0 >= 0 ? next->index0 : next->index1;
        if (nextStart < data->index1) {
            error = "the tracks of \"" + sheet.files[data->file] + "\" are out of order";
            return false;
        }
        place.sectors = nextStart - data->index1;
    }
    return true;
}

}  // namespace vrek::discimage
