// The POSIX child-process layer: posix_spawn with the working folder, null input and
// descriptor closing done by file actions, so the launcher's own state never changes.
#if !defined(_WIN32)

#include "prepare/path_text.h"
#include "prepare/process_platform.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vrek::prepare::platform {

namespace {

constexpr std::size_t kReadBlock = 4096;
constexpr int kStopCheckMs = 100;

// strerror's buffer may be shared between threads; this text is not.
std::string systemErrorText(int code) { return std::generic_category().message(code); }

// Unique owner of one descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

class SpawnActions {
public:
    SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions()
    {
        if (ok_)
            posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    bool ok() const { return ok_; }
    posix_spawn_file_actions_t* get() { return &actions_; }
    void check(int rc) { ok_ = ok_ && rc == 0; }

private:
    posix_spawn_file_actions_t actions_;
    bool ok_ = false;
};

#if defined(__APPLE__)
// Apple's spawn closes every descriptor the file actions do not name.
constexpr short kSpawnFlags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_CLOEXEC_DEFAULT;
#else
constexpr short kSpawnFlags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#endif

// The child starts with no signal blocked and the usual ones at their defaults, whatever
// the calling thread (a Qt worker, say) has blocked or ignored.
class SpawnAttributes {
public:
    SpawnAttributes()
    {
        ok_ = posix_spawnattr_init(&attributes_) == 0;
        if (!ok_)
            return;
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGALRM})
            sigaddset(&defaults, signal);
        ok_ = posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
              posix_spawnattr_setsigdefault(&attributes_, &defaults) == 0 &&
              posix_spawnattr_setflags(&attributes_, kSpawnFlags) == 0;
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    bool ok() const { return ok_; }
    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
    bool ok_ = false;
};

// A program path relative to the launcher's folder must not be re-read from the child's.
std::string programPath(const std::string& program)
{
    if (program.find('/') == std::string::npos || program.front() == '/')
        return program;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(program, error);
    return error ? program : utf8FromPath(absolute);
}

// Null input; output to outputFd (-1: our own streams); nothing else; the folder.
void addChildActions(SpawnActions& actions, int outputFd, const std::string& folder)
{
    actions.check(posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0));
    if (outputFd >= 0) {
        actions.check(posix_spawn_file_actions_adddup2(actions.get(), outputFd, 1));
        actions.check(posix_spawn_file_actions_adddup2(actions.get(), outputFd, 2));
    }
#if defined(__APPLE__)
    else {
        // Apple's spawn would close our own streams too unless they are named.
        actions.check(posix_spawn_file_actions_addinherit_np(actions.get(), 1));
        actions.check(posix_spawn_file_actions_addinherit_np(actions.get(), 2));
    }
#endif
    // Descriptors opened by other threads without close-on-exec must not leak either.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
    actions.check(posix_spawn_file_actions_addclosefrom_np(actions.get(), 3));
#endif
    if (!folder.empty())
        actions.check(posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str()));
}

// argv as the spawn functions take it, with the program's resolved path first.
std::vector<char*> argumentPointers(const std::string& program, const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    args.push_back(const_cast<char*>(program.c_str()));
    for (std::size_t i = 1; i < argv.size(); ++i)
        args.push_back(const_cast<char*>(argv[i].c_str()));
    args.push_back(nullptr);
    return args;
}

// Both ends close-on-exec: the child gets the write end only through dup2.
bool openPipe(int fds[2])
{
#if defined(__APPLE__)
    if (::pipe(fds) != 0)
        return false;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    return true;
#else
    return ::pipe2(fds, O_CLOEXEC) == 0;
#endif
}

int mapStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status) & 0xff;
    return -2;
}

int waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -2;
    }
    return mapStatus(status);
}

void readAll(int fd, std::string& output)
{
    char block[kReadBlock];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n > 0)
            output.append(block, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            return;
    }
}

bool stopWanted(const std::atomic<bool>* stop) { return stop && stop->load(); }

// The child is not reaped before these return, so its pid cannot belong to another
// process when it is killed.
void readAllUnlessStopped(int fd, std::string& output, pid_t pid, const std::atomic<bool>* stop)
{
    char block[kReadBlock];
    bool killed = false;
    for (;;) {
        if (!killed && stopWanted(stop)) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
        pollfd wanted{fd, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, kStopCheckMs);
        if (ready < 0 && errno != EINTR)
            return;
        if (ready <= 0)
            continue;
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n > 0)
            output.append(block, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            return;
    }
}

void waitUnlessStopped(pid_t pid, const std::atomic<bool>* stop)
{
    siginfo_t info{};
    for (;;) {
        info.si_pid = 0;
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno != EINTR)
            return;
        if (info.si_pid != 0)
            return;
        if (stopWanted(stop)) {
            ::kill(pid, SIGKILL);
            return;
        }
        ::poll(nullptr, 0, kStopCheckMs);
    }
}

}  // namespace

bool canEnterFolder(const std::string& folder, std::string& error)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        error = systemErrorText(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = systemErrorText(ENOTDIR);
        return false;
    }
    if (::access(folder.c_str(), X_OK) != 0) {
        error = systemErrorText(errno);
        return false;
    }
    return true;
}

std::vector<std::string> currentEnvironment()
{
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

int spawnAndWait(const std::vector<std::string>& argv, bool searchPath, const std::string& workingFolder,
                 std::string* output, const std::atomic<bool>* stop, const ChildEnvironment* environment)
{
    int pipeFds[2] = {-1, -1};
    if (output && !openPipe(pipeFds))
        return -1;
    Descriptor readEnd(pipeFds[0]);
    Descriptor writeEnd(pipeFds[1]);

    SpawnActions actions;
    addChildActions(actions, output ? writeEnd.get() : -1, workingFolder);
    SpawnAttributes attributes;
    if (!actions.ok() || !attributes.ok())
        return -1;

    const std::string program = programPath(argv.front());
    std::vector<char*> args = argumentPointers(program, argv);
    std::vector<std::string> entries;
    std::vector<char*> childEnvironment;
    if (environment) {
        entries = childEnvironmentEntries(currentEnvironment(), *environment, false);
        for (std::string& entry : entries)
            childEnvironment.push_back(entry.data());
        childEnvironment.push_back(nullptr);
    }
    char** envp = environment ? childEnvironment.data() : environ;
    pid_t pid = -1;
    const int rc = searchPath ? posix_spawnp(&pid, program.c_str(), actions.get(), attributes.get(), args.data(), envp)
                              : posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), args.data(), envp);
    if (rc != 0)
        return -1;

    if (output) {
        writeEnd.reset();  // only the child holds the write end now: EOF when it ends
        if (stop)
            readAllUnlessStopped(readEnd.get(), *output, pid, stop);
        else
            readAll(readEnd.get(), *output);
    } else if (stop) {
        waitUnlessStopped(pid, stop);
    }
    return waitFor(pid);
}

}  // namespace vrek::prepare::platform

#endif
