/*
 * Gives random-access reads over a file or a block of memory behind one interface. Every readAt
 * carries its own offset and either fills the whole request or returns false, so callers never
 * handle short reads. The file version has a Windows and a POSIX form, and openFileSource picks
 * the one built and gives null when the path cannot be used.
 */
#include "discimage/source.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vrek::discimage {

namespace {

#ifdef _WIN32
// Owns the handle and closes it when destroyed.
class FileSource final : public Source {
public:
    FileSource(HANDLE handle, std::uint64_t size) : Source(size), m_handle(handle) {}
    ~FileSource() override { CloseHandle(m_handle); }
    bool readAt(std::uint64_t offset, void* data, std::size_t length) const override
    {
        auto* out = static_cast<char*>(data);
        while (length > 0) {
            // The offset goes with each call, so reads do not depend on a file position shared
            // between threads.
            OVERLAPPED where{};
            where.Offset = DWORD(offset);
            where.OffsetHigh = DWORD(offset >> 32);
            // ReadFile takes a 32-bit length, so longer reads go in pieces of at most 1 GiB.
            const DWORD want = length > 0x40000000 ? 0x40000000 : DWORD(length);
            DWORD got = 0;
            if (!ReadFile(m_handle, out, want, &got, &where) || got == 0)
                return false;
            out += got;
            offset += got;
            length -= got;
        }
        return true;
    }

private:
    HANDLE m_handle;
};
#else
// Owns the descriptor; pread takes the offset itself and leaves the shared file position alone.
class FileSource final : public Source {
public:
    FileSource(int fd, std::uint64_t size) : Source(size), m_fd(fd) {}
    ~FileSource() override { ::close(m_fd); }
    bool readAt(std::uint64_t offset, void* data, std::size_t length) const override
    {
        auto* out = static_cast<char*>(data);
        while (length > 0) {
            const ssize_t got = ::pread(m_fd, out, length, off_t(offset));
            // A signal may interrupt the call before it reads anything, which is no failure.
            if (got < 0 && errno == EINTR)
                continue;
            // Zero is the end of the file: the request ran past it, and `data` may already be
            // partly filled.
            if (got <= 0)
                return false;
            out += got;
            offset += std::uint64_t(got);
            length -= std::size_t(got);
        }
        return true;
    }

private:
    int m_fd;
};
#endif

class MemorySource final : public Source {
public:
    // The base is initialised before m_bytes, so the size is taken before the vector is moved
    // from.
    explicit MemorySource(std::vector<unsigned char> bytes) : Source(bytes.size()), m_bytes(std::move(bytes)) {}
    bool readAt(std::uint64_t offset, void* data, std::size_t length) const override
    {
        // Subtracting avoids an overflowing offset + length: of 10 bytes, offset 8 leaves 2, so a
        // length of 4 fails.
        if (offset > m_bytes.size() || length > m_bytes.size() - offset)
            return false;
        if (length)
            std::memcpy(data, m_bytes.data() + offset, length);
        return true;
    }

private:
    std::vector<unsigned char> m_bytes;
};

}  // namespace

std::unique_ptr<Source> openFileSource(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::u8path(path), ec))
        return nullptr;
#ifdef _WIN32
    const std::wstring wide = std::filesystem::u8path(path).wstring();
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) {
        CloseHandle(handle);
        return nullptr;
    }
    return std::make_unique<FileSource>(handle, std::uint64_t(size.QuadPart));
#else
    // O_NONBLOCK keeps the open from hanging if the path has become a pipe since the check above,
    // and fstat then checks the file really opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileSource>(fd, std::uint64_t(info.st_size));
#endif
}

std::unique_ptr<Source> memorySource(std::vector<unsigned char> bytes)
{
    return std::make_unique<MemorySource>(std::move(bytes));
}

}  // namespace vrek::discimage
