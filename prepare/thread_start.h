#pragma once
// Starting a helper thread without letting the system's refusal (a process limit, say)
// escape as an exception: callers do the work on their own thread instead.

#include <system_error>
#include <thread>
#include <utility>

namespace vrek::prepare {

// Starts `work` on `thread`; false when no thread could be had.
template <class Work>
bool tryStartThread(std::thread& thread, Work&& work)
{
    try {
        thread = std::thread(std::forward<Work>(work));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace vrek::prepare
