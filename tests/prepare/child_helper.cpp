// A child program for the process tests. Modes:
//   fds            prints the open descriptor numbers, one per line
//   cwd            prints its working folder
//   exit N         exits with status N
//   crash          ends by a signal
//   lines N        prints N numbered lines
//   args A...      prints each argument between < and >, one per line
//   stdin          prints how many bytes standard input held
//   signals        prints "blocked" when a signal is blocked, "ignored" when SIGPIPE is
//                  ignored, else "clean"
//   interleave     writes "out1" to stdout, "err" to stderr, "out2" to stdout, in order
#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "fds") {
        for (int fd = 0; fd < 4096; ++fd)
            if (fcntl(fd, F_GETFD) != -1)
                std::printf("%d\n", fd);
    } else if (mode == "cwd") {
        char buffer[4096];
        std::printf("%s\n", getcwd(buffer, sizeof buffer) ? buffer : "?");
    } else if (mode == "exit" && argc > 2) {
        return std::atoi(argv[2]);
    } else if (mode == "crash") {
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    } else if (mode == "lines" && argc > 2) {
        for (int i = 1; i <= std::atoi(argv[2]); ++i)
            std::printf("line %d\n", i);
    } else if (mode == "args") {
        for (int i = 2; i < argc; ++i)
            std::printf("<%s>\n", argv[i]);
    } else if (mode == "stdin") {
        long total = 0;
        char block[256];
        for (ssize_t n; (n = read(0, block, sizeof block)) > 0;)
            total += n;
        std::printf("%ld\n", total);
    } else if (mode == "signals") {
        sigset_t blocked;
        sigprocmask(SIG_BLOCK, nullptr, &blocked);
        struct sigaction pipe {};
        sigaction(SIGPIPE, nullptr, &pipe);
        if (!sigisemptyset(&blocked))
            std::puts("blocked");
        else if (pipe.sa_handler == SIG_IGN)
            std::puts("ignored");
        else
            std::puts("clean");
    } else if (mode == "interleave") {
        std::fputs("out1\n", stdout);
        std::fflush(stdout);
        std::fputs("err\n", stderr);
        std::fflush(stderr);
        std::fputs("out2\n", stdout);
    } else {
        return 100;
    }
    return 0;
}
