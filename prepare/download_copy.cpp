/*
 * Copies one file in blocks of at most kBlock bytes. The caller runs open, then copyBlock until it
 * returns 0 or -1, then finish, whose result tells whether the close succeeded. On Linux a regular
 * source is first copied by the kernel, and copyBlock changes to copyByReadWrite for the rest of
 * the file when that is not possible. Both ways move the same descriptors' file positions, so the
 * change loses and repeats nothing.
 */
#include "prepare/download_copy.h"

#include "prepare/platform_files.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vrek::prepare {

namespace {

// Descriptors for UTF-8 paths, never inherited by children.
#if defined(_WIN32)
int openForReading(const std::string& path)
{
    // _O_BINARY turns off the C runtime's line-end translation, which would alter the bytes of an
    // archive.
    return ::_wopen(widenUtf8(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
int openForWriting(const std::string& path)
{
    return ::_wopen(widenUtf8(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}
// The cast to unsigned loses nothing, as the sizes passed here are at most kBlock, 4194304.
long long readSome(int fd, char* data, std::size_t size) { return ::_read(fd, data, unsigned(size)); }
long long writeSome(int fd, const char* data, std::size_t size) { return ::_write(fd, data, unsigned(size)); }
int closeDescriptor(int fd) { return ::_close(fd); }
#else
int openForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }
int openForWriting(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}
long long readSome(int fd, char* data, std::size_t size) { return ::read(fd, data, size); }
long long writeSome(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
int closeDescriptor(int fd) { return ::close(fd); }
#endif

}  // namespace

LocalCopy::~LocalCopy() { closeAll(); }

void LocalCopy::closeAll()
{
    if (in_ >= 0)
        closeDescriptor(in_);
    if (out_ >= 0)
        closeDescriptor(out_);
    // -1 marks both as closed, so finish followed by the destructor does not close a descriptor
    // number that may since belong to another file.
    in_ = out_ = -1;
}

bool LocalCopy::open(const std::string& source, const std::string& destination)
{
    // Reusing the object drops the descriptors of an earlier copy first.
    closeAll();
    in_ = openForReading(source);
    if (in_ < 0) {
        error_ = systemErrorText(errno);
        return false;
    }
    out_ = openForWriting(destination);
    if (out_ < 0) {
        error_ = systemErrorText(errno);
        closeAll();
        return false;
    }
    copied_ = 0;
#if defined(__linux__)
    struct stat info {};
    kernel_copy_ = ::fstat(in_, &info) == 0 && S_ISREG(info.st_mode);
#endif
#if defined(POSIX_FADV_SEQUENTIAL)
    ::posix_fadvise(in_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    return true;
}

long long LocalCopy::copyBlock()
{
#if defined(__linux__)
    // The kernel copies without the data passing through us; file systems that cannot do
    // it (or files that are not regular) fall back to read and write.
    if (kernel_copy_) {
        for (;;) {
            // Null offsets make the kernel use and advance the descriptors' own positions, which
            // lets read and write take over at the same place.
            const ssize_t n = ::copy_file_range(in_, nullptr, out_, nullptr, kBlock, 0);
            if (n > 0) {
                copied_ += static_cast<std::uint64_t>(n);
                return n;
            }
            // Some file systems (proc, for one) report an empty file: let read() decide.
            if (n == 0 && copied_ > 0)
                return 0;
            // Nothing has been copied yet, so this is either an empty file or one whose size is
            // not reported; for an empty one read() returns 0 as well.
            if (n == 0) {
                kernel_copy_ = false;
                break;
            }
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF) {
                kernel_copy_ = false;
                break;
            }
            error_ = systemErrorText(errno);
            return -1;
        }
    }
#endif
    return copyByReadWrite();
}

long long LocalCopy::copyByReadWrite()
{
    // Allocated on first use, so a copy done wholly by the kernel needs no buffer.
    if (!buffer_)
        buffer_.reset(new char[kBlock]);
    char* const buffer = buffer_.get();
    std::size_t filled = 0;
    // Gathers short reads into a full block. A 10 MiB file gives 4, 4 and 2 MiB, and only the next
    // call returns 0.
    while (filled < kBlock) {
        const long long n = readSome(in_, buffer + filled, kBlock - filled);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error_ = systemErrorText(errno);
            return -1;
        }
        filled += static_cast<std::size_t>(n);
    }
    std::size_t written = 0;
    // A write may take only part of the data, so the rest is offered again.
    while (written < filled) {
        const long long n = writeSome(out_, buffer + written, filled - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error_ = systemErrorText(errno);
            return -1;
        }
        written += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(filled);
}

bool LocalCopy::finish()
{
    // out_ is cleared before the close so that closeAll cannot close it again. A second finish()
    // therefore returns false.
    const int out = out_;
    out_ = -1;
    const bool ok = out >= 0 && closeDescriptor(out) == 0;
    // An error text from copyBlock is kept, as it names the earlier cause.
    if (!ok && error_.empty())
        error_ = systemErrorText(errno);
    closeAll();
    return ok;
}

}  // namespace vrek::prepare
