#pragma once
// Paths travel through the pipeline as UTF-8 text. A std::filesystem::path built from a
// plain std::string reads it in the legacy code page on Windows (MinGW and MSVC alike), so
// a game folder with non-ASCII letters would name another folder there: every path made
// from text, or turned into text, goes through these two instead.

#include <filesystem>
#include <string>
#include <string_view>

namespace vrek::prepare {

std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);

}  // namespace vrek::prepare
