#pragma once
// Small whole-file helpers. Paths are UTF-8 / native strings.

#include <string>

namespace vrek::prepare {

// The whole file; false when it cannot be opened or read (a folder, for example).
bool readTextFile(const std::string& path, std::string& text);
// Replaces the file's content; false when it cannot be written completely.
bool writeTextFile(const std::string& path, const std::string& text);

} // namespace vrek::prepare
