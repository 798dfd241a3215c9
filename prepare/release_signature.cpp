/*
 * Makes the signed checksum list the source of the archives' hashes. checkSignedChecksums parses
 * the public key, has the list and its signature fetched, verifies the one against the other, and
 * compares the signed facts with the chosen release and the recorded installation. Only then does
 * it copy digests from the list into the assets. The steps run in that order and stop at the first
 * failure, whose reason is left in detail. The chosen tag must already be in
 * ctx.result.release_tag.
 */
#include "prepare/release_signature.h"

#include "prepare/install.h"
#include "prepare/minisign.h"
#include "prepare/path_text.h"
#include "prepare/platform_files.h"
#include "prepare/run_context.h"

#include <filesystem>

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

// Far above any real checksum list; a hostile server must not fill memory.
constexpr std::uint64_t kLargestChecksumList = 1024 * 1024;

bool fetchSignedList(RunContext& ctx, const IndexChoice& sources, std::string& sums, std::string& signature,
                     std::string& detail)
{
    // Both files are required. When both are missing, the message names only SHA256SUMS.
    if (sources.sums_url.empty() || sources.sums_signature_url.empty()) {
        detail =
            "release " + sources.tag + " has no " + (sources.sums_url.empty() ? "SHA256SUMS" : "SHA256SUMS.minisig");
        return false;
    }
    const fs::path list = pathFromUtf8(ctx.downloadsDir()) / ("SHA256SUMS-" + sources.tag);
    fs::path signatureFile = list;
    // Appends to the file name itself, where the slash operator would add a path component:
    // SHA256SUMS-v1 becomes SHA256SUMS-v1.minisig.
    signatureFile += ".minisig";
    // Bounded while they arrive: an endless answer must not fill the game folder's disk.
    if (!downloadFile(ctx, sources.sums_url, utf8FromPath(list), false, detail, kLargestChecksumList) ||
        !downloadFile(ctx, sources.sums_signature_url, utf8FromPath(signatureFile), false, detail,
                      kLargestMinisignFile))
        return false;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(list, error);
    // The size is tested before the read, so an oversized file is not loaded into memory. A failed
    // size query counts as unreadable too.
    if (error || size > kLargestChecksumList || !readTextFile(utf8FromPath(list), sums)) {
        detail = "cannot read SHA256SUMS";
        return false;
    }
    if (!readMinisignFile(utf8FromPath(signatureFile), signature)) {
        detail = "cannot read SHA256SUMS.minisig";
        return false;
    }
    return true;
}

// The signature must be for this release, and no older than what the game folder holds
// unless the player named this very release.
bool checkReleaseFacts(const RunContext& ctx, const SignedRelease& release, std::string& detail)
{
    const std::string& tag = ctx.result.release_tag;
    // A list validly signed for another release is refused here, so its hashes cannot be used for
    // this tag.
    if (release.tag != tag) {
        detail = "SHA256SUMS is signed for release " + release.tag + ", not " + tag;
        return false;
    }
    std::string installedTag;
    std::string installedAt;
    recordedSignature(ctx.request.folder, installedTag, installedAt);
    // Signing times are compared as strings, which is why the recorded one must first pass
    // isSigningTime; if it does not, the age test is skipped. Equal times pass, so the same
    // release can be prepared again. An older release passes only when the request names its tag.
    if (isSigningTime(installedAt) && release.signed_at < installedAt && ctx.request.release_tag != tag) {
        detail = "release " + tag + " was signed " + release.signed_at + ", before the installed " + installedTag +
                 " (signed " + installedAt + ")";
        return false;
    }
    return true;
}

// Copies the signed digest into asset. An index that gave no digest is accepted, but one that gave
// a different digest fails, and asset is then left unchanged.
bool takeSignedDigest(const ReleaseAsset& listed, ReleaseAsset& asset, std::string& detail)
{
    if (listed.sha256.empty()) {
        detail = "the signed SHA256SUMS does not list " + asset.name;
        return false;
    }
    if (!asset.sha256.empty() && asset.sha256 != listed.sha256) {
        detail = "the index's sha256 of " + asset.name + " disagrees with the signed SHA256SUMS";
        return false;
    }
    asset.sha256 = listed.sha256;
    return true;
}

}  // namespace

bool checkSignedChecksums(RunContext& ctx, const IndexChoice& sources, ReleaseAsset& bundle, ReleaseAsset& compiler,
                          std::string& signedAt, std::string& detail)
{
    MinisignKey key;
    std::string why;
    // The key is parsed before anything is downloaded, so a malformed key costs no network
    // traffic.
    if (!parseMinisignKey(ctx.request.minisign_public_key, key, why)) {
        detail = "minisign public key: " + why;
        return false;
    }
    std::string sums;
    std::string signature;
    SignedRelease release;
    if (!fetchSignedList(ctx, sources, sums, signature, detail) ||
        !verifySignedText(key, sums, signature, "SHA256SUMS", release, detail) ||
        !checkReleaseFacts(ctx, release, detail))
        return false;

    // Starts with names only. An index digest copied in here could pass for a signed one when the
    // list lacks that archive.
    IndexChoice listed;
    listed.bundle.name = bundle.name;
    listed.compiler.name = compiler.name;
    applyChecksumList(sums, listed);
    // The compiler needs a signed digest only when the request gives no compiler_dir; otherwise
    // its entry stays as it was. If the compiler fails, bundle already holds its signed digest, so
    // callers must go by the return value.
    if (!takeSignedDigest(listed.bundle, bundle, detail) ||
        (ctx.request.compiler_dir.empty() && !takeSignedDigest(listed.compiler, compiler, detail)))
        return false;
    signedAt = release.signed_at;
    ctx.log.logLine("SHA256SUMS signed by key " + minisignKeyIdText(key.key_id) + " for " + release.tag + " at " +
                    release.signed_at);
    return true;
}

}  // namespace vrek::prepare
