// Hashes a file with QCryptographicHash and with the self-updater's fileSha256Hex; prints
// "<engine> <digest> <seconds>" per engine (best of the runs). With "verify", times instead
// the whole check of a signed archive, its digest and its prehashed minisign signature:
// "separate" reads the archive once for each (as the updater did), "one-pass" takes both
// hashes in one read and checks the signature from the hash.
// Usage: bench_update_digest FILE [runs] [verify]
#include "prepare/minisign.h"
#include "update/file_digest.h"

#include <QCryptographicHash>
#include <QFile>

#include <sodium.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace vrek;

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

// A fresh key and its prehashed signature over the file, made here so that the bench needs
// no minisign program.
bool signFile(const QString& path, prepare::MinisignKey& key, prepare::MinisignSignature& signature)
{
    unsigned char secret[crypto_sign_SECRETKEYBYTES];
    if (sodium_init() < 0 || crypto_sign_keypair(key.public_key.data(), secret) != 0)
        return false;
    randombytes_buf(key.key_id.data(), key.key_id.size());
    const vrek::launcher::FileDigests digests = vrek::launcher::fileDigests(path, true);
    if (!digests.prehash)
        return false;
    signature.prehashed = true;
    signature.key_id = key.key_id;
    signature.trusted_comment = "tag:bench signed:2026-01-01T00:00:00Z";
    crypto_sign_detached(signature.signature.data(), nullptr, digests.prehash->data(), digests.prehash->size(), secret);
    std::string global(reinterpret_cast<const char*>(signature.signature.data()), signature.signature.size());
    global += signature.trusted_comment;
    crypto_sign_detached(signature.global_signature.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(global.data()), global.size(), secret);
    return true;
}

int measureVerify(const char* path, int runs)
{
    const QString file = QString::fromLocal8Bit(path);
    prepare::MinisignKey key;
    prepare::MinisignSignature signature;
    if (!signFile(file, key, signature)) {
        std::fprintf(stderr, "cannot sign %s\n", path);
        return 1;
    }
    const auto checked = [](const std::string& digest, bool verified, const std::string& detail) {
        if (!verified)
            std::fprintf(stderr, "signature: %s\n", detail.c_str());
        return verified ? digest : std::string("unverified");
    };
    measure(
        "separate",
        [&] {
            const std::string digest = vrek::launcher::fileSha256Hex(file).toStdString();
            std::string detail;
            return checked(digest, prepare::verifyMinisignFile(key, signature, path, detail), detail);
        },
        runs);
    measure(
        "one-pass",
        [&] {
            const vrek::launcher::FileDigests digests = vrek::launcher::fileDigests(file, true);
            std::string detail;
            const bool verified = digests.prehash &&
                                  prepare::verifyMinisignFile(key, signature, path, detail, nullptr, &*digests.prehash);
            return checked(digests.sha256.toStdString(), verified, detail);
        },
        runs);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [runs] [verify]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    if (argc > 3 && std::strcmp(argv[3], "verify") == 0)
        return measureVerify(argv[1], runs);
    measure(
        "qt", [&] { return qtDigest(argv[1]); }, runs);
    measure(
        "updater", [&] { return vrek::launcher::fileSha256Hex(QString::fromLocal8Bit(argv[1])).toStdString(); }, runs);
    return 0;
}
