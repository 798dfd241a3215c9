// Copies SOURCE to DESTINATION with downloadFile and prints the seconds (best of the runs).
// Usage: bench_copy SOURCE DESTINATION [runs]
#include "prepare/download.h"
#include "prepare/run_context.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

// Each run copies to a destination that was just removed, and the shortest time is printed as a
// bare number of seconds.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SOURCE DESTINATION [runs]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        // Removing a file that does not exist is no error, so the first run needs no special case.
        std::filesystem::remove(argv[2]);
        // A new context per run keeps state from one copy out of the next, and is built before the
        // clock starts.
        vrek::prepare::RunContext ctx;
        vrek::prepare::Failure failure;
        const auto start = std::chrono::steady_clock::now();
        if (!vrek::prepare::downloadFile(ctx, argv[1], argv[2], false, failure)) {
            std::fprintf(stderr, "%s\n", failure.detail.c_str());
            return 1;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds < best)
            best = seconds;
    }
    std::printf("%.6f\n", best);
    return 0;
}
