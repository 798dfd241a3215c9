#pragma once
// Downloads: http(s) through curl (resumable), file:// and plain paths copied locally;
// the archive cache in F/cache/downloads.

#include <cstdint>
#include <string>
#include <vector>

#include "prepare/failure.h"

namespace vrek::prepare {

class RunContext;

struct ReleaseAsset {
    std::string name;
    std::string url;
    std::string sha256;      // lower-case hex; may be empty
    std::uint64_t size = 0;  // as listed; for progress only
};

// Base URL (scheme and host) of the release API: the configured one without trailing
// slashes, else "https://api.github.com". URLs on it get the GitHub JSON "Accept" header.
std::string releaseApiBaseUrl(const std::string& configured);

// The local path a file:// URL or plain path names; empty for http:// and https://.
bool isNetworkUrl(const std::string& url);
std::string localSourcePath(const std::string& url);

// "scheme://" other than http, https and file (ftp://, say): refused as a URL, never read
// as a path.
bool hasUnfetchableScheme(const std::string& url);

// Where an index at indexUrl may send a download: anywhere over http or https, and to a
// local path or file:// URL only when the index itself is local (one from the network must
// not copy the player's own files into the game folder).
bool mayFollowFromIndex(const std::string& indexUrl, const std::string& url);

// Seconds without a byte after which curl gives a transfer up (and retries it).
inline constexpr int kDefaultStallSeconds = 30;

// a + b, or the largest value instead of wrapping: listed sizes come from the network.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b);

// The curl argument vector for a network download (program first). URLs are taken
// literally (no "[1-100]" globbing); maxBytes 0 = no size known.
std::vector<std::string> curlArguments(const std::string& program, const std::string& url,
                                       const std::string& destination, bool resume, const std::string& apiBaseUrl,
                                       std::uint64_t maxBytes = 0, int stallSeconds = kDefaultStallSeconds);

// Creates the destination's parent folders. Counts bytes into ctx.bytes_done and
// result.bytes_downloaded and reports progress while it runs. A destination that grows past
// maxBytes (0: no limit) ends the transfer and is deleted; a cancel ends it within a second.
bool downloadFile(RunContext& ctx, const std::string& url, const std::string& destination, bool resume,
                  Failure& failure, std::uint64_t maxBytes = 0);

// Into F/cache/downloads/<name>: reuses a cached file whose SHA-256 matches, else two
// attempts (resume, then from scratch), each checked against asset.sha256. A file that
// still mismatches is removed; a transfer cut short stays for the next run to resume.
bool fetchAsset(RunContext& ctx, const ReleaseAsset& asset, Failure& failure);

}  // namespace vrek::prepare
