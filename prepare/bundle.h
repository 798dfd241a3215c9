#pragma once
// The facts BUNDLE.json gives about the title, read once the bundle is unpacked.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace vrek::prepare {

struct BundleFacts {
    std::string platform;
    std::string build_id;
    std::string vu1_aot_abi_key;
    std::string id;                    // title/<id> in the bundle
    std::string binary_name = "game";  // F/<binary_name>
    std::string elf_sha256;            // pinned hash of the extracted executable
    std::string elf_path;              // relative to gen/inputs and to F/game/<elf_dir>
    std::string elf_dir = "game";
};

// True when `relative`, joined to a folder, names something inside that folder: not
// absolute, no root or drive, and no ".." that climbs above it.
bool staysInside(const std::string& relative);

// Reads the top-level facts and "title". The title's names become paths the pipeline writes
// to, and the bundle is downloaded input, so one that would leave the game folder is refused.
bool readBundleFacts(const nlohmann::json& bundle, BundleFacts& facts, std::string& detail);

}  // namespace vrek::prepare
