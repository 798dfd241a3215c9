/*
 * Carries out the phases of one run, from the check of the player's disc image to the install in
 * the game folder. What one phase finds is handed on in members: the index names two archives,
 * unpacking yields the bundle, and readBundle() derives from it the folders, variables and compile
 * jobs that later phases use, so the order cannot be changed freely. The skip rule stands after
 * the disc phase because it compares the executable's digest, and it can end the run without
 * generating, compiling or linking. Failures carry a technical detail for the log and a separate,
 * simpler message for the player.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "discimage/disc_image.h"
#include "prepare/archive.h"
#include "prepare/bundle_json.h"
#include "prepare/compile_phase.h"
#include "prepare/disc_copy.h"
#include "prepare/install.h"
#include "prepare/link.h"
#include "prepare/manifest.h"
#include "prepare/path_bounds.h"
#include "prepare/path_text.h"
#include "prepare/pipeline_run.h"
#include "prepare/prepare_pipeline.h"
#include "prepare/release_index.h"
#include "prepare/release_signature.h"
#include "prepare/run_context.h"
#include "prepare/sha256.h"
#include "prepare/steps.h"
#include "prepare/toolchain.h"
#include "prepare/unpack.h"

namespace vrek::prepare {

namespace fs = std::filesystem;
using namespace messages;

namespace {

constexpr std::uintmax_t kSmallestDisc = 1048576;
constexpr const char* kCheckingDisc = VREK_PLAYER_TEXT("Pipeline", "Checking your disc");
constexpr const char* kFetching = VREK_PLAYER_TEXT("Pipeline", "Getting the files your game needs");

// Some programs only say that a write failed (curl's exit 23, a generator's "cannot write");
// with next to no room left in the game folder that is the reason.
bool folderIsFull(const std::string& folder)
{
    // 1 MiB. An error while asking counts as "not full", so a failed query never puts the blame on
    // the disk.
    constexpr std::uintmax_t kNextToNothing = 1u << 20;
    std::error_code error;
    const fs::space_info space = fs::space(pathFromUtf8(folder), error);
    return !error && space.available < kNextToNothing;
}

}  // namespace

// Picks the player's message from the stage first and the kind second. The order of the tests
// matters: a corrupt download on a full disk is still kIncomplete, while a download that failed
// with kind Other and 500 KiB left becomes kNoSpace rather than kConnection.
const char* failureMessage(FailureStage stage, FailureKind kind, bool folderFull)
{
    using Kind = FailureKind;
    const bool noRoom = kind == Kind::DiskFull || kind == Kind::CannotPlace || folderFull;
    // What the bundle holds or names, not the disc or the disk, is at fault there.
    const bool bundleFault = kind == Kind::Bundle;
    switch (stage) {
    case FailureStage::Index:
    case FailureStage::Signature:
        return kind == Kind::Network ? kConnection : kUnavailable;
    case FailureStage::Download:
        return kind == Kind::Corrupt ? kIncomplete : noRoom ? kNoSpace : kConnection;
    case FailureStage::Unpack:
        return noRoom ? kNoSpace : kIncomplete;
    case FailureStage::Toolchain:
        return kind == Kind::MissingSdk ? kMissingSdk : kSomethingWrong;
    case FailureStage::Disc:
        // The bundle's fault and the wrong edition are tested before the room, so a nearly full
        // disk cannot hide either of them. Only what none of the three explains is blamed on the
        // disc.
        return bundleFault                  ? kSomethingWrong
               : kind == Kind::WrongEdition ? kWrongEdition
               : noRoom                     ? kNoSpace
                                            : kUnreadableDisc;
    case FailureStage::Generate:
    case FailureStage::Compile:
    case FailureStage::Link:
        return noRoom && !bundleFault ? kNoSpace : kSomethingWrong;
    case FailureStage::Write:
        // Here kNoSpace is the answer for whatever is neither the bundle's fault nor refused,
        // without looking at noRoom.
        return bundleFault || kind == Kind::Refused ? kSomethingWrong : kNoSpace;
    }
    // Reached only by a value outside the enumerators handled above; the switch has no default.
    return kSomethingWrong;
}

// The free space is measured at the moment of the failure, so this has to run before anything
// cleans up the game folder.
bool PipelineRun::fail(Phase phase, FailureStage stage, const Failure& failure)
{
    return fail(phase, failure.detail, failureMessage(stage, failure.kind, folderIsFull(ctx_.request.folder)));
}

// Runs ahead of the index so that a bad image costs no download. No phase has begun yet, which is
// why current_ starts out as Disc: a throw from here is reported under that name.
bool PipelineRun::checkDisc()
{
    const std::string& iso = ctx_.request.iso;
    // Its path is written into korvane.ini as one line.
    if (holdsControlCharacter(iso))
        return fail(Phase::Disc, "disc image path holds a control character", kUnreadableDisc);
    std::error_code error;
    std::uintmax_t size = fs::is_regular_file(pathFromUtf8(iso), error) ? fs::file_size(pathFromUtf8(iso), error) : 0;
    // A sheet is a few lines and a CHD may be small: what counts is their data track.
    std::string unopened;
    // When the image opens, its byteSize() replaces the size of the file; when it does not, the
    // file's own size is judged. A cue sheet of 200 bytes thus passes if its track holds 600 MiB,
    // and fails if the track cannot be opened.
    if (const std::unique_ptr<discimage::DiscImage> image = discimage::openDiscImage(iso, unopened); !error && image)
        size = image->byteSize();
    if (error || size < kSmallestDisc)
        return fail(Phase::Disc, "disc image missing or too small: " + iso, kUnreadableDisc);
    return true;
}

bool PipelineRun::indexPhase()
{
    beginPhase(Phase::Index);
    ctx_.reportProgress(0, -1, kFetching);
    Failure failure;
    if (!readReleaseIndex(ctx_, bundle_asset_, compiler_asset_, failure, &release_))
        return fail(Phase::Index, FailureStage::Index, failure);
    endPhase(Phase::Index);
    return true;
}

bool PipelineRun::downloadPhase()
{
    beginPhase(Phase::Download);
    ctx_.result.bytes_total = saturatingAdd(bundle_asset_.size, compiler_asset_.size);
    ctx_.units_total = RunContext::kInitialUnits;
    ctx_.download_start = Clock::now();
    // Comes before the fetches, so a failed signature check ends the run before either archive is
    // requested. It is reported in the download phase but with the messages of the signature
    // stage.
    if (!checkSignature())
        return false;
    Failure failure;
    // The compiler is fetched only after the bundle has arrived, and not at all when the request
    // names an unpacked toolchain.
    const bool fetched = fetchAsset(ctx_, bundle_asset_, failure) &&
                         (!ctx_.request.compiler_dir.empty() || fetchAsset(ctx_, compiler_asset_, failure));
    if (!fetched)
        return fail(Phase::Download, FailureStage::Download, failure);
    // The downloads are over: their share is whole even if the index overstated the sizes.
    ctx_.bytes_done = std::max(ctx_.bytes_done, ctx_.result.bytes_total);
    endPhase(Phase::Download);
    return true;
}

// Without the publisher's key the index's digests stand, as they always have.
bool PipelineRun::checkSignature()
{
    // signed_at_ stays empty on this path, and installInputs() passes it on like that.
    if (ctx_.request.minisign_public_key.empty())
        return true;
    Failure failure;
    if (!checkSignedChecksums(ctx_, release_, bundle_asset_, compiler_asset_, signed_at_, failure))
        return fail(Phase::Download, FailureStage::Signature, failure);
    return true;
}

bool PipelineRun::unpackPhase()
{
    beginPhase(Phase::Unpack);
    ctx_.reportProgress(0.35, -1, VREK_PLAYER_TEXT("Pipeline", "Unpacking"));
    Failure failure;
    const std::string downloads = ctx_.downloadsDir();
    const std::string bundleRoot = ctx_.bundleUnpackDir();
    if (!unpackArchive(ctx_, utf8FromPath(pathFromUtf8(downloads) / bundle_asset_.name), bundleRoot,
                       bundle_asset_.sha256, failure))
        return fail(Phase::Unpack, FailureStage::Unpack, failure);
    ctx_.result.bundle_dir = findFolderContaining(bundleRoot, "BUNDLE.json", 3);
    if (ctx_.result.bundle_dir.empty())
        return fail(Phase::Unpack, "cannot read BUNDLE.json", kIncomplete);
    // A toolchain named by the request is used where it lies, with no archive digest recorded for
    // it. installInputs() tests the same condition, and the two have to agree.
    if (ctx_.request.compiler_dir.empty()) {
        const std::string compilerRoot = ctx_.compilerUnpackDir();
        if (!unpackArchive(ctx_, utf8FromPath(pathFromUtf8(downloads) / compiler_asset_.name), compilerRoot,
                           compiler_asset_.sha256, failure))
            return fail(Phase::Unpack, FailureStage::Unpack, failure);
        ctx_.result.compiler_dir = compilerRoot;
        ctx_.compiler_archive_sha256 = compiler_asset_.sha256;
    } else {
        ctx_.result.compiler_dir = ctx_.request.compiler_dir;
    }
    endPhase(Phase::Unpack);
    // The unpack phase's share of the fixed 15 units that readBundle() adds to the total.
    ctx_.units_done += 8;
    return readBundle();
}

// Still the unpack phase for failures, although no longer timed as such.
bool PipelineRun::readBundle()
{
    std::string detail;
    if (!loadBundleFile(utf8FromPath(pathFromUtf8(ctx_.result.bundle_dir) / "BUNDLE.json"), bundle_, detail) ||
        !readBundleFacts(bundle_, facts_, detail))
        return fail(Phase::Unpack, detail, kIncomplete);
    PrepareResult& result = ctx_.result;
    result.build_id = facts_.build_id;
    result.vu1_aot_abi_key = facts_.vu1_aot_abi_key;
    // result.platform was settled in start(), from the request or the host. A mismatch stops here,
    // before the toolchain is looked for or a job is built.
    if (facts_.platform != result.platform)
        return fail(Phase::Unpack, "bundle platform " + facts_.platform + " != " + result.platform, kUnavailable);

    // The release tag is part of the path, so generated code and objects of two releases do not
    // mix in one work folder.
    result.work_dir = utf8FromPath(pathFromUtf8(ctx_.cacheDir()) / "work" / result.release_tag);
    gen_root_ = utf8FromPath(pathFromUtf8(result.work_dir) / "gen");
    obj_dir_ = utf8FromPath(pathFromUtf8(result.work_dir) / "obj");
    // These have to be set before buildJobList(), which is given them below. "iso" is provisional:
    // discPhase() replaces it with the image the game is really given, which may be a plain copy.
    ctx_.variables["bundle"] = result.bundle_dir;
    ctx_.variables["gen_root"] = gen_root_;
    ctx_.variables["obj"] = obj_dir_;
    ctx_.variables["iso"] = ctx_.request.iso;
    ctx_.variables["out"] = inFolder(facts_.binary_name);
    ctx_.variables["jobs"] = std::to_string(compileThreads());

    Failure failure;
    if (!discoverToolchain(ctx_, failure))
        return fail(Phase::Unpack, FailureStage::Toolchain, failure);
    double weights = 0;
    if (!buildJobList(bundle_, ctx_.variables, jobs_, weights, detail))
        return fail(Phase::Unpack, detail, kIncomplete);
    // The 15 are the fixed steps' units: 8 for unpacking, 1 for the disc, 4 for generating, 1 for
    // linking and 1 for writing. Whoever changes one of those additions has to change this sum
    // too, or the progress no longer ends at the whole. With job weights of 85 the total is 100,
    // and unpacking alone stands for 8 of them.
    ctx_.units_total = weights + 15;
    return true;
}

bool PipelineRun::discPhase()
{
    beginPhase(Phase::Disc);
    setProgress(-1, kCheckingDisc);
    std::error_code error;
    fs::create_directories(pathFromUtf8(gen_root_) / "inputs", error);
    Failure failure;
    std::string image;
    // Has to come before the extract steps, since they are to see the "iso" variable set from its
    // answer.
    if (!gameDiscImage(ctx_, image, failure))
        return fail(Phase::Disc, FailureStage::Disc, failure);
    setProgress(-1, kCheckingDisc);
    ctx_.result.disc_image = image;
    ctx_.variables["iso"] = image;
    ctx_.log.logLine("disc image for the game: " + image);
    int code = 0;
    // The embedded steps run only after the extract steps have succeeded. Both write to the same
    // code, which starts at 0 so that a failure without an exit code is not taken for a wrong
    // edition.
    if (!runStepsOfKind(ctx_, bundle_, "extract", failure, &code) ||
        !runStepsOfKind(ctx_, bundle_, "embedded", failure, &code)) {
        // The bundle's extractor ends with 6 for a disc of another edition.
        if (code == 6)
            failure.kind = FailureKind::WrongEdition;
        return fail(Phase::Disc, FailureStage::Disc, failure);
    }
    // The bundle's digest is only the fallback. If the extracted executable is there and can be
    // hashed, its real digest takes over, and that is the one skipRule() compares with the record.
    ctx_.result.elf_sha256 = facts_.elf_sha256;
    const fs::path executable = pathFromUtf8(gen_root_) / "inputs" / facts_.elf_path;
    // With an empty elf_path the joined path would name the inputs folder itself, so the test
    // comes first.
    if (!facts_.elf_path.empty() && fs::is_regular_file(executable, error)) {
        const std::string hash = sha256File(utf8FromPath(executable));
        if (!hash.empty())
            ctx_.result.elf_sha256 = hash;
    }
    ctx_.units_done += 1;
    endPhase(Phase::Disc);
    return true;
}

bool PipelineRun::skipRule()
{
    PrepareResult& result = ctx_.result;
    std::string binary;
    // With force set the record is not even read. Otherwise folder, executable digest and release
    // tag go into the comparison, so another disc or another release leads to a full build.
    if (ctx_.request.force || !cacheRecordMatches(ctx_.request.folder, result.elf_sha256, result.release_tag, binary))
        return false;
    result.binary_path = binary;
    result.ini_path = inFolder("korvane.ini");
    result.manifest_ok = true;
    InstallInputs inputs;
    std::string missing;
    if (!installInputs(inputs, missing) || !installedFilesPresent(ctx_, inputs, missing)) {
        // The binary is good; only what the install copies is not all there.
        ctx_.log.logLine("prepared.json matches but " + missing + " is missing: installing again");
        // writePhase() only follows on from the last recorded time, which here is the end of the
        // disc phase. Beginning the phase explicitly keeps the checks above out of its seconds.
        beginPhase(Phase::Write);
        if (!writePhase())
            return true;  // reported
        succeed();
        return true;
    }
    // Set only when nothing had to be done; a run that installs again leaves it false even though
    // it compiled nothing.
    result.cache_hit = true;
    result.total_seconds = ctx_.secondsSinceStart();
    ctx_.log.logLine("prepared.json matches (elf " + result.elf_sha256 + ", " + result.release_tag +
                     "): nothing to do");
    succeed();
    return true;
}

bool PipelineRun::generatePhase()
{
    beginPhase(Phase::Generate);
    setProgress(-1, VREK_PLAYER_TEXT("Pipeline", "Preparing your game"));
    Failure failure;
    // The manifests are checked last because they describe what the two recompile steps have just
    // put under gen_root_. Nothing is compiled until they match.
    if (!runStepsOfKind(ctx_, bundle_, "recompile", failure) ||
        !runStepsOfKind(ctx_, bundle_, "iop_recompile", failure) || !checkManifests(failure))
        return fail(Phase::Generate, FailureStage::Generate, failure);
    ctx_.result.manifest_ok = true;
    ctx_.units_done += 4;
    endPhase(Phase::Generate);
    return true;
}

bool PipelineRun::checkManifests(Failure& failure)
{
    // An alias, so what the helpers write lands in the failure itself and the as() calls below
    // pass just the kind.
    std::string& detail = failure.detail;
    const nlohmann::json* title = bundleMember(bundle_, "title");
    std::string recomp;
    const nlohmann::json* iop = nullptr;
    // A missing title is handed on as a JSON null, and iop_manifests is looked up only when there
    // is a title.
    if (!readExpandedString(title ? *title : nlohmann::json(), "recomp_manifest", "title", ctx_.variables, recomp,
                            detail) ||
        (title && !readBundleObject(*title, "iop_manifests", "title", iop, detail)))
        return failure.as(FailureKind::Bundle);
    // Without a manifest nothing would vouch for the generated code.
    if (recomp.empty())
        return failure.set(FailureKind::Bundle, "BUNDLE.json: title.recomp_manifest is missing");
    if (!checkManifest(ctx_, recomp, utf8FromPath(pathFromUtf8(gen_root_) / "recomp"), detail))
        return failure.as(FailureKind::Other);
    // Unlike the recomp manifest, the iop manifests are optional.
    if (!iop)
        return true;
    // Each entry's key is also its folder: the manifest under "sound" is checked against
    // gen/iop/sound. The first entry that fails ends the loop.
    for (const auto& [name, manifest] : iop->items()) {
        if (!manifest.is_string())
            return failure.set(FailureKind::Bundle, "BUNDLE.json: title.iop_manifests." + name + " is not a string");
        const std::string path = expandVariables(manifest.get<std::string>(), ctx_.variables);
        if (!checkManifest(ctx_, path, utf8FromPath(pathFromUtf8(gen_root_) / "iop" / name), detail))
            return failure.as(FailureKind::Other);
    }
    return true;
}

bool PipelineRun::compilePhase()
{
    beginPhase(Phase::Compile);
    Failure failure;
    // jobs_ was built in readBundle(), before the code it compiles was generated.
    if (!compileUnits(ctx_, bundle_, jobs_, compileThreads(), failure))
        return fail(Phase::Compile, FailureStage::Compile, failure);
    endPhase(Phase::Compile);
    return true;
}

bool PipelineRun::linkPhase()
{
    beginPhase(Phase::Link);
    // The 2 is a fixed estimate in seconds, not a measured one.
    setProgress(2, VREK_PLAYER_TEXT("Pipeline", "Almost done"));
    Failure failure;
    // The same expression as the "out" variable in readBundle(); both have to name one file.
    const std::string binary = inFolder(facts_.binary_name);
    if (!buildArchives(ctx_, bundle_, failure) || !linkBinary(ctx_, bundle_, binary, failure))
        return fail(Phase::Link, FailureStage::Link, failure);
    // Stored only once the link has succeeded, so a failed link leaves binary_path empty.
    ctx_.result.binary_path = binary;
    ctx_.units_done += 1;
    endPhase(Phase::Link);
    return true;
}

// Shared by skipRule() and writePhase(), so that the check for installed files and the install
// work from the same inputs. It needs readBundle() to have run. The facts are passed as a pointer
// to this run's member, so the inputs must not outlive the run.
bool PipelineRun::installInputs(InstallInputs& inputs, std::string& detail)
{
    inputs.facts = &facts_;
    inputs.gen_root = gen_root_;
    inputs.obj_dir = obj_dir_;
    inputs.bundle_sha256 = bundle_asset_.sha256;
    inputs.signed_at = signed_at_;
    if (ctx_.request.compiler_dir.empty())
        inputs.compiler_sha256 = compiler_asset_.sha256;
    return readIniExtras(bundle_, inputs, detail);
}

bool PipelineRun::writePhase()
{
    followPhase(Phase::Write);  // the link's end is the write's start
    InstallInputs inputs;
    std::string detail;
    if (!installInputs(inputs, detail))
        return fail(Phase::Write, detail, kSomethingWrong);
    ctx_.log.logLine("installing into " + ctx_.request.folder);
    Failure failure;
    if (!installOutputs(ctx_, inputs, failure))
        return fail(Phase::Write, FailureStage::Write, failure);
    // The last of the 15 fixed units.
    ctx_.units_done += 1;
    PrepareResult& result = ctx_.result;
    // Taken after the install, so the total includes it; the log line below shows the same value
    // with six decimals.
    result.total_seconds = ctx_.secondsSinceStart();
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.6f", result.total_seconds);
    ctx_.log.logLine(std::string("done in ") + seconds + " s: " + result.binary_path);
    endPhase(Phase::Write);
    return true;
}

}  // namespace vrek::prepare
