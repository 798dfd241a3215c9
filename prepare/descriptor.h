#pragma once
// An owned POSIX file descriptor. The close is its own step because it can be where a full
// disk first shows (a write-back that failed), so whoever wrote through it asks for it.

#if !defined(_WIN32)
#include <unistd.h>

namespace vrek::prepare {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; false when the close reported an error.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

}  // namespace vrek::prepare
#endif
