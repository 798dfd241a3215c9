#pragma once
// Random-access bytes of one file, or of memory (fuzzers and tests). readAt is safe from
// several threads: files are read by position, never by a shared file offset.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vrek::discimage {

class Source {
public:
    virtual ~Source() = default;
    std::uint64_t size() const { return m_size; }
    // True only when all `length` bytes at `offset` were read.
    virtual bool readAt(std::uint64_t offset, void* data, std::size_t length) const = 0;

protected:
    explicit Source(std::uint64_t size) : m_size(size) {}

private:
    std::uint64_t m_size;
};

// Null when the path is not a regular file that can be opened for reading (a FIFO would
// block the open until a writer came).
std::unique_ptr<Source> openFileSource(const std::string& path);
std::unique_ptr<Source> memorySource(std::vector<unsigned char> bytes);

}  // namespace vrek::discimage
