#pragma once
// A local file copy done block by block, so the caller can count progress and stop
// between blocks.

#include <cstdint>
#include <memory>
#include <string>

namespace vrek::prepare {

class LocalCopy {
public:
    static constexpr std::size_t kBlock = 4u << 20;

    LocalCopy() = default;
    ~LocalCopy();
    LocalCopy(const LocalCopy&) = delete;
    LocalCopy& operator=(const LocalCopy&) = delete;

    // Opens the source for reading and the destination for writing (truncated).
    bool open(const std::string& source, const std::string& destination);
    // Bytes copied by this block (at most kBlock), 0 at the end, -1 on an error.
    long long copyBlock();
    // Closes the destination and reports whether everything reached it.
    bool finish();
    std::string errorText() const { return error_; }

private:
    long long copyByReadWrite();
    void closeAll();

    int in_ = -1;
    int out_ = -1;
    bool kernel_copy_ = false;  // the Linux in-place copy, for regular files
    std::uint64_t copied_ = 0;
    std::string error_;
    std::unique_ptr<char[]> buffer_;
};

}  // namespace vrek::prepare
