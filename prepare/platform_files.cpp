#include "prepare/platform_files.h"

#include "prepare/path_text.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vrek::prepare {

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

#if defined(_WIN32)
int createTemporary(std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate =
            path + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) + ".tmp";
        const int fd = ::_wopen(widenUtf8(candidate).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) {
            path = candidate;
            return fd;
        }
    }
    return -1;
}
long long writeSome(int fd, const char* data, std::size_t size) { return ::_write(fd, data, unsigned(size)); }
int flushToDisk(int fd) { return ::_commit(fd); }
int closeDescriptor(int fd) { return ::_close(fd); }
// MoveFileExW reports through GetLastError; the callers read errno for the reason.
int errnoFrom(DWORD code)
{
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    default:
        return EIO;
    }
}
bool renameOver(const std::string& from, const std::string& to)
{
    if (MoveFileExW(widenUtf8(from).c_str(), widenUtf8(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    errno = errnoFrom(GetLastError());
    return false;
}
int lastError() { return errno ? errno : EIO; }
#else
int createTemporary(std::string& path)
{
    path += ".XXXXXX";
    return ::mkostemp(path.data(), O_CLOEXEC);
}
long long writeSome(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
int flushToDisk(int fd) { return ::fsync(fd); }
int closeDescriptor(int fd) { return ::close(fd); }
bool renameOver(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }
int lastError() { return errno; }

// A replaced file keeps the access its owner gave the old one.
void keepModeOf(const std::string& path, int fd)
{
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 0777);
    else
        ::fchmod(fd, 0644);
}
#endif

bool writeAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const long long n = writeSome(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes, flushes to disk and closes; the first failure's errno is kept.
bool writeFlushClose(int fd, const std::string& text, int& failure)
{
    errno = 0;
    bool ok = writeAll(fd, text) && flushToDisk(fd) == 0;
    if (!ok)
        failure = errno ? errno : EIO;
    if (closeDescriptor(fd) != 0 && ok) {
        failure = lastError();
        ok = false;
    }
    return ok;
}

}  // namespace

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

std::string systemErrorText(int code) { return std::generic_category().message(code); }

bool replaceFileWhole(const std::string& path, const std::string& text, std::string& detail)
{
    std::string temporary = path;
    const int fd = createTemporary(temporary);
    if (fd < 0) {
        detail = systemErrorText(lastError());
        return false;
    }
#if !defined(_WIN32)
    keepModeOf(path, fd);
#endif
    int failure = 0;
    if (writeFlushClose(fd, text, failure) && renameOver(temporary, path))
        return true;
    detail = systemErrorText(failure ? failure : lastError());
    std::error_code ignored;
    std::filesystem::remove(pathFromUtf8(temporary), ignored);
    return false;
}

bool writeTextFile(const std::string& path, const std::string& text)
{
    std::FILE* raw = openFile(path, "wb");
    if (!raw)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), raw) == text.size();
    return std::fclose(raw) == 0 && written;
}

}  // namespace vrek::prepare
