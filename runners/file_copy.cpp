/*
 * Copies one regular file over a target path. On Linux the source is opened and checked before the
 * target is touched, then a new target is created (parent folders only if that fails with ENOENT),
 * filled by copyBytes and given the source's mode. Elsewhere std::filesystem does the same job,
 * and the copy step alone decides the result.
 */
#include "runners/file_copy.h"

#include <QFile>

#include "prepare/descriptor.h"

#if defined(__linux__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#else
#include <filesystem>
#include <system_error>
#endif

namespace vrek::launcher {

#if defined(__linux__)

namespace {

using prepare::Descriptor;

// Tries the nearest folder first and recurses upwards only on ENOENT. For "/a/b/c/f" with only
// "/a" present, "/a/b/c" fails, the recursion makes "/a/b", and the second mkdir makes "/a/b/c".
// EEXIST counts as success, so a folder made meanwhile by another process is no error.
bool makeParents(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0)
        return true;
    const QByteArray parent = path.left(slash);
    if (::mkdir(parent.constData(), 0777) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT || !makeParents(parent))
        return false;
    return ::mkdir(parent.constData(), 0777) == 0 || errno == EEXIST;
}

// A fresh file: an old one (perhaps a running program) is unlinked, never rewritten.
int createFresh(const QByteArray& path, mode_t mode)
{
    // O_EXCL refuses any existing name, links included. The loop covers a name that reappears
    // between unlink and open; other errors return at once with errno intact, which the caller
    // tests for ENOENT.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
        ::unlink(path.constData());
    }
    return -1;
}

bool copyBytes(int from, int to, off_t size)
{
    // In-kernel copy first, as cp does; plain reads and writes where it is not offered.
    off_t done = 0;
    while (done < size) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t(size - done), 0);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n == 0)
            break;  // the source shrank
        if (errno == EINTR)
            continue;
        // Falling back is allowed only while nothing has been copied; an error after the first
        // bytes fails the whole copy.
        if (done == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            break;
        return false;
    }
    if (done >= size)
        return true;
    // With null offsets copy_file_range moves both file positions, so this loop carries on where
    // the kernel copy stopped and reads to the end of the file.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(to, buffer + written, size_t(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            written += w;
        }
    }
}

}  // namespace

bool copyFileReplacing(const QString& source, const QString& target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    // Opened without waiting (a FIFO would wait for a writer), then only a regular file goes on.
    Descriptor in(::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const mode_t mode = info.st_mode & 07777;
    int fd = createFresh(to, mode);
    if (fd < 0 && errno == ENOENT && makeParents(to))
        fd = createFresh(to, mode);
    Descriptor out(fd);
    if (out.get() < 0)
        return false;
    // The umask must not take the execute bits away from the game's program.
    if (!copyBytes(in.get(), out.get(), info.st_size) || ::fchmod(out.get(), mode) != 0)
        return false;
    return out.close();
}

#else

bool copyFileReplacing(const QString& source, const QString& target)
{
    namespace fs = std::filesystem;
    const fs::path from = QFile::encodeName(source).toStdString();
    const fs::path to = QFile::encodeName(target).toStdString();
    std::error_code error;
    if (!fs::is_regular_file(from, error))
        return false;
    fs::create_directories(to.parent_path(), error);
    fs::remove(to, error);
    // Errors from the two preparing steps are dropped; copy_file reports what matters.
    error.clear();
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, error) && !error;
}

#endif

}  // namespace vrek::launcher
