#pragma once
// Reads the data track of a disc image as 2048-byte user-data sectors, whatever holds it:
// a plain ISO, a CUE sheet with its BIN files, a lone raw BIN, a CHD (version 5), a CSO or
// a ZSO. Standard C++ and the codec libraries only, so that both the launcher and the
// pipeline can use it.
//
// Every number a container holds is outside input: it is checked before it sizes a read or
// an allocation, and a damaged container gives false with a one-line reason, never a crash.

#include <cstdint>
#include <memory>
#include <string>

namespace vrek::discimage {

constexpr std::uint32_t kSectorSize = 2048;

// The containers read, for a sentence that names them.
extern const char* const kReadFormats;

enum class OpenFailure {
    None,
    CannotOpen,  // the path is not a readable regular file (or a file a sheet names is not)
    NotADisc,    // the file was read but is no disc image this reader knows, or is damaged
};

class DiscImage {
public:
    virtual ~DiscImage() = default;

    // "ISO", "CUE", "BIN", "CHD", "CSO" or "ZSO".
    const std::string& format() const { return m_format; }
    std::uint64_t sectorCount() const { return m_sectorCount; }
    // Bytes of the data track: sectorCount() * 2048, except for a plain ISO whose last
    // sector is cut short, where it is the file's size.
    std::uint64_t byteSize() const { return m_byteSize; }
    // Sectors that decode together (a CHD hunk, a CSO block): reading in runs of this many,
    // aligned to it, decodes nothing twice. Parallel readers split work along it.
    std::uint32_t sectorsPerUnit() const { return m_sectorsPerUnit; }

    // Copies `count` sectors from `first` into `out` (count * 2048 bytes). Safe to call from
    // several threads at once. False with a reason when the range is outside the track or
    // the container's data for it is damaged. The part of a short last ISO sector past the
    // file's end reads as zeros.
    virtual bool readSectors(std::uint64_t first, std::uint32_t count, char* out, std::string& error) const = 0;

protected:
    DiscImage(std::string format, std::uint64_t sectors, std::uint32_t sectorsPerUnit)
        : m_format(std::move(format)), m_sectorCount(sectors), m_byteSize(sectors * kSectorSize),
          m_sectorsPerUnit(sectorsPerUnit ? sectorsPerUnit : 1)
    {
    }
    void setByteSize(std::uint64_t bytes) { m_byteSize = bytes; }

private:
    std::string m_format;
    std::uint64_t m_sectorCount;
    std::uint64_t m_byteSize;
    std::uint32_t m_sectorsPerUnit;
};

// Opens a disc image by its content (the extension only tells a sheet from the rest).
// Null with a reason, and with `failure` saying whether the file could not be opened at all.
std::unique_ptr<DiscImage> openDiscImage(const std::string& path, std::string& error, OpenFailure* failure = nullptr);

}  // namespace vrek::discimage
