#pragma once
// The write phase: the title's files, the prelude, the game's executable, the folders, the
// settings file korvane.ini and the cache record that lets an unchanged run stop early.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "prepare/failure.h"

namespace vrek::prepare {

class RunContext;
struct BundleFacts;

struct InstallInputs {
    const BundleFacts* facts = nullptr;
    std::string gen_root;         // gen/inputs/<elf_path> is the extracted executable
    std::string obj_dir;          // removed unless the request keeps work files
    std::string bundle_sha256;    // of the archives, as the index listed them
    std::string compiler_sha256;  // empty with a local compiler folder
    std::string signed_at;        // the release signature's time; empty when unsigned
    std::string vu1_aot_pack;     // BUNDLE.json ini "engine.vu1_aot_pack"; see hasVu1AotPack
    bool hasVu1AotPack = false;
};

// Reads BUNDLE.json "ini" into inputs (only "engine.vu1_aot_pack" is used).
bool readIniExtras(const nlohmann::json& bundle, InstallInputs& inputs, std::string& detail);

// The whole settings file: eight lines, a ninth when the bundle names a vu1 AOT pack.
std::string composeIni(const RunContext& ctx, const InstallInputs& inputs);

// All or nothing: the title's files, the prelude and the executable are copied aside first
// and only then renamed into place, so any copy error (a full disk, a refused special file)
// fails the phase with the old install intact. Missing sources leave their targets absent.
// korvane.ini ("cannot write korvane.ini: <reason>") and then the cache record are written
// last, each replaced whole; a value holding a control character is refused (kind Refused).
bool installOutputs(RunContext& ctx, const InstallInputs& inputs, Failure& failure);

// Whether what installOutputs would copy stands in the game folder, with korvane.ini: a
// matching cache record alone does not make a complete game. `missing` names the first
// thing that is not there.
bool installedFilesPresent(const RunContext& ctx, const InstallInputs& inputs, std::string& missing);

// F/cache/prepared.json names this disc's executable and release, and its binary still
// hashes as recorded. binaryPath receives the recorded binary.
bool cacheRecordMatches(const std::string& gameFolder, const std::string& elfSha256, const std::string& releaseTag,
                        std::string& binaryPath);

// The tag and signing time F/cache/prepared.json records; empty when it names none (no game
// yet, or an unsigned release).
void recordedSignature(const std::string& gameFolder, std::string& tag, std::string& signedAt);

}  // namespace vrek::prepare
