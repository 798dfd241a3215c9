#include "prepare/unpack.h"

#include "prepare/path_text.h"
#include "prepare/platform_files.h"
#include "prepare/process.h"
#include "prepare/run_context.h"
#include "prepare/tree_check.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

// Each failed attempt is followed by a 20 ms pause, so the pauses add up to at most 200 ms.
constexpr int kRemoveTries = 10;

bool markerMatches(const fs::path& destination, const std::string& expectedSha256)
{
    // The comparison is exact, so even a trailing line break in the marker counts as a mismatch
    // and leads to a fresh unpack.
    std::string marker;
    return readTextFile(utf8FromPath(destination / kUnpackMarker), marker) && marker == expectedSha256;
}

// Empties the folder, then removes it. Its own removal is retried while something (a
// scanner, an indexer) still holds a file inside; other errors are left to tar to meet.
void removeFolder(const fs::path& folder)
{
    std::error_code error;
    // A link in its place goes, never what it points to.
    if (fs::is_symlink(folder, error)) {
        fs::remove(folder, error);
        return;
    }
    // Entries go one by one with their own error code, so one that cannot be removed does not keep
    // the rest in place.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
    for (int attempt = 0; attempt < kRemoveTries; ++attempt) {
        // False without an error means the folder was already gone, which is as good as removing
        // it.
        if (fs::remove(folder, error) || !error)
            return;
        if (error != std::errc::directory_not_empty && error != std::errc::permission_denied)
            return;
        // This may take the folder itself too; the next attempt then finds nothing and returns.
        fs::remove_all(folder, error);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Directory iteration has no fixed order, so the paths are sorted to make the search repeatable.
// Links are skipped, which keeps the search inside the tree and free of loops.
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
    // A trailing slash leaves the filename empty: for "/a/b/" the name comes from the parent path
    // "/a/b", giving "b".
    const fs::path name = folder.filename();
    return name.empty() ? utf8FromPath(folder.parent_path().filename()) : utf8FromPath(name);
}

bool holds(const fs::path& folder, const std::string& relative)
{
    std::error_code error;
    return fs::exists(folder / relative, error);
}

constexpr std::uint64_t kBlockSize = 4096;

// Rounds up to whole blocks: 0 stays 0, 1 and 4096 give 4096, 4097 gives 8192.
std::uint64_t roundedUp(std::uint64_t bytes) { return (bytes + kBlockSize - 1) / kBlockSize * kBlockSize; }

// What tar's verbose listing says about one member: its type letter and its size. GNU tar
// writes "mode owner/group size date time name", bsdtar "mode links owner group size ...".
bool readListingLine(const std::string& line, char& type, std::uint64_t& size)
{
    std::istringstream words(line);
    std::string mode, second, third, fourth, fifth;
    if (!(words >> mode >> second >> third) || mode.size() < 10)
        return false;
    type = mode[0];
    const std::string* sizeWord = &third;
    // The slash in "owner/group" tells the formats apart. In "-rw-r--r-- me/us 5000" the third
    // word is the size; in "-rw-r--r-- 0 me us 5000" it is the fifth.
    if (second.find('/') == std::string::npos) {
        if (!(words >> fourth >> fifth))
            return false;
        sizeWord = &fifth;
    }
    const char* const text = sizeWord->c_str();
    char* end = nullptr;
    size = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0')
        size = 0;  // a device's "major,minor"
    return true;
}

// Lists the archive before anything is unpacked: tar running as root would make device nodes
// and FIFOs, and no option of its own stops it. Sums the members' sizes on the way.
bool checkListing(const std::string& output, const std::string& archive, std::uint64_t& bytes, Failure& failure)
{
    bytes = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        char type = 0;
        std::uint64_t size = 0;
        if (!readListingLine(line, type, size))
            continue;
        const char* kind = type == 'c' || type == 'b' ? "device"
                           : type == 'p'              ? "fifo"
                           : type == 's'              ? "socket"
                                                      : nullptr;
        if (kind)
            return failure.set(FailureKind::Refused, std::string("refused ") + kind + " in " + archive + ": " + line);
        bytes += roundedUp(size) + kBlockSize;
    }
    return true;
}

std::uint64_t treeBytes(const fs::path& folder)
{
    // Counts the way checkListing does, so that the two sums can be compared. A link counts
    // nothing, because removeFolder takes only the link and frees none of its target.
    std::uint64_t bytes = 0;
    std::error_code error;
    if (fs::is_symlink(folder, error))
        return 0;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_regular_file(ignored) && !it->is_symlink(ignored))
            bytes += roundedUp(it->file_size(ignored));
        bytes += kBlockSize;
    }
    return bytes;
}

// Room for the unpacked tree, counting what the old folder frees, before it is removed.
bool roomToUnpack(const fs::path& folder, std::uint64_t needed, const std::string& archive, Failure& failure)
{
    fs::path existing = folder;
    std::error_code error;
    while (!existing.empty() && !fs::exists(existing, error) && existing != existing.parent_path())
        existing = existing.parent_path();
    const fs::space_info space = fs::space(existing.empty() ? pathFromUtf8(".") : existing, error);
    if (error)
        return true;  // nothing known: tar's own write errors will tell
    const std::uint64_t available = space.available + treeBytes(folder);
    if (needed <= available)
        return true;
    return failure.set(FailureKind::DiskFull,
                       "not enough free space to unpack " + utf8FromPath(pathFromUtf8(archive).filename()) +
                           ": needs " + std::to_string(needed) + " bytes, " + std::to_string(available) + " available");
}

bool runTar(RunContext& ctx, std::vector<std::string> arguments, std::string& output, Failure& failure)
{
    const bool ownTar = !ctx.request.tar.empty();
    arguments.insert(arguments.begin(), ownTar ? ctx.request.tar : "tar");
    ctx.log.logCommand(arguments);
    const int code = runCommand(arguments, !ownTar, {}, &output);
    if (code == 0)
        return true;
    return failure.set(diskFullOr(output), "tar exit " + std::to_string(code) + ": " + withoutFinalLineBreaks(output));
}

}  // namespace

bool unpackArchive(RunContext& ctx, const std::string& archive, const std::string& destination,
                   const std::string& expectedSha256, Failure& failure)
{
    const fs::path folder = pathFromUtf8(destination);
    if (markerMatches(folder, expectedSha256)) {
        ctx.log.logLine(lastComponent(folder) + ": already unpacked");
        return true;
    }
    std::string listing;
    std::uint64_t needed = 0;
    if (!runTar(ctx, {"-tvf", archive}, listing, failure) || !checkListing(listing, archive, needed, failure) ||
        !roomToUnpack(folder, needed, archive, failure))
        return false;
    removeFolder(folder);
    std::error_code error;
    fs::create_directories(folder, error);

    // As root tar would restore the archive's owners and set-user-id bits by default.
    std::string output;
    if (!runTar(ctx, {"--no-same-owner", "--no-same-permissions", "-xf", archive, "-C", destination}, output, failure))
        return false;
    if (!checkUnpackedTree(destination, failure.detail)) {
        removeFolder(folder);
        return failure.as(FailureKind::Refused);
    }
    std::string reason;
    if (!replaceFileWhole(utf8FromPath(folder / kUnpackMarker), expectedSha256, reason))
        return failure.set(diskFullOr(reason), "cannot write " + utf8FromPath(folder / kUnpackMarker) + ": " + reason);
    return true;
}

std::string findFolderContaining(const std::string& root, const std::string& relative, int depth)
{
    const fs::path base = pathFromUtf8(root);
    if (holds(base, relative))
        return utf8FromPath(base);
    if (depth <= 0)
        return {};
    // Each child is searched to its full depth before the next: with depth 2, a match in a/x wins
    // over one in b.
    for (const fs::path& child : sortedSubfolders(base)) {
        const std::string found = findFolderContaining(utf8FromPath(child), relative, depth - 1);
        if (!found.empty())
            return found;
    }
    return {};
}

}  // namespace vrek::prepare
