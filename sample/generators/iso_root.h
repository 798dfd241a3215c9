#pragma once
// A deliberately small ISO 9660 reader: it knows the primary volume descriptor and
// the root directory, which is all the extract step needs. Every offset and length
// read from the image is checked against the image before it is used.

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vrek::sample {

class Sha256;

struct IsoEntry {
    std::string name;            // without ";1" and without a trailing "."
    std::uint64_t offset = 0;    // byte offset of the data in the image
    std::uint64_t size = 0;
    bool directory = false;
    bool readable = true;        // false for layouts this reader does not copy
};

class IsoRootReader {
public:
    bool open(const std::string& imagePath, std::string* error);
    // The same over any seekable stream (tests and the fuzzer use memory).
    bool open(std::unique_ptr<std::istream> image, std::string* error);

    const std::vector<IsoEntry>& rootEntries() const { return entries_; }
    // Case-insensitive, like the names the disc's own boot configuration uses.
    const IsoEntry* find(std::string_view name) const;

    // Streams the file's bytes to out, feeding hash when given.
    bool copyTo(const IsoEntry& entry, std::ostream& out, Sha256* hash, std::string* error);

private:
    bool readAt(std::uint64_t offset, void* buffer, std::size_t size);
    bool readPrimaryDescriptor(std::uint32_t* blockSize, std::uint64_t* rootOffset,
                               std::uint64_t* rootSize, std::string* error);
    bool parseRootDirectory(const std::vector<std::uint8_t>& dir, std::uint32_t blockSize,
                            std::string* error);

    std::unique_ptr<std::istream> image_;
    std::uint64_t imageSize_ = 0;
    std::vector<IsoEntry> entries_;
};

} // namespace vrek::sample
