#pragma once
// The release index (a GitHub-shaped releases list, or one release object): which release
// to use and the two archives it offers for the effective platform, with their SHA-256.

#include "prepare/download.h"

#include <cstdint>
#include <string>

namespace vrek::prepare {

class RunContext;

std::string bundleAssetName(const std::string& platform);    // engine-bundle-<P>.tar.xz
std::string compilerAssetName(const std::string& platform);  // compiler-<P>.tar.xz

// The largest release index (and checksum list) accepted: a real one is a few kilobytes.
inline constexpr std::uint64_t kMaxIndexBytes = 16u << 20;

// What the index offers, before the checksum list is consulted.
struct IndexChoice {
    std::string tag;
    ReleaseAsset bundle;
    ReleaseAsset compiler;
    std::string sums_url;            // the "SHA256SUMS" asset, empty when none
    std::string sums_signature_url;  // its "SHA256SUMS.minisig", empty when none
};

// Pure reading of the index text. Never throws, whatever the JSON holds. A name the
// pipeline uses (an archive, SHA256SUMS, its signature) listed twice is refused.
bool chooseRelease(const std::string& indexText, const std::string& requestedTag, const std::string& platform,
                   IndexChoice& choice, std::string& detail);

// The two assets' hashes as a SHA256SUMS text lists them, taken in lower case. A hash the
// choice already holds must agree; a name listed twice is refused. The detail names the asset.
bool applyChecksumList(const std::string& sumsText, IndexChoice& choice, std::string& detail);

// Hex digests compared without regard to case, as the self-updater compares them.
bool sameDigest(const std::string& a, const std::string& b);

// The index phase: downloads the index to F/cache/downloads/releases.json (and the
// checksum list when needed), chooses, sets result.release_tag and logs the choice.
// chosen, when given, receives the whole choice (the checksum list's URLs too).
bool readReleaseIndex(RunContext& ctx, ReleaseAsset& bundle, ReleaseAsset& compiler, Failure& failure,
                      IndexChoice* chosen = nullptr);

}  // namespace vrek::prepare
