// Hashes a file with QCryptographicHash and with the self-updater's fileSha256Hex; prints
// "<engine> <digest> <seconds>" per engine (best of the runs).
// Usage: bench_update_digest FILE [runs]
#include "update/file_digest.h"

#include <QCryptographicHash>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// An open failure gives an empty digest, so the engine's line is still printed, just without a
// hash.
std::string qtDigest(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads from the open file up to its end, so the timing covers disk access as well as hashing.
    hash.addData(&file);
    return hash.result().toHex().toStdString();
}

void measure(const char* name, const std::function<std::string()>& digestOf, int runs)
{
    // Starts far above a real duration, so the first run always replaces it.
    double best = 1e30;
    std::string digest;
    for (int i = 0; i < runs; ++i) {
        // A steady clock is not moved by changes to the system time, which could otherwise make a
        // run look shorter or even negative.
        const auto start = std::chrono::steady_clock::now();
        digest = digestOf();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = seconds < best ? seconds : best;
    }
    std::printf("%s %s %.6f\n", name, digest.c_str(), best);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [runs]\n", argv[0]);
        return 2;
    }
    // Without a second argument each engine runs three times.
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    measure(
        "qt", [&] { return qtDigest(argv[1]); }, runs);
    measure(
        "updater", [&] { return vrek::launcher::fileSha256Hex(QString::fromLocal8Bit(argv[1])).toStdString(); }, runs);
    return 0;
}
