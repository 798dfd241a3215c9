#include "prepare/unpack.h"

#include "prepare/platform_files.h"
#include "prepare/process.h"
#include "prepare/run_context.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

constexpr int kRemoveTries = 10;

bool markerMatches(const fs::path& destination, const std::string& expectedSha256)
{
    std::string marker;
    return readTextFile((destination / kUnpackMarker).string(), marker) &&
           marker == expectedSha256;
}

// Empties the folder, then removes it. Its own removal is retried while something (a
// scanner, an indexer) still holds a file inside; other errors are left to tar to meet.
void removeFolder(const fs::path& folder)
{
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
    for (int attempt = 0; attempt < kRemoveTries; ++attempt) {
        if (fs::remove(folder, error) || !error)
            return;
        if (error != std::errc::directory_not_empty && error != std::errc::permission_denied)
            return;
        fs::remove_all(folder, error);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::vector<fs::path> sortedSubfolders(const fs::path& folder)
{
    std::vector<fs::path> folders;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            folders.push_back(it->path());
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::string lastComponent(const fs::path& folder)
{
    const fs::path name = folder.filename();
    return name.empty() ? folder.parent_path().filename().string() : name.string();
}

bool holds(const fs::path& folder, const std::string& relative)
{
    std::error_code error;
    return fs::exists(folder / relative, error);
}

} // namespace

bool unpackArchive(RunContext& ctx, const std::string& archive, const std::string& destination,
                   const std::string& expectedSha256, std::string& detail)
{
    const fs::path folder(destination);
    if (markerMatches(folder, expectedSha256)) {
        ctx.log.logLine(lastComponent(folder) + ": already unpacked");
        return true;
    }
    removeFolder(folder);
    std::error_code error;
    fs::create_directories(folder, error);

    const bool ownTar = !ctx.request.tar.empty();
    const std::vector<std::string> argv = {ownTar ? ctx.request.tar : "tar", "-xf", archive,
                                           "-C", destination};
    ctx.log.logCommand(argv);
    std::string output;
    const int code = runCommand(argv, !ownTar, {}, &output);
    if (code != 0) {
        detail = "tar exit " + std::to_string(code) + ": " + withoutFinalLineBreaks(output);
        return false;
    }
    writeTextFile((folder / kUnpackMarker).string(), expectedSha256);
    return true;
}

std::string findFolderContaining(const std::string& root, const std::string& relative, int depth)
{
    const fs::path base(root);
    if (holds(base, relative))
        return base.string();
    if (depth <= 0)
        return {};
    for (const fs::path& child : sortedSubfolders(base)) {
        const std::string found = findFolderContaining(child.string(), relative, depth - 1);
        if (!found.empty())
            return found;
    }
    return {};
}

} // namespace vrek::prepare
