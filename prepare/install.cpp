/*
 * Fills the game folder from the bundle and the generated files, then writes the record a later
 * run checks to stop early. planPieces lists what belongs in the folder, so installOutputs, which
 * copies it, and installedFilesPresent, which checks it, work from the same list. Copies are
 * staged in cache/install, renamed into place, and followed by korvane.ini and last
 * cache/prepared.json. cacheRecordMatches and recordedSignature read that record back and take an
 * unreadable one as no record. The caller must set inputs.facts and fill ctx.result beforehand,
 * since the paths, the settings and the record are built from them.
 */
#include "prepare/install.h"

#include <filesystem>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "prepare/bundle.h"
#include "prepare/bundle_json.h"
#include "prepare/path_bounds.h"
#include "prepare/path_text.h"
#include "prepare/platform_files.h"
#include "prepare/run_context.h"
#include "prepare/sha256.h"
#include "prepare/tree_copy.h"

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

std::string under(const std::string& folder, const std::string& relative)
{
    // An absolute second part would replace the folder altogether; the callers here pass fixed
    // relative names.
    return utf8FromPath(pathFromUtf8(folder) / relative);
}

// The host-side IOP module source is the engine's own, not the game's.
const char* const kEngineOnlyFile = "hle/iop_host.cpp";

// What the install copies: a tree or a single file, staged before anything old is replaced.
struct Piece {
    fs::path source;  // absent source: the target is left absent
    fs::path target;
    // Still empty at commit time when the source was absent, which is how commitPiece knows there
    // is nothing to rename.
    fs::path staged = {};  // filled once staged
    // False for the game's executable, which is copied, replaced and compared as one file.
    bool tree = true;
};

// An absent source is a success that leaves piece.staged empty. The name is the copy's place
// within staging, so two pieces must not share one.
bool stagePiece(Piece& piece, const fs::path& staging, const char* name, Failure& failure)
{
    std::error_code error;
    const bool present = piece.tree ? fs::is_directory(piece.source, error) : fs::is_regular_file(piece.source, error);
    if (!present)
        return true;
    piece.staged = staging / name;
    if (!piece.tree)
        return copyRegularFile(utf8FromPath(piece.source), utf8FromPath(piece.staged), failure);
    return copyTree(utf8FromPath(piece.source), utf8FromPath(piece.staged), failure);
}

// Renames a staged piece over its target. Only renames are left by now, so a full disk can
// no longer leave half a piece behind.
bool commitPiece(const Piece& piece, Failure& failure)
{
    // A rename cannot replace a folder that still holds files, so an old tree is deleted first; a
    // single file is replaced by the rename itself.
    std::error_code error;
    if (piece.tree)
        fs::remove_all(piece.target, error);
    // A tree with nothing staged ends after the removal above, so files of an earlier title do not
    // linger.
    if (!error && !piece.staged.empty()) {
        fs::create_directories(piece.target.parent_path(), error);
        if (!error)
            fs::rename(piece.staged, piece.target, error);
    }
    // failure.set returns false, so this is true exactly when no step above reported an error.
    return !error || failure.set(diskFullOr(error.message()),
                                 "cannot install " + utf8FromPath(piece.target) + ": " + error.message());
}

bool createFolder(const fs::path& folder, Failure& failure)
{
    // A folder that already exists is no error, so a repeated install passes here.
    std::error_code error;
    fs::create_directories(folder, error);
    return !error ||
           failure.set(diskFullOr(error.message()), "cannot create " + utf8FromPath(folder) + ": " + error.message());
}

// Written beside the target and renamed over it, so a full disk never leaves half a file.
bool writeReplacing(const fs::path& target, const std::string& text, std::string& reason)
{
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    return replaceFileWhole(utf8FromPath(target), text, reason);
}

// The title's files, the prelude and the game's executable, in that order. The executable's
// place comes from BUNDLE.json and must stay inside the game folder.
bool planPieces(const RunContext& ctx, const InstallInputs& inputs, std::vector<Piece>& pieces, std::string& detail)
{
    const BundleFacts& facts = *inputs.facts;
    const fs::path folder = pathFromUtf8(ctx.request.folder);
    const fs::path bundle = pathFromUtf8(ctx.result.bundle_dir);
    // The order matters: installOutputs pairs these entries by index with its staging names.
    pieces = {{bundle / "title" / facts.id, folder / "title"},
              {bundle / "vu1_aot_prelude", folder / "vu1_aot_prelude"}};
    // Joining an absolute elf_dir would drop the prefix, and "../../x" would climb out of the game
    // folder, so the joined path is checked rather than the text.
    const fs::path gameFiles = folder / "game" / facts.elf_dir;
    if (!requireInsideGameFolder(ctx, utf8FromPath(gameFiles), "title.elf_dir", detail))
        return false;
    if (facts.elf_path.empty())
        return true;
    const fs::path target = gameFiles / facts.elf_path;
    if (!requireInsideGameFolder(ctx, utf8FromPath(target), "title.elf_path", detail))
        return false;
    // The empty braces leave staged unset, and false marks a single file. This entry exists only
    // when the bundle names an executable, so the plan has two or three pieces.
    pieces.push_back({pathFromUtf8(inputs.gen_root) / "inputs" / facts.elf_path, target, {}, false});
    return true;
}

// Every file the piece's source holds stands at its target with the same size.
bool matchesSource(const Piece& piece, std::string& missing)
{
    // Mirrors the install: what stagePiece would skip as absent counts as matching here. Files are
    // compared by size and not by content, which spares hashing them.
    std::error_code error;
    const auto sameFile = [&](const fs::path& from, const fs::path& to) {
        return fs::is_regular_file(to, error) && fs::file_size(from, error) == fs::file_size(to, error);
    };
    if (!piece.tree) {
        missing = utf8FromPath(piece.target);
        return !fs::is_regular_file(piece.source, error) || sameFile(piece.source, piece.target);
    }
    if (!fs::is_directory(piece.source, error))
        return true;
    fs::recursive_directory_iterator it(piece.source, fs::directory_options::none, error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        // The path below the source is repeated below the target: <source>/a/b.bin is looked for
        // at <target>/a/b.bin.
        const fs::path relative = it->path().lexically_relative(piece.source);
        const fs::path target = piece.target / relative;
        // Set before the checks, so that on a mismatch it already names the entry at fault; after
        // a match its value means nothing.
        missing = utf8FromPath(target);
        const fs::file_type type = it->symlink_status(error).type();
        // installOutputs deletes this file from the staged title, so its absence from the game
        // folder is expected.
        if (relative == kEngineOnlyFile)
            continue;
        // Folders and links need only be of the same type at the target; a link is looked at as
        // itself, not followed.
        if (type == fs::file_type::regular ? !sameFile(it->path(), target)
                                           : fs::symlink_status(target, error).type() != type)
            return false;
    }
    // A walk that broke off with an error has not seen the whole tree, so it counts as a mismatch.
    return !error;
}

std::string composeRecord(const RunContext& ctx, const InstallInputs& inputs)
{
    const PrepareResult& result = ctx.result;
    // The binary is hashed here from disk, so it must be in its final place by now;
    // cacheRecordMatches later hashes it again and compares.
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
    // The key is left out for an unsigned release, and recordedSignature then reads it back as
    // empty.
    if (!inputs.signed_at.empty())
        record["signed_at"] = inputs.signed_at;
    // Paths are meant to be UTF-8; anything else is replaced rather than thrown on.
    return record.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// The settings after the comment line, in file order.
std::vector<std::pair<std::string, std::string>> iniSettings(const RunContext& ctx, const InstallInputs& inputs)
{
    // Both composeIni and iniIsClean go through this list, so a setting added here is written and
    // checked alike.
    const std::string& folder = ctx.request.folder;
    std::vector<std::pair<std::string, std::string>> settings = {
        {"paths.user_data", under(folder, "cache")},
        {"paths.mc_dir", under(folder, "memcards")},
        {"paths.game_files", under(folder, "game")},
        {"paths.iso", ctx.result.disc_image.empty() ? ctx.request.iso : ctx.result.disc_image},
        {"engine.vu1_aot_prelude", under(folder, "vu1_aot_prelude")},
        {"engine.vu1_aot_compiler", ctx.result.compiler_driver},
        {"engine.vu1_aot_sysroot", ctx.result.sysroot},
    };
    // The flag decides, not the text, so a bundle that names no pack gets no line at all.
    if (inputs.hasVu1AotPack)
        settings.emplace_back("engine.vu1_aot_pack", inputs.vu1_aot_pack);
    return settings;
}

// Every value must stay on its own line: a line break in one would add settings of its own.
bool iniIsClean(const RunContext& ctx, const InstallInputs& inputs, Failure& failure)
{
    // The tag is checked apart because composeIni puts it in the comment line, outside
    // iniSettings. A tag such as "v1", a line break and "paths.iso = x" would end the comment and
    // add a setting.
    if (holdsControlCharacter(ctx.result.release_tag))
        return failure.set(FailureKind::Refused, "korvane.ini: the release tag holds a control character");
    for (const auto& [key, value] : iniSettings(ctx, inputs))
        if (holdsControlCharacter(value))
            return failure.set(FailureKind::Refused, "korvane.ini: " + key + " holds a control character");
    return true;
}

std::string readWhole(const std::string& path)
{
    // The read's result is not looked at: an empty text is not valid JSON, so the callers take it
    // as no record.
    std::string text;
    readTextFile(path, text);
    return text;
}

std::string recordString(const nlohmann::json& record, const char* key)
{
    // A missing key and a value of another type both give an empty string, so a damaged record
    // cannot make the conversion throw.
    const auto found = record.find(key);
    if (found == record.end() || !found->is_string())
        return {};
    return found->get<std::string>();
}

// A game folder copied elsewhere keeps its record, which still names the original's binary:
// only a binary in this very folder may answer for it.
bool standsDirectlyIn(const std::string& folder, const std::string& path)
{
    // The comparison is by text after normalising; links are not resolved. For folder "/g/vrek",
    // "/g/vrek/bin" passes and "/g/vrek/sub/bin" does not.
    const fs::path parent = pathFromUtf8(path).lexically_normal().parent_path();
    fs::path expected = pathFromUtf8(folder).lexically_normal();
    // A trailing slash survives normalising as an empty last name: "/g/vrek/" becomes "/g/vrek"
    // here, to equal the binary's parent.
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
    // ini stays null when the bundle has no such object, which is allowed: the pack is optional.
    inputs.hasVu1AotPack = ini && bundleMember(*ini, "engine.vu1_aot_pack");
    if (!inputs.hasVu1AotPack)
        return true;
    return readBundleString(*ini, "engine.vu1_aot_pack", "ini", inputs.vu1_aot_pack, detail);
}

std::string composeIni(const RunContext& ctx, const InstallInputs& inputs)
{
    std::string text = "# korvane.ini -- written by korvane-prepare (" + ctx.result.release_tag +
                       "); the game and the launcher write here too.\n";
    // Values go out as they are, without quoting or escaping, so installOutputs must run
    // iniIsClean before this text is written.
    for (const auto& [key, value] : iniSettings(ctx, inputs))
        text += key + " = " + value + "\n";
    return text;
}

bool installOutputs(RunContext& ctx, const InstallInputs& inputs, Failure& failure)
{
    const fs::path folder = pathFromUtf8(ctx.request.folder);
    ctx.result.ini_path = under(ctx.request.folder, "korvane.ini");
    // Only builds the text; nothing touches the disk until the values and the plan have been
    // accepted.
    const std::string ini = composeIni(ctx, inputs);
    std::vector<Piece> pieces;
    if (!iniIsClean(ctx, inputs, failure))
        return false;
    // planPieces has already written failure.detail, so only the kind is added.
    if (!planPieces(ctx, inputs, pieces, failure.detail))
        return failure.as(FailureKind::Bundle);

    // Everything is copied aside first: a copy that fails leaves the old install as it was.
    const fs::path staging = folder / "cache" / "install";
    std::error_code error;
    // Leftovers of an interrupted install would otherwise mix with the new copies. Staging lies
    // under the game folder because a rename does not work across file systems.
    fs::remove_all(staging, error);
    const char* const names[] = {"title", "vu1_aot_prelude", "executable"};
    if (!createFolder(staging, failure))
        return false;
    // The plan holds at most three pieces, one for each name; a fourth needs a name too.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!stagePiece(pieces[i], staging, names[i], failure))
            return false;
    // Done while the title is still staged, so the file does not reach the game folder.
    fs::remove(staging / "title" / kEngineOnlyFile, error);
    for (const Piece& piece : pieces)
        if (!commitPiece(piece, failure))
            return false;
    fs::remove_all(staging, error);
    // Made even when no executable was staged, since paths.game_files points into the game folder
    // regardless.
    if (!createFolder(folder / "game" / inputs.facts->elf_dir, failure) ||
        !createFolder(folder / "memcards", failure) || !createFolder(folder / "cache" / "saves", failure))
        return false;

    std::string reason;
    if (!writeReplacing(ctx.result.ini_path, ini, reason))
        return failure.set(diskFullOr(reason), "cannot write korvane.ini: " + reason);
    // Last, so that only a complete install is ever trusted by a later run.
    if (!writeReplacing(folder / "cache" / "prepared.json", composeRecord(ctx, inputs), reason))
        return failure.set(diskFullOr(reason), "cannot write the cache record: " + reason);
    // Cleaning up comes after the record, and an error here does not fail an install that is
    // already complete.
    if (!ctx.request.keep_work && !inputs.obj_dir.empty())
        fs::remove_all(pathFromUtf8(inputs.obj_dir), error);
    return true;
}

bool installedFilesPresent(const RunContext& ctx, const InstallInputs& inputs, std::string& missing)
{
    std::vector<Piece> pieces;
    std::string detail;
    // When the plan itself is refused, `missing` carries the reason instead of a path.
    if (!planPieces(ctx, inputs, pieces, detail)) {
        missing = detail;
        return false;
    }
    for (const Piece& piece : pieces)
        if (!matchesSource(piece, missing))
            return false;
    std::error_code error;
    // ini_path is empty until installOutputs has run in this context; the fallback is the same
    // path it would set.
    missing = ctx.result.ini_path.empty() ? under(ctx.request.folder, "korvane.ini") : ctx.result.ini_path;
    return fs::is_regular_file(pathFromUtf8(missing), error);
}

void recordedSignature(const std::string& gameFolder, std::string& tag, std::string& signedAt)
{
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object, so
    // both results come out empty.
    const nlohmann::json record =
        nlohmann::json::parse(readWhole(under(gameFolder, "cache/prepared.json")), nullptr, false);
    tag = record.is_object() ? recordString(record, "release_tag") : std::string();
    signedAt = record.is_object() ? recordString(record, "signed_at") : std::string();
}

bool cacheRecordMatches(const std::string& gameFolder, const std::string& elfSha256, const std::string& releaseTag,
                        std::string& binaryPath)
{
    // The cheap comparisons come first and hashing the whole binary last. binaryPath is written
    // only on a full match.
    const nlohmann::json record =
        nlohmann::json::parse(readWhole(under(gameFolder, "cache/prepared.json")), nullptr, false);
    if (!record.is_object())
        return false;
    if (recordString(record, "elf_sha256") != elfSha256)
        return false;
    // An empty tag is turned down first, or it would equal a record that names none.
    if (releaseTag.empty() || recordString(record, "release_tag") != releaseTag)
        return false;
    const std::string binary = recordString(record, "binary_path");
    std::error_code error;
    if (binary.empty() || !standsDirectlyIn(gameFolder, binary) || !fs::exists(pathFromUtf8(binary), error))
        return false;
    const std::string hash = sha256File(binary);
    // An empty hash means the binary could not be read; without this test it would equal a record
    // that lacks the hash.
    if (hash.empty() || hash != recordString(record, "binary_sha256"))
        return false;
    binaryPath = binary;
    return true;
}

}  // namespace vrek::prepare
