#pragma once
// A watchdog for a test whose guard against a hang is what it tests (a stop, a ceiling, a
// stalled peer): when the guard breaks, the test ends in seconds with a message that says
// so instead of running into ctest's timeout. Standard C++ only, for GoogleTest and Qt Test
// alike; a thread of its own, so a test blocked outside any event loop is caught as well.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace vrek::test {

class HangGuard {
public:
    HangGuard(std::chrono::seconds limit, std::string what)
        : m_thread([this, limit, what = std::move(what)] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (m_done.wait_for(lock, limit, [this] { return m_finished; }))
                  return;
              std::fprintf(stderr, "HANG: %s still running after %lld s; its guard is broken\n", what.c_str(),
                           static_cast<long long>(limit.count()));
              std::fflush(stderr);
              std::abort();
          })
    {
    }
    ~HangGuard()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;  // last: it starts once the members it waits on exist
};

}  // namespace vrek::test
