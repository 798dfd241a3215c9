#pragma once
// Named pipes standing for a file that is read: they make "the reader is somewhere in the
// middle" a state a test can hold, with no timing. Standard C++ and POSIX only, for
// GoogleTest and Qt Test alike.

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace vrek::test {

// Writes all of data to fd; false once the reader has gone (or another error).
inline bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Opens a FIFO for writing (waiting for its reader), writes all of data and closes it.
inline bool writeFifo(const std::string& fifo, const std::string& data)
{
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, data.data(), data.size());
    return ::close(fd) == 0 && written;
}

// Opens a FIFO for writing and closes it after `seconds` unless released: a reader that
// wrongly blocks the test's own thread then sees the end instead of hanging the run.
class FifoWatchdog {
public:
    FifoWatchdog(std::string fifo, int seconds)
        : m_thread([this, fifo = std::move(fifo), seconds] {
              std::unique_lock lock(m_mutex);
              if (m_changed.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_released; }))
                  return;
              const int fd = ::open(fifo.c_str(), O_WRONLY);
              if (fd >= 0)
                  ::close(fd);
          })
    {
    }
    ~FifoWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    std::thread m_thread;
};

// Feeds a FIFO with `head`, then with blocks of zeros without end, until the reader closes
// it, or, when the reader never stops, until `seconds` have passed (gaveUp() tells which).
// afterHead runs on the writing thread once all of head is in: a head far larger than the
// pipe's buffer means the reader is then well into the file.
class EndlessFifo {
public:
    EndlessFifo(std::string fifo, std::string head, int seconds, std::function<void()> afterHead = {})
        : m_thread([this, fifo = std::move(fifo), head = std::move(head), seconds, afterHead] {
              std::signal(SIGPIPE, SIG_IGN);  // a reader that goes away is the expected end
              const int fd = ::open(fifo.c_str(), O_WRONLY);
              if (fd < 0)
                  return;
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
              bool open = writeAll(fd, head.data(), head.size());
              if (open && afterHead)
                  afterHead();
              const std::vector<char> block(1 << 16, '\0');
              while (open && std::chrono::steady_clock::now() < deadline)
                  open = writeAll(fd, block.data(), block.size());
              m_gaveUp = open;
              ::close(fd);
          })
    {
    }
    ~EndlessFifo()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    EndlessFifo(const EndlessFifo&) = delete;
    EndlessFifo& operator=(const EndlessFifo&) = delete;

    // Waits for the writer: true when the reader was still reading at the deadline.
    bool gaveUp()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_gaveUp;
    }

private:
    bool m_gaveUp = false;
    std::thread m_thread;  // last: it starts once the members it writes exist
};

}  // namespace vrek::test
