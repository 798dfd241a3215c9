#pragma once
// Pinned-hash manifests: the generated files must hash exactly as the bundle lists them.

#include <string>
#include <vector>

namespace vrek::prepare {

class RunContext;

struct ManifestRow {
    std::string sha256;  // as written: compared as text
    std::string path;    // relative to the manifest's root folder
};

// Lines "hash path" (a leading "*" of the path dropped); empty, "#" and malformed lines
// (a hash field not exactly 64 characters, no path) are skipped.
std::vector<ManifestRow> parseManifest(const std::string& text);

// Every row's file under root must hash as pinned; stops at the first difference.
bool checkManifest(RunContext& ctx, const std::string& manifestPath, const std::string& root, std::string& detail);

}  // namespace vrek::prepare
