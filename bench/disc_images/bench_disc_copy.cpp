// bench_disc_copy IMAGE TARGET [THREADS]: makes the plain ISO copy of IMAGE's data track and
// prints the seconds it took and the decoders it used (0: one per core).
#include "discimage/disc_image.h"
#include "discimage/iso_copy.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_disc_copy IMAGE TARGET [THREADS]\n");
        return 2;
    }
    unsigned threads = argc > 3 ? unsigned(std::atoi(argv[3])) : 0;
    if (threads == 0)
        threads = std::thread::hardware_concurrency();
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    auto image = vrek::discimage::openDiscImage(argv[1], error);
    if (!image || !vrek::discimage::copyToIso(*image, argv[2], threads, nullptr, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %u\n", seconds, threads);
    return 0;
}
