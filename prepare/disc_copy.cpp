#include "prepare/disc_copy.h"

#include "discimage/disc_image.h"
#include "discimage/iso_copy.h"
#include "discimage/iso_root.h"
#include "prepare/path_text.h"
#include "prepare/player_text.h"
#include "prepare/run_context.h"
#include "prepare/sha256.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCopying = VREK_PLAYER_TEXT("Pipeline", "Copying your disc");

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool isDigest(const std::string& text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The boot file's digest on `image`; empty with the reason when it cannot be read.
std::string bootDigest(const discimage::DiscImage& image, const std::string& bootFile, std::string& error)
{
    discimage::RootFile file;
    if (!discimage::findRootFile(image, bootFile, file, error))
        return {};
    Sha256 hash;
    if (!discimage::readRootFile(
            image, file, [&](const char* data, std::size_t size) { hash.update(data, size); }, error))
        return {};
    return hash.finish();
}

bool copyHoldsBoot(const std::string& path, const std::string& bootFile, const std::string& digest, std::string& error)
{
    const std::unique_ptr<discimage::DiscImage> copy = discimage::openDiscImage(path, error);
    if (!copy)
        return false;
    const std::string found = bootDigest(*copy, bootFile, error);
    if (found.empty())
        return false;
    if (found == digest)
        return true;
    error = bootFile + " of the copy hashes " + found + ", not " + digest;
    return false;
}

class CopyProgress final : public discimage::CopyListener {
public:
    explicit CopyProgress(RunContext& ctx) : ctx_(ctx) {}

    bool copied(std::uint64_t done, std::uint64_t total) override
    {
        if (ctx_.isCancelled())
            return false;
        // A step per percent: a large disc would otherwise send thousands of calls.
        const int percent = total ? int(done * 100 / total) : 100;
        if (percent != last_) {
            last_ = percent;
            ctx_.reportProgress(ctx_.workFraction(percent / 100.0), -1, kCopying);
        }
        return true;
    }

private:
    RunContext& ctx_;
    int last_ = -1;
};

// Room for `needed` bytes where `target` goes, counting what an old copy there frees.
bool roomForCopy(const fs::path& target, std::uint64_t needed, Failure& failure)
{
    std::error_code error;
    const fs::space_info space = fs::space(target.parent_path(), error);
    if (error)
        return true;  // nothing known: the copy's own write errors will tell
    std::uint64_t available = space.available;
    const std::uintmax_t old = fs::file_size(target, error);
    if (!error)
        available += old;
    if (needed <= available)
        return true;
    return failure.set(FailureKind::DiskFull, "not enough free space for the disc copy: needs " +
                                                  std::to_string(needed) + " bytes, " + std::to_string(available) +
                                                  " available");
}

}  // namespace

bool engineReadsContainer(const std::string& format, const std::vector<std::string>& extensions)
{
    const std::string wanted = "." + lower(format);
    if (extensions.empty())
        return wanted == ".iso";
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const std::string& extension) { return lower(extension) == wanted; });
}

std::string discCopyPath(const std::string& gameFolder, const std::string& bootSha256)
{
    return utf8FromPath(pathFromUtf8(gameFolder) / "cache" / "disc" / (bootSha256 + ".iso"));
}

bool gameDiscImage(RunContext& ctx, std::string& image, Failure& failure)
{
    const PrepareRequest& request = ctx.request;
    std::string error;
    const std::unique_ptr<discimage::DiscImage> source = discimage::openDiscImage(request.iso, error);
    // What the reader cannot open goes on as it is: the bundle's extractor judges it, as it
    // judges every image.
    if (!source || engineReadsContainer(source->format(), request.disc_extensions)) {
        image = request.iso;
        return true;
    }
    if (request.boot_file.empty())
        return failure.set(FailureKind::Other,
                           "no boot file named: a copy of the " + source->format() + " image could not be checked");
    std::string digest = lower(request.boot_sha256);
    if (digest.empty()) {
        digest = bootDigest(*source, request.boot_file, error);
        if (digest.empty())
            return failure.set(FailureKind::Other, "cannot read " + request.boot_file + ": " + error);
    }
    // It names a file in the game folder.
    if (!isDigest(digest))
        return failure.set(FailureKind::Other, "boot file digest is not 64 hex digits: " + digest);

    image = discCopyPath(request.folder, digest);
    const fs::path target = pathFromUtf8(image);
    std::error_code fsError;
    if (fs::is_regular_file(target, fsError) && copyHoldsBoot(image, request.boot_file, digest, error)) {
        ctx.log.logLine("disc copy " + image + " is there already");
        return true;
    }
    fs::create_directories(target.parent_path(), fsError);
    if (fsError)
        return failure.set(FailureKind::CannotPlace,
                           "cannot create " + utf8FromPath(target.parent_path()) + ": " + fsError.message());
    if (!roomForCopy(target, source->byteSize(), failure))
        return false;

    // Made beside its place and moved there once checked: a copy cut short by a crash must
    // never pass for a whole one.
    const std::string partial = image + ".part";
    ctx.log.logLine("copying the " + source->format() + " image " + request.iso + " to " + image);
    ctx.reportProgress(ctx.workFraction(), -1, kCopying);
    CopyProgress progress(ctx);
    if (!discimage::copyToIso(*source, partial, 0, &progress, error)) {
        // The copy removes what it wrote, so the room it ran out of is free again: a copy
        // that no longer fits is the sign.
        const fs::space_info space = fs::space(target.parent_path(), fsError);
        const bool full = !ctx.isCancelled() && !fsError && space.available < source->byteSize();
        return failure.set(full ? FailureKind::DiskFull : FailureKind::Other, "disc copy: " + error);
    }
    if (!copyHoldsBoot(partial, request.boot_file, digest, error)) {
        fs::remove(pathFromUtf8(partial), fsError);
        return failure.set(FailureKind::Other, "disc copy does not verify: " + error);
    }
    fs::rename(pathFromUtf8(partial), target, fsError);
    if (fsError) {
        fs::remove(pathFromUtf8(partial), fsError);
        return failure.set(FailureKind::CannotPlace, "cannot move the disc copy to " + image);
    }
    return true;
}

}  // namespace vrek::prepare
