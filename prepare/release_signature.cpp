/*
 * Makes a signed checksum list the authority on what the archives must hash to.
 * checkSignedChecksums parses the key, fetches the list and its signature, verifies them, compares
 * the signed tag and time with this run and the installed release, and only then takes the
 * digests. readReleaseIndex has to run first, because it sets the result.release_tag compared here
 * and supplies the sources and assets. The signing time is handed back only on success.
 */
#include "prepare/release_signature.h"

#include "prepare/install.h"
#include "prepare/minisign.h"
#include "prepare/path_text.h"
#include "prepare/platform_files.h"
#include "prepare/run_context.h"

#include <chrono>
#include <filesystem>

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

// Far above any real checksum list; a hostile server must not fill memory.
constexpr std::uint64_t kLargestChecksumList = 1024 * 1024;

// Unlike completeHashes, which tolerates an absent list, this fails when either file is missing or
// unreadable. If neither is listed, the message names SHA256SUMS.
bool fetchSignedList(RunContext& ctx, const IndexChoice& sources, std::string& sums, std::string& signature,
                     Failure& failure)
{
    if (sources.sums_url.empty() || sources.sums_signature_url.empty())
        return failure.set(FailureKind::Other, "release " + sources.tag + " has no " +
                                                   (sources.sums_url.empty() ? "SHA256SUMS" : "SHA256SUMS.minisig"));
    const fs::path list = pathFromUtf8(ctx.downloadsDir()) / ("SHA256SUMS-" + sources.tag);
    fs::path signatureFile = list;
    // Operator += appends to the file name itself, giving SHA256SUMS-v2.minisig for tag v2; /=
    // would have made a path below the list.
    signatureFile += ".minisig";
    // Bounded while they arrive: an endless answer must not fill the game folder's disk.
    if (!downloadFile(ctx, sources.sums_url, utf8FromPath(list), false, failure, kLargestChecksumList) ||
        !downloadFile(ctx, sources.sums_signature_url, utf8FromPath(signatureFile), false, failure,
                      kLargestMinisignFile))
        return false;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(list, error);
    // The size is tested before the read, so an oversized file is not loaded into memory. The
    // error_code overload reports a missing file here instead of throwing.
    if (error || size > kLargestChecksumList || !readTextFile(utf8FromPath(list), sums))
        return failure.set(FailureKind::Other, "cannot read SHA256SUMS");
    if (!readMinisignFile(utf8FromPath(signatureFile), signature))
        return failure.set(FailureKind::Other, "cannot read SHA256SUMS.minisig");
    return true;
}

// The signature must be for this release, at a time that can be, and no older than what
// the game folder holds unless the player named this very release. A recorded time that
// cannot be (an earlier version kept any) is no floor: it would refuse every release.
bool checkReleaseFacts(const RunContext& ctx, const SignedRelease& release, std::string& detail)
{
    const std::string& tag = ctx.result.release_tag;
    // A valid signature over another release's list is refused here; the signature alone does not
    // tie the list to the chosen tag.
    if (release.tag != tag) {
        detail = "SHA256SUMS is signed for release " + release.tag + ", not " + tag;
        return false;
    }
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (!checkSigningTime(release.signed_at, now, &detail)) {
        detail = "SHA256SUMS of release " + tag + ": " + detail;
        return false;
    }
    std::string installedTag;
    std::string installedAt;
    recordedSignature(ctx.request.folder, installedTag, installedAt);
    // Both times have the same fixed-width form, largest unit first, so comparing them as text
    // orders them in time: "2024-09-30..." sorts before "2024-10-01...". Equal times pass, which
    // lets the installed release be installed again.
    if (checkSigningTime(installedAt, now, nullptr) && release.signed_at < installedAt &&
        ctx.request.release_tag != tag) {
        detail = "release " + tag + " was signed " + release.signed_at + ", before the installed " + installedTag +
                 " (signed " + installedAt + ")";
        return false;
    }
    return true;
}

// Stricter than takeListedDigest: an archive the list leaves out is an error, even if the index
// gave a digest. The value copied is already in lower case from applyChecksumList.
bool takeSignedDigest(const ReleaseAsset& listed, ReleaseAsset& asset, std::string& detail)
{
    if (listed.sha256.empty()) {
        detail = "the signed SHA256SUMS does not list " + asset.name;
        return false;
    }
    if (!asset.sha256.empty() && !sameDigest(asset.sha256, listed.sha256)) {
        detail = "the index's sha256 of " + asset.name + " disagrees with the signed SHA256SUMS";
        return false;
    }
    asset.sha256 = listed.sha256;
    return true;
}

// The month must be 1 to 12, as it indexes the table. February has 29 days in 2000 but 28 in 1900.
int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysSinceEpoch(std::int64_t year, unsigned month, unsigned day)
{
    // Years are counted from March, so a leap day falls at the end and January and February belong
    // to the year before. For 1970-01-01 that gives year 1969, era 4, year of era 369, day of year
    // 306 and day of era 135080; 4 * 146097 + 135080 - 719468 is 0.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = unsigned(year - era * 400);
    // For March onwards the -3 is converted to unsigned and wraps, and the sum wraps back to the
    // intended 0 to 9.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + std::int64_t(dayOfEra) - 719468;
}

}  // namespace

bool checkSigningTime(const std::string& text, std::int64_t nowSeconds, std::string* detail)
{
    // std::stoi throws on text without digits, so this may run only after isSigningTime has
    // accepted the form.
    const auto field = [&text](std::size_t at, std::size_t length) { return std::stoi(text.substr(at, length)); };
    bool valid = isSigningTime(text);
    std::int64_t seconds = 0;
    if (valid) {
        const int year = field(0, 4), month = field(5, 2), day = field(8, 2);
        const int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
        // The month is tested before daysInMonth uses it. A leap second written as 60 is refused.
        valid = month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) && hour <= 23 &&
                minute <= 59 && second <= 59;
        if (valid)
            seconds = daysSinceEpoch(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 + minute * 60 + second;
    }
    if (!valid) {
        if (detail)
            *detail = "signing time " + text + " is not a valid UTC time";
        return false;
    }
    // Exactly one day ahead still passes: with a clock at 1000000, 1086400 is accepted and 1086401
    // is not.
    if (seconds > nowSeconds + 86400) {
        if (detail)
            *detail = "signing time " + text + " is more than a day ahead of this computer's clock";
        return false;
    }
    return true;
}

bool checkSignedChecksums(RunContext& ctx, const IndexChoice& sources, ReleaseAsset& bundle, ReleaseAsset& compiler,
                          std::string& signedAt, Failure& failure)
{
    std::string& detail = failure.detail;
    MinisignKey key;
    std::string why;
    // Parsed before any download, so an unusable key fails without touching the network.
    if (!parseMinisignKey(ctx.request.minisign_public_key, key, why))
        return failure.set(FailureKind::Other, "minisign public key: " + why);
    std::string sums;
    std::string signature;
    SignedRelease release;
    if (!fetchSignedList(ctx, sources, sums, signature, failure))
        return false;
    // The signature check fills release, so its tag and time may be read only after it has
    // succeeded.
    if (!verifySignedText(key, sums, signature, "SHA256SUMS", release, detail) ||
        !checkReleaseFacts(ctx, release, detail))
        return failure.as(FailureKind::Other);

    // Starts with names and no digests, so whatever it holds afterwards came from the signed list.
    // Passing the index's assets instead would let an unlisted archive keep its index digest and
    // look signed.
    IndexChoice listed;
    listed.bundle.name = bundle.name;
    listed.compiler.name = compiler.name;
    // With a local compiler folder the compiler need not be listed, and its asset stays as it was.
    if (!applyChecksumList(sums, listed, detail) || !takeSignedDigest(listed.bundle, bundle, detail) ||
        (ctx.request.compiler_dir.empty() && !takeSignedDigest(listed.compiler, compiler, detail)))
        return failure.as(FailureKind::Other);
    signedAt = release.signed_at;
    ctx.log.logLine("SHA256SUMS signed by key " + minisignKeyIdText(key.key_id) + " for " + release.tag + " at " +
                    release.signed_at);
    return true;
}

}  // namespace vrek::prepare
