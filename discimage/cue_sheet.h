#pragma once
// A CUE sheet parsed into its files and tracks, and where its first data track lies.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrek::discimage {

enum class TrackMode { Audio, Mode1_2048, Mode1_2352, Mode2_2352, Mode2_2336, Other };

struct CueTrack {
    int number = 0;
    TrackMode mode = TrackMode::Other;
    std::size_t file = 0;       // index into CueSheet::files
    std::int64_t index0 = -1;   // frames from the start of its file; -1 when absent
    std::int64_t index1 = -1;
};

struct CueSheet {
    std::vector<std::string> files;    // as written, relative to the sheet's folder
    std::vector<bool> binary;          // FILE … BINARY (or MOTOROLA), beside files
    std::vector<CueTrack> tracks;
};

// Bytes per sector of a mode, and where its 2048 bytes of user data begin (0 for audio).
std::uint32_t sectorBytes(TrackMode mode);
std::uint32_t userDataOffset(TrackMode mode);

// Parses a sheet (keywords in any case, CRLF or LF, an optional UTF-8 BOM, names quoted or
// not). False with a reason on anything it cannot place; a name that is absolute or climbs
// out of the sheet's folder is refused.
bool parseCueSheet(std::string_view text, CueSheet& sheet, std::string& error);

// Where the first data track's user sectors are: its file, byte offset of its INDEX 01 in
// that file, and its sector count when the next track in the same file bounds it (else -1:
// up to the file's end).
struct DataTrackPlace {
    std::size_t track = 0;
    std::size_t file = 0;
    std::uint64_t offset = 0;
    std::int64_t sectors = -1;
};
bool placeDataTrack(const CueSheet& sheet, DataTrackPlace& place, std::string& error);

}  // namespace vrek::discimage
