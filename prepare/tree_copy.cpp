#include "prepare/tree_copy.h"

#include <cerrno>
#include <filesystem>
#include <memory>

#include "prepare/descriptor.h"
#include "prepare/path_text.h"
#include "prepare/platform_files.h"
#include "prepare/tree_check.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

#if !defined(_WIN32)
constexpr std::size_t kBlock = 1u << 20;

// Explicit offsets make the copy independent of both descriptors' file positions, which the lseek
// calls in copyExtents move.
bool copyRangeByReadWrite(int in, int out, off_t offset, off_t length)
{
    std::unique_ptr<char[]> buffer(new char[kBlock]);
    while (length > 0) {
        const ssize_t n = ::pread(in, buffer.get(), std::min<off_t>(length, kBlock), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;  // the file shrank under us
            return false;
        }
        // pwrite may take only part of the block, so the rest is offered again from where it
        // stopped.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::pwrite(out, buffer.get() + done, std::size_t(n - done), offset + done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
        offset += n;
        length -= n;
    }
    return true;
}

bool copyRange(int in, int out, off_t offset, off_t length)
{
#if defined(__linux__)
    // The kernel advances both offsets by what it copied. If 6 of 10 bytes went through before an
    // EXDEV, inOffset stands 6 further on and the fallback copies the remaining 4.
    off_t inOffset = offset, outOffset = offset;
    while (length > 0) {
        const ssize_t n = ::copy_file_range(in, &inOffset, out, &outOffset, std::size_t(length), 0);
        if (n > 0) {
            length -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // These results mean the kernel cannot copy between this pair of files, so plain reads and
        // writes take over. A zero goes there too: if the file really ended early, pread returns 0
        // as well and the copy fails with EIO.
        if (n == 0 || errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
            return copyRangeByReadWrite(in, out, inOffset, length);
        return false;
    }
    return true;
#else
    return copyRangeByReadWrite(in, out, offset, length);
#endif
}

// Only the data extents are copied; the size set at the end leaves the holes as holes.
bool copyExtents(int in, int out, off_t size)
{
    // For a 10 MiB file with data at 0-1 and 8-9 MiB, two ranges are copied, the next SEEK_DATA
    // from 9 MiB gives ENXIO, and ftruncate sets the length to 10 MiB.
    off_t position = 0;
    while (position < size) {
        off_t data = ::lseek(in, position, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break;  // only a hole is left
        off_t hole = size;
        if (data < 0)
            data = position;  // no extent map here: copy the rest as it is
        else if ((hole = ::lseek(in, data, SEEK_HOLE)) < 0)
            hole = size;
        // Clamped to the size taken at the start, so data appended during the copy is left out.
        if (!copyRange(in, out, data, std::min(hole, size) - data))
            return false;
        position = hole;
    }
    // Needed when the file ends in a hole, since no write has reached its end then.
    return ::ftruncate(out, size) == 0;
}
#endif

bool fail(Failure& failure, const fs::path& from, const std::string& reason)
{
    return failure.set(diskFullOr(reason), "cannot copy " + utf8FromPath(from) + ": " + reason);
}

bool copyLink(const fs::path& from, const fs::path& to, Failure& failure)
{
    std::error_code error;
    const fs::path target = fs::read_symlink(from, error);
    if (!error)
        fs::create_symlink(target, to, error);
    return !error || fail(failure, from, error.message());
}

bool copyEntry(const fs::path& root, const fs::directory_entry& entry, const fs::path& to, Failure& failure)
{
    if (!entryBelongs(root, entry, failure))
        return false;
    std::error_code error;
    const fs::file_type type = entry.symlink_status(error).type();
    if (type == fs::file_type::directory) {
        fs::create_directory(to, error);
        return !error || fail(failure, entry.path(), error.message());
    }
    if (type == fs::file_type::symlink)
        return copyLink(entry.path(), to, failure);
    return copyRegularFile(utf8FromPath(entry.path()), utf8FromPath(to), failure);
}

}  // namespace

bool copyRegularFile(const std::string& from, const std::string& to, Failure& failure)
{
#if defined(_WIN32)
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    return !error || fail(failure, from, error.message());
#else
    Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat info {};
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0)
        return fail(failure, from, systemErrorText(errno));
    if (!S_ISREG(info.st_mode))
        return fail(failure, from, "not a regular file");
    ::unlink(to.c_str());  // never write through a link or into a file another name shares
    Descriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0)
        return fail(failure, from, systemErrorText(errno));
    const bool copied = copyExtents(in.get(), out.get(), info.st_size) && ::fchmod(out.get(), info.st_mode & 0777) == 0;
    const int reason = errno;
    if (!out.close() || !copied)
        return fail(failure, from, systemErrorText(copied ? errno : reason));
    return true;
#endif
}

bool copyTree(const std::string& from, const std::string& to, Failure& failure)
{
    const fs::path root = pathFromUtf8(from);
    std::error_code error;
    fs::create_directories(to, error);
    if (error)
        return fail(failure, root, error.message());
    fs::recursive_directory_iterator it(root, fs::directory_options::none, error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(root);
        if (!copyEntry(root, *it, pathFromUtf8(to) / relative, failure))
            return false;
    }
    return !error || fail(failure, root, error.message());
}

}  // namespace vrek::prepare
