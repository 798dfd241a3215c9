#pragma once
// Helpers for the hostile-release tests: serving a hand-made release over loopback HTTP,
// repacking its bundle with crafted members, and snapshots of folders that must not change.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/prepare/handmade_release.h"

namespace vrek::prepare::testing {

// Every entry below root (links not followed): type, mode bits, size and content digest or
// link target. Entries under the `skip` folders (relative paths) are left out.
std::map<std::string, std::string> snapshotTree(const std::string& root, const std::vector<std::string>& skip = {});

// Rebuilds the release's bundle archive from its source folder plus extra members (see
// tests/support/craft_tar.py: {kind, name[, target]}) and lists its new digest and size.
void repackBundle(const HandmadeRelease& release, const std::vector<std::vector<std::string>>& members);

// Points every asset of the index at `baseUrl` + the asset's path relative to `servedRoot`.
void serveOver(const HandmadeRelease& release, const std::string& servedRoot, const std::string& baseUrl);

// Rewrites the release's index; `edit` gets its newest release.
void editNewestRelease(const HandmadeRelease& release, const std::function<void(nlohmann::json&)>& edit);

// "../" n times.
std::string climb(int levels);

// Paths below root that are devices, FIFOs, sockets or set-user/group-id files.
std::vector<std::string> specialEntries(const std::string& root);

}  // namespace vrek::prepare::testing
