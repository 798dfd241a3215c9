/*
 * Reworks a release made by makeHandmadeRelease and turns folder trees into values that can be
 * compared. Changes to the index go through editNewestRelease, which reads releases.json, edits it
 * and writes it back, so successive calls build on each other. The tree walks use lstat and do not
 * descend into links, so a link is judged as itself and not by its target.
 */
#include "tests/prepare/hostile_support.h"

#include <cstdlib>
#include <stdexcept>

#include <sys/stat.h>

#include "prepare/platform_host.h"
#include "prepare/sha256.h"
#include "tests/prepare/scratch_folder.h"

namespace vrek::prepare::testing {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// st_mode holds the file type and the permission bits in one decimal number: a 6-byte file with
// mode 0644 gives "33188 6 " and its hash. Owner and times are not recorded, so a mere change of
// time goes unnoticed.
std::string describe(const fs::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return "?";
    std::string text = std::to_string(info.st_mode) + " " + std::to_string(info.st_size);
    if (S_ISLNK(info.st_mode))
        text += " -> " + fs::read_symlink(path).string();
    else if (S_ISREG(info.st_mode))
        text += " " + sha256File(path.string());
    return text;
}

}  // namespace

std::map<std::string, std::string> snapshotTree(const std::string& root, const std::vector<std::string>& skip)
{
    std::map<std::string, std::string> entries;
    // The iterator does not yield the root, so it is added by hand to catch a change of its mode.
    entries["."] = describe(root);
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = it->path().lexically_relative(root).string();
        bool skipped = false;
        // The added slash keeps the skipped folder rows/1 from also hiding rows/10.
        for (const std::string& folder : skip)
            skipped = skipped || relative == folder || relative.rfind(folder + "/", 0) == 0;
        if (skipped) {
            // is_directory() follows links, but the iterator does not enter them, so there is a
            // descent to cancel only for real folders.
            if (it->is_directory() && !it->is_symlink())
                it.disable_recursion_pending();
            continue;
        }
        entries[relative] = describe(it->path());
    }
    return entries;
}

void repackBundle(const HandmadeRelease& release, const std::vector<std::vector<std::string>>& members)
{
    const std::string archive = release.root + "/release/engine-bundle-" + release.platform + ".tar.xz";
    std::string command = "python3 " VREK_SOURCE_DIR "/tests/support/craft_tar.py " + quoted(archive) + " " +
                          quoted(release.root + "/src/bundle") + " korv";
    for (const std::vector<std::string>& member : members) {
        command += " --member";
        for (const std::string& word : member)
            command += " " + quoted(word);
    }
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("cannot craft " + archive);
    // The index still describes the archive as first packed. Size and digest must be taken after
    // the rebuild, or they would not match the crafted file.
    editNewestRelease(release, [&](json& newest) {
        json& asset = newest["assets"][0];
        asset["size"] = fs::file_size(archive);
        asset["digest"] = "sha256:" + sha256File(archive);
    });
}

void serveOver(const HandmadeRelease& release, const std::string& servedRoot, const std::string& baseUrl)
{
    editNewestRelease(release, [&](json& newest) {
        for (json& asset : newest["assets"]) {
            const std::string path = asset["browser_download_url"].get<std::string>().substr(7);
            asset["browser_download_url"] = baseUrl + fs::path(path).lexically_relative(servedRoot).string();
        }
    });
}

// The file is written after edit returns, so a nested call for the same release from inside edit
// would lose its change.
void editNewestRelease(const HandmadeRelease& release, const std::function<void(json&)>& edit)
{
    const std::string path = release.root + "/release/releases.json";
    json index = json::parse(readFile(path));
    edit(index[0]);
    writeFile(path, index.dump());
}

std::string climb(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "../";
    return text;
}

std::vector<std::string> specialEntries(const std::string& root)
{
    std::vector<std::string> found;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0)
            continue;
        // The mode bits are tested for folders too, so a set-group-id folder is reported like a
        // file.
        const bool special = S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode) ||
                             S_ISSOCK(info.st_mode) || (info.st_mode & (S_ISUID | S_ISGID));
        if (special && !S_ISLNK(info.st_mode))
            found.push_back(it->path().string());
    }
    return found;
}

}  // namespace vrek::prepare::testing
