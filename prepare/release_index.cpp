#include "prepare/release_index.h"

#include "prepare/path_text.h"
#include "prepare/platform_files.h"
#include "prepare/platform_host.h"
#include "prepare/release_listing.h"
#include "prepare/run_context.h"

#include <filesystem>

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

const ListedRelease* findRelease(const std::vector<ListedRelease>& releases, const std::string& requestedTag)
{
    for (const ListedRelease& release : releases) {
        if (release.draft)
            continue;
        if (requestedTag.empty() ? !release.prerelease : release.tag == requestedTag)
            return &release;
    }
    return nullptr;
}

// The API's own address serves when the listing gives no download address.
ReleaseAsset releaseAsset(const ListedAsset& listed)
{
    ReleaseAsset asset;
    asset.name = listed.name;
    asset.url = listed.download_url.empty() ? listed.api_url : listed.download_url;
    asset.size = listed.size;
    asset.sha256 = listed.sha256;
    return asset;
}

void readAssets(const ListedRelease& release, IndexChoice& choice)
{
    const std::string bundleName = choice.bundle.name;
    const std::string compilerName = choice.compiler.name;
    for (const ListedAsset& listed : release.assets) {
        const ReleaseAsset read = releaseAsset(listed);
        if (read.name == bundleName)
            choice.bundle = read;
        else if (read.name == compilerName)
            choice.compiler = read;
        else if (read.name == "SHA256SUMS")
            choice.sums_url = read.url;
        else if (read.name == "SHA256SUMS.minisig")
            choice.sums_signature_url = read.url;
    }
}

std::string effectivePlatform(const RunContext& ctx)
{
    if (!ctx.result.platform.empty())
        return ctx.result.platform;
    return ctx.request.platform.empty() ? hostPlatform() : ctx.request.platform;
}

// The checksum list, when the index's digests leave a hash missing.
void completeHashes(RunContext& ctx, IndexChoice& choice)
{
    const bool missing =
        choice.bundle.sha256.empty() || (!choice.compiler.url.empty() && choice.compiler.sha256.empty());
    if (!missing || choice.sums_url.empty())
        return;
    const std::string path = utf8FromPath(pathFromUtf8(ctx.downloadsDir()) / ("SHA256SUMS-" + choice.tag));
    Failure ignored;
    std::string sums;
    if (downloadFile(ctx, choice.sums_url, path, false, ignored, kMaxIndexBytes) && readTextFile(path, sums))
        applyChecksumList(sums, choice);
}

// The tag names folders and files under the cache; from a downloaded index it must not be
// able to name anything else.
bool isPlainName(const std::string& tag)
{
    if (tag == "." || tag == "..")
        return false;
    return tag.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

// Both archives named (the compiler unless a local one is used), both with a SHA-256.
bool requireAssets(RunContext& ctx, IndexChoice& choice, std::string& detail)
{
    if (choice.bundle.url.empty()) {
        detail = "release " + choice.tag + " has no " + choice.bundle.name;
        return false;
    }
    if (choice.compiler.url.empty() && ctx.request.compiler_dir.empty()) {
        detail = "release " + choice.tag + " has no " + choice.compiler.name;
        return false;
    }
    completeHashes(ctx, choice);
    if (choice.bundle.sha256.empty()) {
        detail = "no sha256 for " + choice.bundle.name + " (asset digest or SHA256SUMS)";
        return false;
    }
    if (!choice.compiler.url.empty() && choice.compiler.sha256.empty()) {
        detail = "no sha256 for " + choice.compiler.name;
        return false;
    }
    return true;
}

std::string describeChoice(const IndexChoice& choice)
{
    std::string line =
        "release " + choice.tag + ": " + choice.bundle.name + " (" + std::to_string(choice.bundle.size) + " B) ";
    if (choice.compiler.url.empty())
        return line + "compiler: local override";
    return line + choice.compiler.name + " (" + std::to_string(choice.compiler.size) + " B)";
}

}  // namespace

std::string bundleAssetName(const std::string& platform) { return "engine-bundle-" + platform + ".tar.xz"; }

std::string compilerAssetName(const std::string& platform) { return "compiler-" + platform + ".tar.xz"; }

bool chooseRelease(const std::string& indexText, const std::string& requestedTag, const std::string& platform,
                   IndexChoice& choice, std::string& detail)
{
    choice = IndexChoice{};
    std::vector<ListedRelease> releases;
    if (!readReleaseListing(indexText, releases, detail))
        return false;
    const ListedRelease* release = findRelease(releases, requestedTag);
    if (!release) {
        detail = requestedTag.empty() ? "no release in the index" : "release " + requestedTag + " not in the index";
        return false;
    }
    choice.tag = release->tag;
    choice.bundle.name = bundleAssetName(platform);
    choice.compiler.name = compilerAssetName(platform);
    readAssets(*release, choice);
    return true;
}

void applyChecksumList(const std::string& sumsText, IndexChoice& choice)
{
    for (const ChecksumLine& line : readChecksumList(sumsText)) {
        if (line.name.empty())
            continue;
        if (line.name == choice.bundle.name)
            choice.bundle.sha256 = line.sha256;
        else if (line.name == choice.compiler.name)
            choice.compiler.sha256 = line.sha256;
    }
}

bool readReleaseIndex(RunContext& ctx, ReleaseAsset& bundle, ReleaseAsset& compiler, Failure& failure,
                      IndexChoice* chosen)
{
    const std::string indexPath = utf8FromPath(pathFromUtf8(ctx.downloadsDir()) / "releases.json");
    if (!downloadFile(ctx, ctx.request.index_url, indexPath, false, failure, kMaxIndexBytes))
        return false;
    std::string text;
    if (!readTextFile(indexPath, text))
        return failure.set(FailureKind::Other, "cannot read the release index");
    IndexChoice choice;
    if (!chooseRelease(text, ctx.request.release_tag, effectivePlatform(ctx), choice, failure.detail))
        return failure.as(FailureKind::Other);
    if (!isPlainName(choice.tag))
        return failure.set(FailureKind::Other, "release tag " + choice.tag + " is not a plain name");
    ctx.result.release_tag = choice.tag;
    if (!requireAssets(ctx, choice, failure.detail))
        return failure.as(FailureKind::Other);
    ctx.log.logLine(describeChoice(choice));
    bundle = choice.bundle;
    compiler = choice.compiler;
    if (chosen)
        *chosen = choice;
    return true;
}

}  // namespace vrek::prepare
