#pragma once
// Whole-file helpers for the generator programs. Writes go through a ".part" file
// and a rename so that a step killed half-way never leaves a plausible-looking output.

#include <cstdint>
#include <string>
#include <vector>

namespace vrek::sample {

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>* bytes, std::uint64_t maxSize,
                   std::string* error);
bool writeFileAtomically(const std::string& path, const std::string& content, std::string* error);
bool makeFolders(const std::string& path, std::string* error);

} // namespace vrek::sample
