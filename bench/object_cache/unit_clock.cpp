// Stands in for ccache in the object-cache benchmark: runs the real one (VREK_BENCH_CCACHE)
// with the same arguments and appends "<start> <end> <output>" in seconds of the
// system-wide monotonic clock to VREK_BENCH_UNIT_LOG, so that the benchmark knows what
// every unit took in the very run it measures. One write per line keeps parallel units'
// lines whole.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

const char* outputOf(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-o") == 0)
            return argv[i + 1];
    return "?";
}

}  // namespace

int main(int argc, char** argv)
{
    const char* real = std::getenv("VREK_BENCH_CCACHE");
    const char* log = std::getenv("VREK_BENCH_UNIT_LOG");
    if (!real || !log) {
        std::fprintf(stderr, "unit_clock: VREK_BENCH_CCACHE and VREK_BENCH_UNIT_LOG are needed\n");
        return 1;
    }
    const double start = now();
    const pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        argv[0] = const_cast<char*>(real);
        execv(real, argv);
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    const double end = now();
    char line[4096];
    const int n = std::snprintf(line, sizeof line, "%.6f %.6f %s\n", start, end, outputOf(argc, argv));
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0 && n > 0)
        (void)!write(fd, line, std::size_t(n) < sizeof line ? std::size_t(n) : sizeof line - 1);
    if (fd >= 0)
        close(fd);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
