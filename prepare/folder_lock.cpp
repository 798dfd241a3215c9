#include "prepare/folder_lock.h"

#include "prepare/path_text.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "prepare/platform_files.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

// A failure to create the folder only sets detail. The path is still returned, and opening the
// file decides the outcome.
std::string lockPath(const std::string& gameFolder, std::string& detail)
{
    const fs::path cache = pathFromUtf8(gameFolder) / "cache";
    std::error_code error;
    fs::create_directories(cache, error);
    if (error)
        detail = "cannot create " + utf8FromPath(cache) + ": " + error.message();
    return utf8FromPath(cache / "prepare.lock");
}

}  // namespace

FolderLock::~FolderLock() { release(); }

FolderLock::Outcome FolderLock::acquire(const std::string& gameFolder, std::string& detail)
{
    return acquireFile(lockPath(gameFolder, detail), detail);
}

#if defined(_WIN32)

FolderLock::Outcome FolderLock::acquireFile(const std::string& path, std::string& detail)
{
    release();
    // Not inheritable: a child that outlived us must not keep the folder locked. A link at
    // the lock's place is opened as itself, then refused: never a file elsewhere.
    HANDLE file = CreateFileW(widenUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // system_category holds the Windows codes: GetLastError's own text.
        detail = "cannot open " + path + ": " + std::system_category().message(int(GetLastError()));
        return Outcome::Unavailable;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        CloseHandle(file);
        detail = "cannot open " + path + ": it is a link";
        return Outcome::Unavailable;
    }
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        const DWORD why = GetLastError();
        CloseHandle(file);
        if (why == ERROR_LOCK_VIOLATION || why == ERROR_IO_PENDING) {
            detail = kFolderBusyDetail;
            return Outcome::Busy;
        }
        detail = "cannot lock " + path + ": " + std::system_category().message(int(why));
        return Outcome::Unavailable;
    }
    handle_ = file;
    return Outcome::Held;
}

void FolderLock::release()
{
    if (!handle_)
        return;
    CloseHandle(static_cast<HANDLE>(handle_));  // closing drops the lock
    handle_ = nullptr;
}

bool FolderLock::held() const { return handle_ != nullptr; }

#else

FolderLock::Outcome FolderLock::acquireFile(const std::string& path, std::string& detail)
{
    release();
    // Close-on-exec: a child that outlived us must not keep the folder locked. No link is
    // followed: one at the lock's place would make us create or lock a file elsewhere.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        detail = errno == ELOOP ? "cannot open " + path + ": it is a link"
                                : "cannot open " + path + ": " + std::generic_category().message(errno);
        return Outcome::Unavailable;
    }
    int rc = 0;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) {
            detail = kFolderBusyDetail;
            return Outcome::Busy;
        }
        detail = "cannot lock " + path + ": " + std::generic_category().message(why);
        return Outcome::Unavailable;
    }
    fd_ = fd;
    return Outcome::Held;
}

void FolderLock::release()
{
    if (fd_ < 0)
        return;
    ::close(fd_);  // closing drops the lock
    // Makes a repeated release harmless. The lock file stays on disk: deleting it could let two
    // runs lock different files under one name.
    fd_ = -1;
}

bool FolderLock::held() const { return fd_ >= 0; }

#endif

}  // namespace vrek::prepare
