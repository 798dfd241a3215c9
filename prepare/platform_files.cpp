#include "prepare/platform_files.h"

#include <memory>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace vrek::prepare {

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

} // namespace

#if defined(_WIN32)
std::wstring widenUtf8(const std::string& text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size > 0 ? size_t(size) : 0, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), size);
    return wide;
}
#endif

std::FILE* openFile(const std::string& path, const char* mode)
{
#if defined(_WIN32)
    return _wfopen(widenUtf8(path).c_str(), (widenUtf8(mode) + L"N").c_str());
#elif defined(__linux__)
    return std::fopen(path.c_str(), (std::string(mode) + "e").c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

bool readTextFile(const std::string& path, std::string& text)
{
    File file(openFile(path, "rb"), &std::fclose);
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
    std::FILE* raw = openFile(path, "wb");
    if (!raw)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), raw) == text.size();
    return std::fclose(raw) == 0 && written;
}

} // namespace vrek::prepare
