#include "prepare/path_text.h"

namespace vrek::prepare {

#if defined(_WIN32)

std::filesystem::path pathFromUtf8(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

#else

// Native paths are bytes here: kept as they are, names that are no valid UTF-8 included.
std::filesystem::path pathFromUtf8(std::string_view text) { return std::filesystem::path(std::string(text)); }

std::string utf8FromPath(const std::filesystem::path& path) { return path.string(); }

#endif

}  // namespace vrek::prepare
