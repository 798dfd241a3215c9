#pragma once
// Permission tests mean nothing to root, and test machines often run as root. These run a
// check in a forked child that has dropped to an unprivileged user.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>

namespace vrek::prepare::testing {

// Who the checks run as when we are root.
inline constexpr uid_t kNobody = 65534;

// The check's result in a forked child (unprivileged when we are root, and when asked
// unable to start any thread or process); false when the child could not be set up.
inline bool runInUnprivilegedChild(const std::function<bool()>& check, bool withoutNewThreads)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(2);
        const rlimit none{0, 0};
        if (withoutNewThreads && ::setrlimit(RLIMIT_NPROC, &none) != 0)
            ::_exit(3);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline bool runUnprivileged(const std::function<bool()>& check)
{
    if (::geteuid() != 0)
        return check();
    return runInUnprivilegedChild(check, false);
}

// As under a process limit that is used up: std::thread and posix_spawn both fail.
inline bool runWithoutNewThreads(const std::function<bool()>& check) { return runInUnprivilegedChild(check, true); }

}  // namespace vrek::prepare::testing
