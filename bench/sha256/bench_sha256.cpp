// Hashes a file with sha256File and prints "<digest> <seconds>" (best of the runs).
// Usage: bench_sha256 FILE [portable] [runs]
#include "prepare/sha256.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

// Times sha256File over whole runs, reading the file anew in each call, and keeps the shortest
// time with the last digest. Only the exact word "portable" selects the portable engine; any other
// word leaves the choice automatic. The run count is the third argument, so giving it requires an
// engine word before it.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [portable|auto] [runs]\n", argv[0]);
        return 2;
    }
    using vrek::prepare::Sha256;
    const bool portable = argc > 2 && std::string(argv[2]) == "portable";
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    const Sha256::Engine engine = portable ? Sha256::Engine::Portable : Sha256::Engine::Automatic;
    double best = 1e30;
    std::string digest;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        digest = vrek::prepare::sha256File(argv[1], engine);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds < best)
            best = seconds;
    }
    // An empty digest is how a failed read shows up here.
    if (digest.empty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::printf("%s %.6f\n", digest.c_str(), best);
    return 0;
}
