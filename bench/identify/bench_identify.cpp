// Identification of a large disc image against `openssl dgst -sha256` of its boot file.
//   bench_identify IMAGE BOOT_FILE [RUNS]   prints times, ratios and peak memory
//   bench_identify --probe IMAGE            identifies once (the child that is measured)
// Both sides run as fresh processes, so both pay their start-up; the in-process time of
// the identification alone is printed as well.
#include "description/game_description.h"
#include "disc/disc_identity.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The program starts itself again with --probe, so that identification is measured as a whole
// process, just as openssl is. runChild spawns either side and collects its wall time, peak memory
// and exit code, while probe is what the child executes. main first checks one probe's verdict,
// then times the pairs of processes, and last calls identifyDiscImage directly to show the cost
// without process start-up. environ is handed to the children so that they inherit this
// environment.
extern char** environ;

using namespace vrek::launcher;
using Clock = std::chrono::steady_clock;

namespace {

// status stays -1 when the child could not be started or did not exit normally, so it cannot be
// mistaken for an exit code.
struct ChildRun {
    double seconds = 0;
    long peakKiB = 0;
    int status = -1;
};

// Takes argv by value because posix_spawnp wants writable char pointers; they point into these
// strings, which live until the function returns.
ChildRun runChild(std::vector<std::string> argv, bool quiet)
{
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    // posix_spawnp finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Redirects only stdout; error messages of the child still reach the terminal.
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    struct rusage usage {};
    int status = 0;
    // wait4 reports the usage of this one child, whereas getrusage would merge all children reaped
    // so far.
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakKiB = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// The smallest description the benchmark needs: the boot file to fingerprint and one required
// file. An image must match these names for the probe to succeed.
GameDescription benchDescription()
{
    GameDescription description;
    description.parse(QJsonDocument::fromJson(R"({"id": "bench", "name": "Bench",
        "disc": {"fingerprint": {"file": "BOOT.ELF"}, "required_files": ["SYSTEM.CNF"]}})")
                          .object());
    return description;
}

// The exit code carries the verdict to the parent, 0 for Supported and 1 for anything else, so the
// parent need not parse the printed line.
int probe(const char* image)
{
    const auto start = Clock::now();
    const DiscIdentity identity = identifyDiscImage(benchDescription(), QString::fromLocal8Bit(image));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%s %s %.6f\n", verdictName(identity.verdict).toUtf8().constData(),
                identity.sha256.toUtf8().constData(), seconds);
    return identity.verdict == DiscVerdict::Supported ? 0 : 1;
}

double best(std::vector<double> values) { return *std::min_element(values.begin(), values.end()); }

// Sorts its own copy, so the caller's order is kept. Seven values give index 3, the middle one;
// four give index 2, the upper of the two middle ones. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--probe") == 0)
        return probe(argv[2]);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s IMAGE BOOT_FILE [RUNS]\n", argv[0]);
        return 2;
    }
    // posix_spawnp searches PATH for a name without a slash, so argv[0] works however the program
    // was called.
    const std::string self = argv[0];
    const std::string image = argv[1];
    const std::string boot = argv[2];
    // At least one run, since best and median need a value.
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;

    // Warm the page cache for both sides, and check the probe really identifies the image.
    if (runChild({self, "--probe", image}, false).status != 0) {
        std::fprintf(stderr, "the probe did not judge the image supported\n");
        return 1;
    }
    runChild({"openssl", "dgst", "-sha256", boot}, false);

    std::vector<double> identifyTimes, opensslTimes, inProcess;
    long peakKiB = 0;
    for (int i = 0; i < runs; ++i) {
        const ChildRun ours = runChild({self, "--probe", image}, true);
        const ChildRun peer = runChild({"openssl", "dgst", "-sha256", boot}, true);
        identifyTimes.push_back(ours.seconds);
        opensslTimes.push_back(peer.seconds);
        // Keeps the highest peak of all the timed probes, not that of the fastest.
        peakKiB = std::max(peakKiB, ours.peakKiB);
    }
    for (int i = 0; i < runs; ++i) {
        const auto one = Clock::now();
        identifyDiscImage(benchDescription(), QString::fromStdString(image));
        inProcess.push_back(std::chrono::duration<double>(Clock::now() - one).count());
    }

    std::printf("identify (process): best %.1f ms, median %.1f ms\n", best(identifyTimes) * 1e3,
                median(identifyTimes) * 1e3);
    std::printf("openssl dgst -sha256: best %.1f ms, median %.1f ms\n", best(opensslTimes) * 1e3,
                median(opensslTimes) * 1e3);
    std::printf("identify (in process): best %.1f ms, median %.1f ms\n", best(inProcess) * 1e3,
                median(inProcess) * 1e3);
    std::printf("ratio identify/openssl (best of %d): %.2f (goal <= 1.3)\n", runs,
                best(identifyTimes) / best(opensslTimes));
    std::printf("ratio identify/openssl (median): %.2f\n", median(identifyTimes) / median(opensslTimes));
    // Linux gives ru_maxrss in KiB, so 20480 prints as 20.0.
    std::printf("peak RSS of the identify process: %.1f MB (goal < 40 MB)\n", peakKiB / 1024.0);
    return 0;
}
