#pragma once
// Readers of what a release publishes: the GitHub-shaped release listing (an array of
// release objects, newest first, or one release object) and a SHA256SUMS checksum list
// (an archive's ".sha256" companion is a list of one). The pipeline's index phase and the
// launcher's self-updater both read through these, so each format has one reader.
// Downloaded text may hold anything: neither reader throws, and a field of the wrong type
// counts as absent.

#include <cstdint>
#include <string>
#include <vector>

namespace vrek::prepare {

struct ListedAsset {
    std::string name;
    std::string download_url;  // "browser_download_url"
    std::string api_url;       // "url": the asset's address on the API itself
    std::uint64_t size = 0;    // 0 when not given as a whole number of bytes
    std::string sha256;        // from a "digest" of "sha256:<hex>", else empty
};

struct ListedRelease {
    std::string tag;  // "tag_name"
    bool draft = false;
    bool prerelease = false;
    std::vector<ListedAsset> assets;  // entries that are no objects left out
};

// The releases in listed order; entries that are no objects are left out. False only when
// the text is not JSON (detail says why); JSON of another shape lists no release.
bool readReleaseListing(const std::string& text, std::vector<ListedRelease>& releases, std::string& detail);

struct ChecksumLine {
    std::string sha256;  // the line's first word, as written
    std::string name;    // the rest, trimmed, without the binary-mode '*'; may be empty
};

// Every line that holds a word, in order.
std::vector<ChecksumLine> readChecksumList(const std::string& text);

}  // namespace vrek::prepare
