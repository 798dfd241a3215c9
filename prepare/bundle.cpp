/*
 * Turns the parsed bundle into BundleFacts and refuses title names that would land in the wrong
 * place. readBundleFacts first fills the fields through the type-checking readers, then puts the
 * title's names through the path checks. The first step that fails sets detail and ends the work,
 * so facts may be partly filled after a failure.
 */
#include "prepare/bundle.h"

#include <filesystem>

#include "prepare/bundle_json.h"
#include "prepare/path_text.h"

namespace vrek::prepare {

namespace {

// The normal form decides what counts as empty: "a/.." becomes ".", which is accepted for elf_dir
// but refused for binary_name, since that has to name a file.
bool checkInside(const std::string& value, const char* key, bool mayBeEmpty, std::string& detail)
{
    const std::filesystem::path normal = pathFromUtf8(value).lexically_normal();
    const bool empty = normal.empty() || normal == ".";
    if (!staysInside(value) || (empty && !mayBeEmpty)) {
        detail = std::string("BUNDLE.json: title.") + key + " leaves the game folder: " + value;
        return false;
    }
    return true;
}

// The install writes these itself: a binary there would be overwritten by them, or they by it.
bool namesAnInstalledFile(const std::string& binaryName, std::string& detail)
{
    static const char* const files[] = {"korvane.ini", "prepared.json", "cache/prepared.json"};
    static const char* const folders[] = {"title", "vu1_aot_prelude"};
    // Normalising first lets "cache/./prepared.json" match its entry, and generic_string separates
    // with "/" on every platform, which the comparisons below rely on.
    std::string name = pathFromUtf8(binaryName).lexically_normal().generic_string();
    // Names compare without regard to case on Windows and macOS.
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // Without a "/" find gives npos and substr keeps the whole name, so "title" and "title/x" are
    // both caught.
    const std::string first = name.substr(0, name.find('/'));
    bool reserved = false;
    for (const char* file : files)
        reserved = reserved || name == file;
    for (const char* folder : folders)
        reserved = reserved || first == folder;
    if (reserved)
        detail = "BUNDLE.json: title.binary_name names a file the install writes: " + binaryName;
    return reserved;
}

}  // namespace

bool staysInside(const std::string& relative)
{
    const std::filesystem::path path = pathFromUtf8(relative);
    // On Windows "C:x" has a root name and "\x" a root directory, yet neither is absolute, so each
    // is asked for separately.
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory())
        return false;
    // Counts the folders below the start without looking at the disk: "a/../b" goes 1, 0, 1 and
    // passes, "a/../../b" goes 1, 0, -1 and fails.
    int depth = 0;
    for (const std::filesystem::path& part : path) {
        if (part == "..") {
            if (--depth < 0)
                return false;
        } else if (part != "." && !part.empty()) {
            ++depth;
        }
    }
    return true;
}

bool readBundleFacts(const nlohmann::json& bundle, BundleFacts& facts, std::string& detail)
{
    facts = BundleFacts{};
    const nlohmann::json* title = nullptr;
    if (!readBundleString(bundle, "platform", "", facts.platform, detail) ||
        !readBundleString(bundle, "build_id", "", facts.build_id, detail) ||
        !readBundleString(bundle, "vu1_aot_abi_key", "", facts.vu1_aot_abi_key, detail) ||
        !readBundleObject(bundle, "title", "", title, detail))
        return false;
    // A bundle without a title is accepted, and the defaults of BundleFacts stand.
    if (!title)
        return true;
    if (!readBundleString(*title, "id", "title", facts.id, detail) ||
        !readBundleString(*title, "binary_name", "title", facts.binary_name, detail, "game") ||
        !readBundleString(*title, "elf_sha256", "title", facts.elf_sha256, detail) ||
        !readBundleString(*title, "elf_path", "title", facts.elf_path, detail) ||
        !readBundleString(*title, "elf_dir", "title", facts.elf_dir, detail, "game"))
        return false;
    // A binary_name written as "" does not get the "game" fallback, which is for absent or null
    // only, so it fails here.
    return checkInside(facts.id, "id", true, detail) && checkInside(facts.binary_name, "binary_name", false, detail) &&
           !namesAnInstalledFile(facts.binary_name, detail) && checkInside(facts.elf_path, "elf_path", true, detail) &&
           checkInside(facts.elf_dir, "elf_dir", true, detail);
}

}  // namespace vrek::prepare
