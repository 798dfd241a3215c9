/*
 * Turns the downloaded release index into the two archives a run will fetch. readReleaseIndex
 * fetches and reads the text, chooseRelease picks a release and sorts its assets into an
 * IndexChoice, and the tag, the URLs and the digests are then checked in that order. The helpers
 * fill that one choice in place and report a refusal as false with a reason in detail. The
 * caller's bundle, compiler and chosen are written only after the checks have passed, while
 * ctx.result.release_tag is set earlier, as soon as the tag is accepted.
 */
#include "prepare/release_index.h"

#include "prepare/path_bounds.h"
#include "prepare/path_text.h"
#include "prepare/platform_files.h"
#include "prepare/platform_host.h"
#include "prepare/prepare_log.h"
#include "prepare/release_listing.h"
#include "prepare/run_context.h"

#include <cctype>
#include <filesystem>
#include <set>

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

// The first match in listed order wins. Given v3 (prerelease), v2 and v1, an empty request yields
// v2, while asking for "v3" yields v3: a prerelease is reached only by its exact tag, and a draft
// not even then. The pointer refers into releases, so the vector must outlive it unchanged.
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

// A name the pipeline uses must be listed once: with two, which one counts would be the
// listing's order, not what the publisher meant.
bool readAssets(const ListedRelease& release, IndexChoice& choice, std::string& detail)
{
    const std::string bundleName = choice.bundle.name;
    const std::string compilerName = choice.compiler.name;
    std::set<std::string> seen;
    for (const ListedAsset& listed : release.assets) {
        const ReleaseAsset read = releaseAsset(listed);
        // Matching is by exact name, so the caller must have put both archive names into the
        // choice beforehand. Assigning the whole asset keeps that name, since it has just compared
        // equal.
        if (read.name == bundleName)
            choice.bundle = read;
        else if (read.name == compilerName)
            choice.compiler = read;
        else if (read.name == "SHA256SUMS")
            choice.sums_url = read.url;
        else if (read.name == "SHA256SUMS.minisig")
            choice.sums_signature_url = read.url;
        else
            continue;
        // Only the four names handled above get this far; other assets may repeat freely. By now
        // the second entry has overwritten the first, so a choice that comes back with false must
        // not be used.
        if (!seen.insert(read.name).second) {
            detail = "release " + release.tag + " lists " + read.name + " twice";
            return false;
        }
    }
    return true;
}

std::string lowerCase(std::string text)
{
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative, hence the cast through unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A digest the index gave must agree with the list's; the list's fills one it did not give.
bool takeListedDigest(const std::string& listed, ReleaseAsset& asset, std::string& detail)
{
    if (!asset.sha256.empty() && !sameDigest(asset.sha256, listed)) {
        detail = "the index's sha256 of " + asset.name + " disagrees with SHA256SUMS";
        return false;
    }
    // Stored in lower case whichever side supplied it: an index digest starting "AB" and a listed
    // one starting "ab" agree, and "ab" is kept.
    asset.sha256 = lowerCase(listed);
    return true;
}

// A platform already settled in the result wins, then the one requested, then the host's own.
std::string effectivePlatform(const RunContext& ctx)
{
    if (!ctx.result.platform.empty())
        return ctx.result.platform;
    return ctx.request.platform.empty() ? hostPlatform() : ctx.request.platform;
}

// The checksum list, when the index's digests leave a hash missing. A list that cannot be
// fetched or read leaves the hash missing, which the caller reports.
bool completeHashes(RunContext& ctx, IndexChoice& choice, std::string& detail)
{
    // A compiler without a URL does not count as missing its hash, because requireAssets lets that
    // case through only when a local compiler folder is given.
    const bool missing =
        choice.bundle.sha256.empty() || (!choice.compiler.url.empty() && choice.compiler.sha256.empty());
    if (!missing || choice.sums_url.empty())
        return true;
    // The tag becomes part of a file name here, which is why isPlainName has to accept it first.
    // Tag v2 gives SHA256SUMS-v2.
    const std::string path = utf8FromPath(pathFromUtf8(ctx.downloadsDir()) / ("SHA256SUMS-" + choice.tag));
    Failure ignored;
    std::string sums;
    // A failed download or read is dropped on purpose, but a list that was read and is refused
    // still fails the run. Both archives are looked up in it, so a digest the index did give is
    // compared as well.
    if (downloadFile(ctx, choice.sums_url, path, false, ignored, kMaxIndexBytes) && readTextFile(path, sums))
        return applyChecksumList(sums, choice, detail);
    return true;
}

// The tag names folders and files under the cache; from a downloaded index it must not be
// able to name anything else.
bool isPlainName(const std::string& tag)
{
    // These two hold no separator, so the character search below would let them through, yet as
    // path components they mean a folder.
    if (tag == "." || tag == "..")
        return false;
    // The explicit length 4 keeps the NUL in the set; built from the literal alone, the string
    // would end after the colon.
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
    // Comes after the URL tests, so a release lacking an archive is refused without fetching a
    // checksum list. The digests are tested again below because this call may leave them empty.
    if (!completeHashes(ctx, choice, detail))
        return false;
    if (choice.bundle.sha256.empty()) {
        detail = "no sha256 for " + choice.bundle.name + " (asset digest or SHA256SUMS)";
        return false;
    }
    // Applies even with a local compiler folder: once the index lists a compiler archive, it needs
    // a digest.
    if (!choice.compiler.url.empty() && choice.compiler.sha256.empty()) {
        detail = "no sha256 for " + choice.compiler.name;
        return false;
    }
    return true;
}

// Every download the index names, before any of them is fetched.
bool checkSources(const std::string& indexUrl, const IndexChoice& choice, std::string& detail)
{
    const std::pair<std::string, const std::string&> sources[] = {
        {choice.bundle.name, choice.bundle.url},
        {choice.compiler.name, choice.compiler.url},
        {"SHA256SUMS", choice.sums_url},
        {"SHA256SUMS.minisig", choice.sums_signature_url},
    };
    for (const auto& [name, url] : sources) {
        // An absent URL is no error here. requireAssets decides afterwards whether a missing
        // archive matters.
        if (url.empty() || mayFollowFromIndex(indexUrl, url))
            continue;
        // The wording follows the index's own address: file URLs are mentioned only when the index
        // did not come over the network.
        const char* allowed = isNetworkUrl(indexUrl) ? "an http or https" : "an http, https or file";
        detail = "release " + choice.tag + ": " + name + " is not at " + allowed + " URL (" + withoutUrlPassword(url) +
                 ")";
        return false;
    }
    return true;
}

std::string describeChoice(const IndexChoice& choice)
{
    std::string line =
        "release " + choice.tag + ": " + choice.bundle.name + " (" + std::to_string(choice.bundle.size) + " B) ";
    // requireAssets has already refused an empty compiler URL without a local compiler folder, so
    // an empty one here means the local compiler is in use.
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
    // Clears what an earlier call left, so that a digest or URL of another release cannot linger
    // in a field this release does not fill.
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
    return readAssets(*release, choice, detail);
}

bool sameDigest(const std::string& a, const std::string& b) { return lowerCase(a) == lowerCase(b); }

bool applyChecksumList(const std::string& sumsText, IndexChoice& choice, std::string& detail)
{
    std::set<std::string> seen;
    for (const ChecksumLine& line : readChecksumList(sumsText)) {
        // The empty name is ruled out first, so a line without a name cannot match an asset whose
        // own name is still unset.
        ReleaseAsset* asset = line.name.empty()                  ? nullptr
                              : line.name == choice.bundle.name   ? &choice.bundle
                              : line.name == choice.compiler.name ? &choice.compiler
                                                                  : nullptr;
        if (!asset)
            continue;
        if (!seen.insert(line.name).second) {
            detail = "SHA256SUMS lists " + line.name + " twice";
            return false;
        }
        if (!takeListedDigest(line.sha256, *asset, detail))
            return false;
    }
    // True does not mean that both archives were listed. An asset the list leaves out keeps the
    // digest it had, perhaps none, and the callers test for that.
    return true;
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
    // The reason goes straight into failure.detail, leaving only the kind to be set.
    if (!chooseRelease(text, ctx.request.release_tag, effectivePlatform(ctx), choice, failure.detail))
        return failure.as(FailureKind::Other);
    // Checked before the tag reaches a detail or the log: it may carry terminal escapes.
    if (holdsControlCharacter(choice.tag))
        return failure.set(FailureKind::Other, "release tag holds a control character");
    if (!isPlainName(choice.tag))
        return failure.set(FailureKind::Other, "release tag " + choice.tag + " is not a plain name");
    ctx.result.release_tag = choice.tag;
    // The order matters: requireAssets may download the checksum list, so its URL must have passed
    // checkSources by then.
    if (!checkSources(ctx.request.index_url, choice, failure.detail) || !requireAssets(ctx, choice, failure.detail))
        return failure.as(FailureKind::Other);
    ctx.log.logLine(describeChoice(choice));
    bundle = choice.bundle;
    compiler = choice.compiler;
    // checkSignedChecksums needs the tag and both checksum URLs, which the two assets alone do not
    // carry.
    if (chosen)
        *chosen = choice;
    return true;
}

}  // namespace vrek::prepare
