#include "prepare/install.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "prepare/bundle.h"
#include "prepare/bundle_json.h"
#include "prepare/platform_files.h"
#include "prepare/run_context.h"
#include "prepare/sha256.h"

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

std::string under(const std::string& folder, const std::string& relative)
{
    return (fs::path(folder) / relative).string();
}

// Replaces `from`'s copy at `to` wholesale; a missing source leaves nothing there.
void replaceTree(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::remove_all(to, error);
    if (!fs::is_directory(from, error))
        return;
    fs::copy(from, to, fs::copy_options::recursive, error);
}

void copyExecutable(const InstallInputs& inputs, const std::string& gameFolder)
{
    const BundleFacts& facts = *inputs.facts;
    const fs::path target = fs::path(gameFolder) / "game" / facts.elf_dir / facts.elf_path;
    const fs::path source = fs::path(inputs.gen_root) / "inputs" / facts.elf_path;
    std::error_code error;
    fs::create_directories(fs::path(gameFolder) / "game" / facts.elf_dir, error);
    if (facts.elf_path.empty() || !fs::is_regular_file(source, error))
        return;
    fs::create_directories(target.parent_path(), error);
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
}

// Written beside the target and renamed over it, so a full disk never leaves half a file.
bool writeReplacing(const fs::path& target, const std::string& text)
{
    fs::path temporary = target;
    temporary += ".tmp";
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (!writeTextFile(temporary.string(), text)) {
        fs::remove(temporary, error);
        return false;
    }
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

std::string composeRecord(const RunContext& ctx, const InstallInputs& inputs)
{
    const PrepareResult& result = ctx.result;
    nlohmann::json record = {
        {"binary_path", result.binary_path},
        {"binary_sha256", sha256File(result.binary_path)},
        {"build_id", result.build_id},
        {"bytes_downloaded", result.bytes_downloaded},
        {"bundle_sha256", inputs.bundle_sha256},
        {"compiler_driver", result.compiler_driver},
        {"compiler_sha256", inputs.compiler_sha256},
        {"elf_sha256", result.elf_sha256},
        {"platform", result.platform},
        {"release_tag", result.release_tag},
        {"schema", 1},
        {"vu1_aot_abi_key", result.vu1_aot_abi_key},
    };
    // Paths are meant to be UTF-8; anything else is replaced rather than thrown on.
    return record.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string readWhole(const std::string& path)
{
    std::string text;
    readTextFile(path, text);
    return text;
}

std::string recordString(const nlohmann::json& record, const char* key)
{
    const auto found = record.find(key);
    if (found == record.end() || !found->is_string())
        return {};
    return found->get<std::string>();
}

// A game folder copied elsewhere keeps its record, which still names the original's binary:
// only a binary in this very folder may answer for it.
bool standsDirectlyIn(const std::string& folder, const std::string& path)
{
    const fs::path parent = fs::path(path).lexically_normal().parent_path();
    fs::path expected = fs::path(folder).lexically_normal();
    if (!expected.has_filename())
        expected = expected.parent_path();
    return parent == expected;
}

}  // namespace

bool readIniExtras(const nlohmann::json& bundle, InstallInputs& inputs, std::string& detail)
{
    const nlohmann::json* ini = nullptr;
    if (!readBundleObject(bundle, "ini", "", ini, detail))
        return false;
    inputs.hasVu1AotPack = ini && bundleMember(*ini, "engine.vu1_aot_pack");
    if (!inputs.hasVu1AotPack)
        return true;
    return readBundleString(*ini, "engine.vu1_aot_pack", "ini", inputs.vu1_aot_pack, detail);
}

std::string composeIni(const RunContext& ctx, const InstallInputs& inputs)
{
    const std::string& folder = ctx.request.folder;
    std::string text = "# korvane.ini -- written by korvane-prepare (" + ctx.result.release_tag +
                       "); the game and the launcher write here too.\n";
    text += "paths.user_data = " + under(folder, "cache") + "\n";
    text += "paths.mc_dir = " + under(folder, "memcards") + "\n";
    text += "paths.game_files = " + under(folder, "game") + "\n";
    text += "paths.iso = " + ctx.request.iso + "\n";
    text += "engine.vu1_aot_prelude = " + under(folder, "vu1_aot_prelude") + "\n";
    text += "engine.vu1_aot_compiler = " + ctx.result.compiler_driver + "\n";
    text += "engine.vu1_aot_sysroot = " + ctx.result.sysroot + "\n";
    if (inputs.hasVu1AotPack)
        text += "engine.vu1_aot_pack = " + inputs.vu1_aot_pack + "\n";
    return text;
}

bool installOutputs(RunContext& ctx, const InstallInputs& inputs, std::string& detail)
{
    const std::string& folder = ctx.request.folder;
    const fs::path bundle(ctx.result.bundle_dir);
    std::error_code error;

    replaceTree(bundle / "title" / inputs.facts->id, fs::path(folder) / "title");
    // The host-side IOP module source is the engine's own, not the game's.
    fs::remove(fs::path(folder) / "title" / "hle" / "iop_host.cpp", error);
    replaceTree(bundle / "vu1_aot_prelude", fs::path(folder) / "vu1_aot_prelude");
    copyExecutable(inputs, folder);
    fs::create_directories(fs::path(folder) / "memcards", error);
    fs::create_directories(fs::path(folder) / "cache" / "saves", error);

    ctx.result.ini_path = under(folder, "korvane.ini");
    if (!writeReplacing(ctx.result.ini_path, composeIni(ctx, inputs))) {
        detail = "cannot write korvane.ini";
        return false;
    }
    writeReplacing(fs::path(folder) / "cache" / "prepared.json", composeRecord(ctx, inputs));
    if (!ctx.request.keep_work && !inputs.obj_dir.empty())
        fs::remove_all(inputs.obj_dir, error);
    return true;
}

bool cacheRecordMatches(const std::string& gameFolder, const std::string& elfSha256,
                        const std::string& releaseTag, std::string& binaryPath)
{
    const nlohmann::json record =
        nlohmann::json::parse(readWhole(under(gameFolder, "cache/prepared.json")), nullptr, false);
    if (!record.is_object())
        return false;
    if (recordString(record, "elf_sha256") != elfSha256)
        return false;
    if (releaseTag.empty() || recordString(record, "release_tag") != releaseTag)
        return false;
    const std::string binary = recordString(record, "binary_path");
    std::error_code error;
    if (binary.empty() || !standsDirectlyIn(gameFolder, binary) || !fs::exists(binary, error))
        return false;
    const std::string hash = sha256File(binary);
    if (hash.empty() || hash != recordString(record, "binary_sha256"))
        return false;
    binaryPath = binary;
    return true;
}

}  // namespace vrek::prepare
