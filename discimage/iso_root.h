#pragma once
// Just enough ISO 9660 to find one file of the root directory on a disc image's data
// track, for the side of the program that has no Qt: the pipeline checks the plain copy it
// made by the boot file, as identify found it.

#include "discimage/disc_image.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vrek::discimage {

struct RootFile {
    std::uint64_t firstSector = 0;
    std::uint32_t size = 0;  // bytes
};

// One record of a directory, itself and its parent left out.
struct DirectoryRecord {
    std::string name;  // as stored (Latin-1), cut at ';'
    std::uint32_t extent = 0;
    std::uint32_t size = 0;
    bool directory = false;
};

// The records of a directory's data. A zero length byte ends the records of its 2048-byte
// block; a record that is too short or overruns the data (or its own name) ends the walk.
std::vector<DirectoryRecord> directoryRecords(const char* data, std::size_t size);

// The root file `name` (not a directory), matched without regard to case or to a ";1"
// version. False with a lower-case reason.
bool findRootFile(const DiscImage& image, const std::string& name, RootFile& file, std::string& error);

// Hands the file's bytes to `consume` in order, a run of sectors at a time.
bool readRootFile(const DiscImage& image, const RootFile& file,
                  const std::function<void(const char* data, std::size_t size)>& consume, std::string& error);

}  // namespace vrek::discimage
