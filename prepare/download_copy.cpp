#include "prepare/download_copy.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <memory>
#include <unistd.h>

namespace vrek::prepare {

namespace {

// strerror's buffer may be shared between threads; this text is not.
std::string systemErrorText(int code) { return std::generic_category().message(code); }

} // namespace

LocalCopy::~LocalCopy() { closeAll(); }

void LocalCopy::closeAll()
{
    if (in_ >= 0)
        ::close(in_);
    if (out_ >= 0)
        ::close(out_);
    in_ = out_ = -1;
}

bool LocalCopy::open(const std::string& source, const std::string& destination)
{
    closeAll();
    in_ = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in_ < 0) {
        error_ = systemErrorText(errno);
        return false;
    }
    out_ = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out_ < 0) {
        error_ = systemErrorText(errno);
        closeAll();
        return false;
    }
    struct stat info {};
    kernelCopy_ = ::fstat(in_, &info) == 0 && S_ISREG(info.st_mode);
    copied_ = 0;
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
    if (kernelCopy_) {
        for (;;) {
            const ssize_t n = ::copy_file_range(in_, nullptr, out_, nullptr, kBlock, 0);
            if (n > 0) {
                copied_ += static_cast<std::uint64_t>(n);
                return n;
            }
            // Some file systems (proc, for one) report an empty file: let read() decide.
            if (n == 0 && copied_ > 0)
                return 0;
            if (n == 0) {
                kernelCopy_ = false;
                break;
            }
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                errno == EBADF) {
                kernelCopy_ = false;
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
    if (!buffer_)
        buffer_.reset(new char[kBlock]);
    char* const buffer = buffer_.get();
    std::size_t filled = 0;
    while (filled < kBlock) {
        const ssize_t n = ::read(in_, buffer + filled, kBlock - filled);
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
    while (written < filled) {
        const ssize_t n = ::write(out_, buffer + written, filled - written);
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
    const int out = out_;
    out_ = -1;
    const bool ok = out >= 0 && ::close(out) == 0;
    if (!ok && error_.empty())
        error_ = systemErrorText(errno);
    closeAll();
    return ok;
}

} // namespace vrek::prepare
