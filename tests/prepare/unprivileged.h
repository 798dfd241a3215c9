#pragma once
// Permission tests mean nothing to root, and test machines often run as root. This runs a
// check in a forked child that has dropped to an unprivileged user.

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace vrek::prepare::testing {

// The check's result, or false when it could not run (fork or set-uid failed).
inline bool runUnprivileged(const std::function<bool()>& check)
{
    if (::geteuid() != 0)
        return check();
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace vrek::prepare::testing
