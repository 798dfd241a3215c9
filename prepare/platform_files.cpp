#include "prepare/platform_files.h"

#include <cstdio>
#include <memory>

namespace vrek::prepare {

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File openFile(const std::string& path, const char* mode)
{
    return File(std::fopen(path.c_str(), mode), &std::fclose);
}

} // namespace

bool readTextFile(const std::string& path, std::string& text)
{
    File file = openFile(path, "rb");
    if (!file)
        return false;
    std::string content;
    char block[65536];
    for (;;) {
        const std::size_t n = std::fread(block, 1, sizeof block, file.get());
        content.append(block, n);
        if (n < sizeof block)
            break;
    }
    if (std::ferror(file.get()))
        return false;
    text = std::move(content);
    return true;
}

bool writeTextFile(const std::string& path, const std::string& text)
{
    std::FILE* raw = std::fopen(path.c_str(), "wb");
    if (!raw)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), raw) == text.size();
    return std::fclose(raw) == 0 && written;
}

} // namespace vrek::prepare
