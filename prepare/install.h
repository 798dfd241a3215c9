#pragma once
// The write phase: the title's files, the prelude, the game's executable, the folders, the
// settings file korvane.ini and the cache record that lets an unchanged run stop early.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace vrek::prepare {

class RunContext;
struct BundleFacts;

struct InstallInputs {
    const BundleFacts* facts = nullptr;
    std::string gen_root;         // gen/inputs/<elf_path> is the extracted executable
    std::string obj_dir;          // removed unless the request keeps work files
    std::string bundle_sha256;    // of the archives, as the index listed them
    std::string compiler_sha256;  // empty with a local compiler folder
    std::string vu1_aot_pack;     // BUNDLE.json ini "engine.vu1_aot_pack"; see hasVu1AotPack
    bool hasVu1AotPack = false;
};

// Reads BUNDLE.json "ini" into inputs (only "engine.vu1_aot_pack" is used).
bool readIniExtras(const nlohmann::json& bundle, InstallInputs& inputs, std::string& detail);

// The whole settings file: eight lines, a ninth when the bundle names a vu1 AOT pack.
std::string composeIni(const RunContext& ctx, const InstallInputs& inputs);

// Only a settings file that cannot be written fails ("cannot write korvane.ini"); every
// other file-system error leaves its target absent.
bool installOutputs(RunContext& ctx, const InstallInputs& inputs, std::string& detail);

// F/cache/prepared.json names this disc's executable and release, and its binary still
// hashes as recorded. binaryPath receives the recorded binary.
bool cacheRecordMatches(const std::string& gameFolder, const std::string& elfSha256,
                        const std::string& releaseTag, std::string& binaryPath);

}  // namespace vrek::prepare
