// End to end over the sample release: an http:// index on 127.0.0.1, real curl, tar, the
// sample generators and compiler, the link, and the installed game run once.
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "prepare/prepare_pipeline.h"
#include "prepare/process.h"
#include "prepare/sha256.h"
#include "tests/discimage/image_makers.h"
#include "tests/prepare/http_server_process.h"
#include "tests/prepare/recording_listener.h"
#include "tests/prepare/scratch_folder.h"

namespace vrek::prepare {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScratchFolder;

// This second as a signing time.
std::string utcNow()
{
    const std::time_t now = std::time(nullptr);
    char text[32];
    // gmtime gives UTC and the Z is literal text, so the result is the form 2027-01-01T00:00:00Z.
    // That is 20 characters and a terminator, which fits the 32 bytes.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    return text;
}

// Folder, server and release are made once for a test suite because building the release is slow
// work that its tests can share, while scratch_ is new for each test. The derived fixture inherits
// the static setup, so GoogleTest runs it again for that suite, with a new folder and server.
class SampleRelease : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new ScratchFolder;
        // The server starts before make-release runs, since the URLs written into the index have
        // to hold the server's address. It takes the folder's path, so the folder is created
        // first.
        server_ = new testing::HttpServerProcess(folder_->path().string(), folder_->path().string());
        // A static setup cannot keep the tests from running with a plain return. It leaves the
        // state for SetUp to check, and that fails each test.
        if (!server_->running())
            return;
        std::string output;
        const int code = runCommand({VREK_SOURCE_DIR "/sample/make-release", folder_->path().string(), "--base-url",
                                     server_->url("release"), "--shards", "3", "--build", VREK_BINARY_DIR},
                                    false, "", &output);
        made_ = code == 0;
        if (!made_)
            std::fprintf(stderr, "make-release failed (%d): %s\n", code, output.c_str());
    }
    static void TearDownTestSuite()
    {
        // The server goes first because it serves out of the folder, the reverse of the order in
        // SetUpTestSuite.
        delete server_;
        delete folder_;
    }
    void SetUp() override
    {
        // A fatal assertion here makes GoogleTest skip the test body, so no test goes on with a
        // dead server or a half-made release.
        ASSERT_TRUE(server_->running());
        ASSERT_TRUE(made_);
    }

    static std::string disc(const std::string& name) { return (*folder_) / ("discs/" + name); }

    // The default argument is evaluated at each call, not when the class is defined, so disc()
    // finds folder_ already set. Calling this before SetUpTestSuite would dereference a null
    // pointer.
    PrepareRequest request(const std::string& game, const std::string& iso = disc("korvane-sample.iso")) const
    {
        PrepareRequest r;
        r.index_url = server_->url("release/releases.json");
        r.iso = iso;
        r.folder = game;
        r.keep_work = true;
        return r;
    }

    static bool prepare(const PrepareRequest& r, testing::RecordingListener& listener, PrepareResult& result)
    {
        return testing::runPipeline(r, listener, result);
    }

    // Requests for the release's archives since `from`.
    static int archiveRequests(std::size_t from)
    {
        // The log grows over the whole suite, so a caller notes its size first and passes that as
        // `from`. With 12 lines noted and 13 now, only the last is looked at, and it counts only
        // if it names a .tar.xz; a fetch of the index does not.
        const auto lines = server_->requests();
        int count = 0;
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(".tar.xz") != std::string::npos)
                ++count;
        return count;
    }

    // These are raw pointers so that the suite's setup and teardown decide the lifetime. Leaving
    // it to static destruction would keep the server process and the folder until the program
    // exits.
    static ScratchFolder* folder_;
    static testing::HttpServerProcess* server_;
    static bool made_;
    // GoogleTest builds a new fixture object for each test, so one test's game folder is never
    // seen by the next.
    ScratchFolder scratch_;
};

ScratchFolder* SampleRelease::folder_ = nullptr;
testing::HttpServerProcess* SampleRelease::server_ = nullptr;
bool SampleRelease::made_ = false;

TEST_F(SampleRelease, PreparesAGameThatRunsThenTheRerunIsACacheHit)
{
    // The space in the folder name travels through the command lines and the settings file, so a
    // path that is split at a space shows up here.
    const std::string F = scratch_ / "My Game";
    testing::RecordingListener listener;
    PrepareResult result;
    ASSERT_TRUE(prepare(request(F), listener, result)) << result.failure;
    // The request names no release, and the served folder also holds a signature for v1.2.0-rc1,
    // so this checks the pipeline's own choice of release.
    EXPECT_EQ(result.release_tag, "v1.1.0");
    EXPECT_EQ(result.binary_path, F + "/korvane");
    // bytes_downloaded includes the index but bytes_total does not. With an index of 2,000 bytes
    // and a total of 50,000, the download count has to be 52,000.
    EXPECT_EQ(result.bytes_downloaded - fs::file_size(F + "/cache/downloads/releases.json"), result.bytes_total);
    EXPECT_EQ(
        readFile(F + "/korvane.ini").find("engine.vu1_aot_pack = korvane-sample-vu1-pack-1\n") != std::string::npos,
        true);
    EXPECT_TRUE(fs::exists(F + "/game/korvane-sample/BOOT.ELF"));
    EXPECT_FALSE(fs::exists(F + "/title/hle/iop_host.cpp"));
    // The request carries no public key, so no signature is checked and the record must not claim
    // a signing time.
    EXPECT_EQ(readFile(F + "/cache/prepared.json").find("signed_at"), std::string::npos);
    EXPECT_FALSE(listener.logged("SHA256SUMS signed"));

    std::string output;
    const int code = runCommand({result.binary_path, "--iso", disc("korvane-sample.iso"), "--config", result.ini_path,
                                 "--saves", F + "/cache/saves"},
                                false, "", &output);
    // The exit code alone would also accept a game that stops early without an error, so the
    // output must reach its [5/5] line too.
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("[5/5]"), std::string::npos) << output;

    // Both times and the request count are taken after the first run and the play, just before the
    // second prepare. Whatever differs afterwards is then the rerun's doing.
    const auto binaryTime = fs::last_write_time(result.binary_path);
    const auto iniTime = fs::last_write_time(result.ini_path);
    const std::size_t before = server_->requests().size();
    testing::RecordingListener again;
    PrepareResult second;
    ASSERT_TRUE(prepare(request(F), again, second)) << second.failure;
    EXPECT_TRUE(second.cache_hit);
    EXPECT_TRUE(again.logged("): nothing to do"));
    // A cache hit still reports the hash of the archive it holds, while the request count below
    // shows that it was not fetched again.
    EXPECT_TRUE(again.logged("engine-bundle-" + result.platform + ".tar.xz: cached (sha256 ok)"));
    EXPECT_EQ(archiveRequests(before), 0);
    EXPECT_EQ(fs::last_write_time(result.binary_path), binaryTime);
    EXPECT_EQ(fs::last_write_time(result.ini_path), iniTime);
    EXPECT_EQ(again.progressCalls.back().text, "Your game is ready");
}

TEST_F(SampleRelease, DiscsThatAreNotTheEditionOrNotCompleteAreTold)
{
    // `message` is what the player is told, and `detail` is a piece of the longer failure text
    // that tells apart causes sharing one message.
    struct DiscCase {
        const char* image;
        const char* message;
        const char* detail;
    };
    // Two cases share each message, so the detail does the telling: an unreadable disc is either
    // exit 1 or an image refused for its size, with no exit code in the expected text.
    const DiscCase cases[] = {
        {"korvane-sample-other-region.iso", messages::kWrongEdition, "exit 6"},
        {"korvane-sample-modified.iso", messages::kWrongEdition, "exit 6"},
        {"korvane-sample-no-system-cnf.iso", messages::kUnreadableDisc, "exit 1"},
        {"korvane-sample-truncated.iso", messages::kUnreadableDisc, "disc image missing or too small"},
    };
    for (const DiscCase& c : cases) {
        SCOPED_TRACE(c.image);
        // Each case gets an empty game folder, so nothing left by the case before can decide its
        // outcome.
        ScratchFolder game;
        testing::RecordingListener listener;
        PrepareResult result;
        EXPECT_FALSE(prepare(request(game.path().string(), disc(c.image)), listener, result));
        EXPECT_STREQ(phaseName(result.failed_phase), "disc");
        EXPECT_NE(result.failure.find(c.detail), std::string::npos) << result.failure;
        ASSERT_EQ(listener.failures.size(), 1u);
        // A recorded failure is the message, then " | ", then more text: "A | B" is cut to "A".
        // Without the separator find gives npos and the whole string is compared. The assertion
        // above keeps the index 0 valid.
        EXPECT_EQ(listener.failures[0].substr(0, listener.failures[0].find(" | ")), c.message);
    }
}

// A CHD and a MODE2 sheet of the sample disc, with an engine that reads only ".iso": the
// generators, the settings file and the game get the plain copy; the game cannot read the
// containers themselves.
TEST_F(SampleRelease, AChdAndAMode2SheetArePreparedAndPlayedFromTheirPlainCopy)
{
    const std::string iso = readFile(disc("korvane-sample.iso"));
    // A SHA-256 in hex is 64 characters. Cutting there drops whatever follows the hash in the
    // file.
    const std::string bootSha = readFile(disc("BOOT.ELF.sha256")).substr(0, 64);
    const std::string chd = scratch_ / "images/sample.chd";
    fs::create_directories(scratch_ / "images");
    std::string output;
    ASSERT_EQ(runCommand({"chdman", "createcd", "-i", disc("korvane-sample.iso"), "-o", chd}, true, "", &output), 0)
        << output;
    // The raw mode asked for here and the MODE2/2352 in the sheet below must agree, or the sheet
    // would describe sectors of another layout. The sheet names the .bin without a folder, so the
    // two files stay side by side.
    testing::writeFile(scratch_ / "images/sample.bin",
                       discimage::testing::rawTrack(iso, discimage::testing::RawMode::Mode2_2352));
    testing::writeFile(scratch_ / "images/sample.cue", "FILE \"sample.bin\" BINARY\n  TRACK 01 MODE2/2352\n"
                                                       "    INDEX 01 00:00:00\n");
    for (const std::string& image : {chd, scratch_ / "images/sample.cue"}) {
        SCOPED_TRACE(image);
        ScratchFolder game;
        const std::string F = game.path().string();
        PrepareRequest r = request(F, image);
        // Neither .chd nor .cue is in the list, and that is what makes the pipeline produce a
        // plain copy.
        r.disc_extensions = {".iso"};
        r.boot_file = "BOOT.ELF";
        r.boot_sha256 = bootSha;
        testing::RecordingListener listener;
        PrepareResult result;
        ASSERT_TRUE(prepare(r, listener, result)) << result.failure;
        // The copy is named after the boot file's hash and not after the image, so both containers
        // lead to the same file name. They do not meet, since each has its own game folder.
        const std::string copy = F + "/cache/disc/" + bootSha + ".iso";
        EXPECT_EQ(result.disc_image, copy);
        const std::string copied = readFile(copy);
        ASSERT_EQ(copied.size(), iso.size());
        // The comparison is inside EXPECT_TRUE because EXPECT_EQ would print both disc images on a
        // mismatch. The size is checked first and gives a readable failure for a short copy.
        EXPECT_TRUE(copied == iso);
        EXPECT_TRUE(listener.logged("extract --iso " + copy)) << "the extractor was not given the copy";
        EXPECT_NE(readFile(F + "/korvane.ini").find("paths.iso = " + copy + "\n"), std::string::npos);
        EXPECT_EQ(readFile(F + "/game/korvane-sample/BOOT.ELF").size(), 262144u);

        // The list ends in "--iso" on purpose: withDisc copies it and appends the path as that
        // option's value, so nothing may be added after it here.
        const std::vector<std::string> play = {result.binary_path, "--config", result.ini_path, "--saves",
                                               F + "/cache/saves", "--iso"};
        auto withDisc = [&](const std::string& path) {
            std::vector<std::string> arguments = play;
            arguments.push_back(path);
            return arguments;
        };
        EXPECT_EQ(runCommand(withDisc(result.disc_image), false, "", &output), 0) << output;
        // This is the counterpart to the line above. If the game could open the container itself,
        // playing from the copy would prove nothing about the copy being needed.
        EXPECT_NE(runCommand(withDisc(image), false, "", &output), 0) << "the game reads the container itself";
    }
}

// An engine that lists ".cue" gets the sheet itself, in the bundle's steps, the settings
// file and at play, and no copy is made.
TEST_F(SampleRelease, ASheetTheEngineReadsIsPreparedAndPlayedAsItIs)
{
    fs::create_directories(scratch_ / "images");
    // The sheet names data.iso without a folder, so the image has to lie beside it. MODE1/2048
    // describes the plain sectors of an .iso, which is why the file can be copied unchanged.
    fs::copy_file(disc("korvane-sample.iso"), scratch_ / "images/data.iso");
    const std::string sheet = scratch_ / "images/sample.cue";
    testing::writeFile(sheet, "FILE \"data.iso\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n");
    const std::string F = scratch_ / "game";
    PrepareRequest r = request(F, sheet);
    // Listing .cue is the difference from the test above that turns the copy off.
    r.disc_extensions = {".iso", ".cue"};
    r.boot_file = "BOOT.ELF";
    r.boot_sha256 = readFile(disc("BOOT.ELF.sha256")).substr(0, 64);
    testing::RecordingListener listener;
    PrepareResult result;
    ASSERT_TRUE(prepare(r, listener, result)) << result.failure;
    EXPECT_EQ(result.disc_image, sheet);
    EXPECT_TRUE(listener.logged("extract --iso " + sheet));
    EXPECT_NE(readFile(F + "/korvane.ini").find("paths.iso = " + sheet + "\n"), std::string::npos);
    // The folder itself must be absent, not just empty, so a copy that was made and then removed
    // with its folder left behind would fail too.
    EXPECT_FALSE(fs::exists(F + "/cache/disc"));
    std::string output;
    EXPECT_EQ(runCommand({result.binary_path, "--iso", sheet, "--config", result.ini_path, "--saves", F + "/cache/saves"},
                         false, "", &output),
              0)
        << output;
}

// The signed variant: the publisher's key from the maker's key pair, the index whose
// releases carry SHA256SUMS.minisig. Each tampering gets a served folder of its own.
class SignedSampleRelease : public SampleRelease {
protected:
    // This is the whole text of the key file, with the comment line that minisign writes above the
    // key, so the pipeline has to accept the key in that form.
    static std::string publicKey() { return readFile(*folder_ / "keys/minisign.pub"); }

    // Writes the signature to the given path, over one already there, and returns its text. The
    // trusted comment carries the tag and signing time that the pipeline reads back. EXPECT is
    // used because GoogleTest's ASSERT macros cannot return from a function with a result.
    static std::string sign(const std::string& file, const std::string& signature, const std::string& comment,
                            const std::string& secretKey = *folder_ / "keys/minisign.key")
    {
        std::string output;
        const int code = runCommand({"minisign", "-S", "-s", secretKey, "-m", file, "-x", signature, "-t", comment},
                                    true, "", &output);
        EXPECT_EQ(code, 0) << output;
        return readFile(signature);
    }

    // `served` is a folder below the server's root. The public key is set along with the signed
    // index, and it is what sets these requests apart from the unsigned ones.
    PrepareRequest signedRequest(const std::string& game, const std::string& served = "release") const
    {
        PrepareRequest r = request(game);
        r.index_url = server_->url(served + "/releases-signed.json");
        r.minisign_public_key = publicKey();
        return r;
    }

    // Where the server serves a file of a served copy's folder.
    static std::string servedUrl(const std::string& dir, const std::string& file)
    {
        // Only the last part of the path is used: a folder ending in /tampered-5 and
        // absent.minisig give the URL for tampered-5/absent.minisig. The path must not end in a
        // slash, as filename() would then be empty.
        return server_->url(fs::path(dir).filename().string() + "/" + file);
    }

    // A copy of the signed release under `name`, its index pointing there.
    static std::string servedCopy(const std::string& name)
    {
        const fs::path from = *folder_ / "release";
        const fs::path to = *folder_ / name;
        // The served root is shared by the suite and copy_file fails on an existing target, so an
        // older copy goes first. `name` must not be "release", or this would delete the source.
        fs::remove_all(to);
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(from))
            fs::copy_file(entry.path(), to / entry.path().filename());
        std::string index = readFile(from / "releases-signed.json");
        const std::string base = server_->url("release") + "/";
        // Without this the copied index would send the pipeline back to the untouched release and
        // a changed file would never be fetched. The search resumes at the replaced spot, which
        // ends because the new address no longer matches there. Only the signed index is
        // rewritten; the copied releases.json keeps its old addresses.
        for (std::size_t at = index.find(base); at != std::string::npos; at = index.find(base, at))
            index.replace(at, base.size(), server_->url(name) + "/");
        testing::writeFile(to / "releases-signed.json", index);
        return to.string();
    }
};

// What an earlier version may have recorded: a signing time far ahead is no floor.
TEST_F(SignedSampleRelease, ARecordedFutureSigningTimeLocksNothingOut)
{
    const std::string F = scratch_ / "Game";
    testing::RecordingListener first;
    PrepareResult result;
    ASSERT_TRUE(prepare(signedRequest(F), first, result)) << result.failure;
    nlohmann::json record = nlohmann::json::parse(readFile(F + "/cache/prepared.json"));
    // Rewrites the record on disk between two runs, to stand for one left by another version.
    record["signed_at"] = "2099-01-01T00:00:00Z";
    testing::writeFile(F + "/cache/prepared.json", record.dump());
    testing::RecordingListener again;
    PrepareRequest r = signedRequest(F);
    // The request is otherwise the same as the first, which could end as a cache hit with the
    // record left as it is.
    r.force = true;
    EXPECT_TRUE(prepare(r, again, result)) << result.failure;
    record = nlohmann::json::parse(readFile(F + "/cache/prepared.json"));
    EXPECT_NE(record.value("signed_at", ""), "2099-01-01T00:00:00Z");
}

TEST_F(SignedSampleRelease, PreparesWhenTheSignatureIsRightAndKeepsItsTime)
{
    const std::string F = scratch_ / "Signed";
    testing::RecordingListener listener;
    PrepareResult result;
    ASSERT_TRUE(prepare(signedRequest(F), listener, result)) << result.failure;
    EXPECT_EQ(result.release_tag, "v1.1.0");
    EXPECT_TRUE(listener.logged("SHA256SUMS signed by key ")) << listener.lines.size();
    // With exceptions turned off, bad JSON gives a discarded value. That is not an object, so the
    // assertion below reports it instead of an exception ending the test.
    const nlohmann::json record = nlohmann::json::parse(readFile(F + "/cache/prepared.json"), nullptr, false);
    ASSERT_TRUE(record.is_object());
    // Twenty characters is the length of 2027-01-01T00:00:00Z. An absent entry falls back to ""
    // and fails with size 0.
    EXPECT_EQ(record.value("signed_at", "").size(), 20u) << record.dump();
    std::string output;
    EXPECT_EQ(runCommand({result.binary_path, "--iso", disc("korvane-sample.iso"), "--config", result.ini_path,
                          "--saves", F + "/cache/saves"},
                         false, "", &output),
              0)
        << output;
}

// One game is prepared from the signed release, then each case serves a tampered copy and prepares
// into that same folder. A refusal must come in the download phase and leave the cached bundle,
// the binary and the record as they were. The last part shows that a replay refused in the table
// is accepted when the tag is named.
TEST_F(SignedSampleRelease, EveryTamperingIsRefusedBeforeAnythingIsUnpacked)
{
    // The game every case tries to replace: the signed release, prepared once.
    const std::string F = scratch_ / "Game";
    std::string bundleName;
    {
        testing::RecordingListener listener;
        PrepareResult result;
        ASSERT_TRUE(prepare(signedRequest(F), listener, result)) << result.failure;
        bundleName = "engine-bundle-" + result.platform + ".tar.xz";
    }
    // These are taken once, before the first case, and every case is compared with them. A case
    // that gets through therefore also makes the later ones fail, so read the first failure first.
    const std::string binaryHash = sha256File(F + "/korvane");
    const std::string record = readFile(F + "/cache/prepared.json");
    const std::string cachedBundle = sha256File(F + "/cache/downloads/" + bundleName);
    const std::string otherKey = *folder_ / "other.key";
    // The key pair lies in the suite's folder, outside the served release, and is made only if it
    // is not there yet. -W leaves the secret key without a password, so signing with it does not
    // stop at a prompt.
    if (!fs::exists(otherKey)) {
        std::string output;
        ASSERT_EQ(runCommand({"minisign", "-G", "-W", "-p", *folder_ / "other.pub", "-s", otherKey}, true, "", &output),
                  0)
            << output;
    }
    // The right tag and the present time, so a list signed again with this comment passes the tag
    // and time checks and is refused for the fault its case is about.
    const std::string comment = "tag:v1.1.0 signed:" + utcNow();
    const std::string sums = "SHA256SUMS";
    // On disk the signature's name carries the tag, while the index lists it as
    // SHA256SUMS.minisig. Cases that change the file use this name, and cases that change the
    // listing use the other.
    const std::string signature = "SHA256SUMS-v1.1.0.minisig";

    struct Case {
        const char* what;
        // Gets the path of a fresh served copy and may change anything in it. The lambdas hold the
        // test's locals by reference, so they must not outlive the test body.
        std::function<void(const std::string& dir)> tamper;
        const char* detail;
        const char* message = messages::kUnavailable;
    };
    // In each case the checks before the intended one have to pass, or another refusal comes first
    // and the detail does not match. That is why some cases sign again with the right key.
    const Case cases[] = {
        {"bundle changed, SHA256SUMS re-made but not re-signed",
         [&](const std::string& dir) {
             testing::writeFile(dir + "/" + bundleName, "not the bundle");
             const std::string list = readFile(dir + "/" + sums);
             const std::string hash = sha256File(dir + "/" + bundleName);
             // Replaces the first 64 characters, the hash on the first line, and keeps the rest.
             // This relies on the bundle being listed first. The list then agrees with the changed
             // bundle, so only the signature can give it away.
             testing::writeFile(dir + "/" + sums, hash + list.substr(64));
         },
         "SHA256SUMS: signature does not match the file"},
        {"signed by another key",
         [&](const std::string& dir) { sign(dir + "/" + sums, dir + "/" + signature, comment, otherKey); },
         "SHA256SUMS: signed with key "},
        {"trusted comment changed",
         [&](const std::string& dir) {
             std::string text = readFile(dir + "/" + signature);
             // The signature of the file itself stays valid here. minisign covers the trusted
             // comment with a second signature, and that is the one that must fail.
             text.replace(text.find("tag:v1.1.0"), 10, "tag:v1.1.1");
             testing::writeFile(dir + "/" + signature, text);
         },
         "SHA256SUMS: trusted comment signature does not match"},
        {"signature not listed",
         [&](const std::string& dir) {
             nlohmann::json index = nlohmann::json::parse(readFile(dir + "/releases-signed.json"));
             for (auto& release : index) {
                 auto& assets = release["assets"];
                 // The loop has no step of its own: erase returns the element after the removed
                 // one, and stepping again would skip it.
                 for (auto it = assets.begin(); it != assets.end();)
                     it = (*it)["name"] == "SHA256SUMS.minisig" ? assets.erase(it) : it + 1;
             }
             testing::writeFile(dir + "/releases-signed.json", index.dump());
         },
         "release v1.1.0 has no SHA256SUMS.minisig"},
        {"signature file missing",
         [&](const std::string& dir) {
             nlohmann::json index = nlohmann::json::parse(readFile(dir + "/releases-signed.json"));
             for (auto& release : index)
                 for (auto& asset : release["assets"])
                     if (asset["name"] == "SHA256SUMS.minisig")
                         asset["browser_download_url"] = servedUrl(dir, "absent.minisig");
             testing::writeFile(dir + "/releases-signed.json", index.dump());
         },
         "curl exit 22", messages::kConnection},
        {"signature file without end",
         [&](const std::string& dir) {
             // Sparse: what matters is that the fetch stops, not what it would have filled.
             testing::writeFile(dir + "/endless.minisig", "");
             // The shift gives 67,108,864 bytes, or 64 MiB. resize_file needs an existing file, so
             // an empty one is written first.
             fs::resize_file(dir + "/endless.minisig", std::uintmax_t(1) << 26);
             nlohmann::json index = nlohmann::json::parse(readFile(dir + "/releases-signed.json"));
             for (auto& release : index)
                 for (auto& asset : release["assets"])
                     if (asset["name"] == "SHA256SUMS.minisig")
                         asset["browser_download_url"] = servedUrl(dir, "endless.minisig");
             testing::writeFile(dir + "/releases-signed.json", index.dump());
         },
         "curl: (63) Maximum file size exceeded", messages::kConnection},
        {"signature truncated",
         [&](const std::string& dir) {
             const std::string text = readFile(dir + "/" + signature);
             // The last line of a minisign signature is 88 characters of base64. Cutting 30 from
             // the end stays inside it, so the earlier lines are whole and the length check has to
             // notice.
             testing::writeFile(dir + "/" + signature, text.substr(0, text.size() - 30));
         },
         "SHA256SUMS: minisign signature is not base64 of the right length"},
        {"signature garbage",
         [&](const std::string& dir) {
             // The literal is split because E is a hex digit: written as one, the escape would
             // read on past 7f.
             testing::writeFile(dir + "/" + signature,
                                "\x7f"
                                "ELF garbage");
         },
         "SHA256SUMS: not a minisign signature"},
        {"signed for another tag",
         [&](const std::string& dir) {
             // The target exists already, so without overwrite_existing the copy would throw. The
             // expected text is about the tag, so the rc1 signature has to be valid for this list.
             fs::copy_file(dir + "/SHA256SUMS-v1.2.0-rc1.minisig", dir + "/" + signature,
                           fs::copy_options::overwrite_existing);
         },
         "SHA256SUMS is signed for release v1.2.0-rc1, not v1.1.0"},
        {"index digest disagrees with the signed list",
         [&](const std::string& dir) {
             // The digest has the right form but the wrong value, and the list and its signature
             // stay as they were. The signed list and the index then contradict each other, which
             // must be refused.
             nlohmann::json index = nlohmann::json::parse(readFile(dir + "/releases-signed.json"));
             for (auto& release : index)
                 for (auto& asset : release["assets"])
                     if (asset["name"] == bundleName)
                         asset["digest"] = "sha256:" + std::string(64, 'e');
             testing::writeFile(dir + "/releases-signed.json", index.dump());
         },
         "the index's sha256 of engine-bundle-"},
        {"signed list without the compiler",
         [&](const std::string& dir) {
             const std::string list = readFile(dir + "/" + sums);
             // Keeps the first line with its newline, so the bundle is still listed and the
             // compiler is not. Signing again afterwards makes the shorter list valid, and only
             // the absent entry is left to refuse.
             testing::writeFile(dir + "/" + sums, list.substr(0, list.find('\n') + 1));
             sign(dir + "/" + sums, dir + "/" + signature, comment);
         },
         "the signed SHA256SUMS does not list compiler-"},
        {"signed in the future",
         [&](const std::string& dir) { sign(dir + "/" + sums, dir + "/" + signature, "tag:v1.1.0 signed:2099-01-01T00:00:00Z"); },
         "SHA256SUMS of release v1.1.0: signing time 2099-01-01T00:00:00Z is more than a day ahead"},
        {"signed at a time that is none",
         [&](const std::string& dir) { sign(dir + "/" + sums, dir + "/" + signature, "tag:v1.1.0 signed:2027-99-99T99:99:99Z"); },
         "SHA256SUMS of release v1.1.0: signing time 2027-99-99T99:99:99Z is not a valid UTC time"},
        {"an old signed release replayed",
         [&](const std::string& dir) {
             // The key, file and tag are all right. Only the time is older than the signed_at
             // recorded for the installed game, and that recorded time is the floor.
             sign(dir + "/" + sums, dir + "/" + signature, "tag:v1.1.0 signed:2020-01-01T00:00:00Z");
         },
         "release v1.1.0 was signed 2020-01-01T00:00:00Z, before the installed v1.1.0"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "tampered-" + std::to_string(++number);
        // The copy is changed before prepare fetches from it, and each case has its own numbered
        // folder, so one tampering does not carry over to the next.
        c.tamper(servedCopy(name));
        testing::RecordingListener listener;
        PrepareResult result;
        EXPECT_FALSE(prepare(signedRequest(F, name), listener, result));
        EXPECT_STREQ(phaseName(result.failed_phase), "download");
        EXPECT_NE(result.failure.find(c.detail), std::string::npos) << result.failure;
        ASSERT_EQ(listener.failures.size(), 1u);
        EXPECT_EQ(listener.failures[0].substr(0, listener.failures[0].find(" | ")), c.message);
        // Looks for tar's extract option among the logged commands, which catches unpacking even
        // if its files were cleaned up afterwards.
        EXPECT_FALSE(listener.logged(" -xf ")) << "nothing may be unpacked";
        // The first case serves other bytes under the bundle's name, so this shows that a refused
        // download does not replace the cached one.
        EXPECT_EQ(sha256File(F + "/cache/downloads/" + bundleName), cachedBundle);
        EXPECT_EQ(sha256File(F + "/korvane"), binaryHash);
        EXPECT_EQ(readFile(F + "/cache/prepared.json"), record);
    }

    // Naming the old release is the player's way back to it.
    const std::string name = "replayed-by-name";
    const std::string dir = servedCopy(name);
    // The same signature as in the replay case of the table, with the game's record unchanged by
    // the loop. The release_tag set below is thus what makes the difference.
    sign(dir + "/" + sums, dir + "/" + signature, "tag:v1.1.0 signed:2020-01-01T00:00:00Z");
    PrepareRequest named = signedRequest(F, name);
    named.release_tag = "v1.1.0";
    testing::RecordingListener listener;
    PrepareResult result;
    EXPECT_TRUE(prepare(named, listener, result)) << result.failure;
}

}  // namespace
}  // namespace vrek::prepare
