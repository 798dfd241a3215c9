// The driver over a hand-made release: real tar, file:// downloads, real clang++ and ar.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "prepare/prepare_pipeline.h"
#include "prepare/process.h"
#include "tests/prepare/handmade_release.h"
#include "tests/prepare/recording_listener.h"
#include "tests/prepare/scratch_folder.h"

namespace vrek::prepare {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::HandmadeRelease;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

// Fails the test when two listener calls ever overlap.
class CheckingListener : public testing::RecordingListener {
public:
    // The four overrides share one pattern: a Guard is constructed first and lives until the
    // recording in the base class is over. A call arriving from another thread during that time
    // finds the flag set and is counted.
    void progress(double fraction, double eta, const std::string& text) override
    {
        Guard guard(*this);
        RecordingListener::progress(fraction, eta, text);
    }
    void failed(const std::string& message, const std::string& logPath) override
    {
        Guard guard(*this);
        RecordingListener::failed(message, logPath);
    }
    void finished(const std::string& binaryPath) override
    {
        Guard guard(*this);
        RecordingListener::finished(binaryPath);
    }
    void logLine(const std::string& line) override
    {
        Guard guard(*this);
        RecordingListener::logLine(line);
    }
    // Public because DriverTest::prepare() reads it once the run has returned and expects 0. It is
    // atomic since calls that overlap would increment it from different threads.
    std::atomic<int> overlaps{0};

private:
    struct Guard {
        explicit Guard(CheckingListener& l) : listener(l)
        {
            // exchange() sets the flag and returns its old value in one atomic step. An old value
            // of true means another call is still between the start and end of its own Guard. With
            // a separate read and write, two threads could both read false and the overlap would
            // go uncounted.
            if (listener.inside_.exchange(true))
                ++listener.overlaps;
            // Widen the window in which an overlap would show.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Clearing the flag in the destructor also covers a base call that leaves by an exception.
        // Otherwise the next call would be counted as an overlap though nothing ran beside it.
        ~Guard() { listener.inside_ = false; }
        CheckingListener& listener;
    };
    // Shared by all four callbacks, so a logLine() during a progress() counts just as two
    // progress() calls at once do.
    std::atomic<bool> inside_{false};
};

// Declared early because the fixture names it in the signature of expectFailures(). A reference to
// a vector of an incomplete type is enough there; the full definition must come before the first
// place that builds such a vector.
struct FailureCase;

class DriverTest : public ::testing::Test {
protected:
    // The common starting point for the tests, which then change single fields. The work folder is
    // kept so that object files can be looked at after the run, and two jobs give the compile
    // units a chance to run side by side.
    PrepareRequest request(const HandmadeRelease& release, const std::string& game) const
    {
        PrepareRequest r;
        r.index_url = release.index;
        r.iso = release.disc;
        r.folder = game;
        r.jobs = 2;
        r.keep_work = true;
        return r;
    }

    // Runs one preparation and checks that exactly one outcome was reported.
    bool prepare(const PrepareRequest& r, CheckingListener& listener, PrepareResult* result = nullptr,
                 const std::function<void(PreparePipeline&)>& during = {})
    {
        // The pipeline runs on the calling thread, so run() blocks here. A test that must act in
        // the middle of a run passes `during`, which gets the same pipeline on a second thread. An
        // empty `during` starts no thread, since calling an empty std::function would throw.
        PreparePipeline pipeline(r, &listener);
        std::thread helper;
        if (during)
            helper = std::thread([&] { during(pipeline); });
        const bool ok = pipeline.run();
        // The helper holds a reference to the pipeline and may still be using it when run()
        // returns, so it has to be joined before the pipeline goes out of scope. Destroying a
        // thread that is still joinable would also end the whole test program.
        if (helper.joinable())
            helper.join();
        // One list holds the failed() calls and the other the finished() calls. A sum of 1
        // therefore rules out silence, a repeated report, and a failure reported next to a
        // success.
        EXPECT_EQ(listener.failures.size() + listener.finishes.size(), 1u);
        EXPECT_EQ(listener.overlaps.load(), 0);
        // The result is copied out for failed runs as well, because the failure tests read
        // failed_phase and failure from it.
        if (result)
            *result = pipeline.result();
        return ok;
    }

    // Each case fails in its phase, with its message and a detail holding its part.
    void expectFailures(const std::vector<FailureCase>& cases);

    // Returns what the program printed and drops its exit status. The tests compare the text with
    // "ran 42\n", which a binary that does not start cannot produce.
    static std::string run(const std::string& program)
    {
        std::string output;
        runCommand({program}, false, "", &output);
        return output;
    }

    // GoogleTest constructs a new fixture object for each test, so no test finds the game folder
    // or cache of another one.
    ScratchFolder scratch_;
};

TEST_F(DriverTest, PreparesAPlayableGameThenSkipsTheUnchangedRerun)
{
    const HandmadeRelease release = testing::makeHandmadeRelease(scratch_ / "release");
    const std::string F = scratch_ / "game";
    CheckingListener listener;
    PrepareResult result;
    // The folder is passed with a trailing "/./", while the paths expected below are built from
    // the plain F. This checks that the pipeline normalises the folder before deriving other paths
    // from it.
    ASSERT_TRUE(prepare(request(release, F + "/./"), listener, &result)) << result.failure;

    EXPECT_EQ(result.binary_path, F + "/korvane");
    EXPECT_EQ(run(result.binary_path), "ran 42\n");
    EXPECT_EQ(result.release_tag, "v1");
    EXPECT_EQ(result.platform, release.platform);
    EXPECT_EQ(result.bundle_dir, F + "/cache/bundle/v1/korv");
    EXPECT_EQ(result.compiler_dir, F + "/cache/compiler/toolchain");
    EXPECT_EQ(result.compiler_driver, F + "/cache/compiler/toolchain/bin/clang++");
    EXPECT_EQ(result.work_dir, F + "/cache/work/v1");
    EXPECT_EQ(result.ini_path, F + "/korvane.ini");
    EXPECT_EQ(result.elf_sha256, release.elfSha256);
    EXPECT_EQ(result.build_id, "hand-build-1");
    EXPECT_TRUE(result.manifest_ok);
    EXPECT_FALSE(result.cache_hit);
    // On success failed_phase is 8, which equals the number of phase names in the loop below and
    // so stands for no failed phase.
    EXPECT_EQ(result.failed_phase, 8);
    EXPECT_GT(result.bytes_total, 0u);
    const auto indexSize = fs::file_size(release.root + "/release/releases.json");
    // bytes_total covers the archives and leaves the index out, while bytes_downloaded counts the
    // index as well. The difference between the two is exactly the size of releases.json.
    EXPECT_EQ(result.bytes_downloaded, result.bytes_total + indexSize);
    for (const char* phase : {"index", "download", "unpack", "disc", "generate", "compile", "link", "write"})
        EXPECT_EQ(result.phase_seconds.count(phase), 1u) << phase;
    EXPECT_GT(result.total_seconds, 0);
    EXPECT_EQ(listener.finishes, std::vector<std::string>{F + "/korvane"});
    EXPECT_TRUE(fs::exists(F + "/game/game/BOOT.ELF"));
    EXPECT_TRUE(fs::exists(F + "/title/title.ini"));
    EXPECT_FALSE(fs::exists(F + "/title/hle/iop_host.cpp"));
    EXPECT_TRUE(fs::exists(F + "/cache/work/v1/obj/main.o"));  // keep_work
    EXPECT_TRUE(listener.logged("compiling 5 translation units with 2 jobs"));
    EXPECT_TRUE(listener.logged("recomp.sha256: 3 rows match"));
    EXPECT_TRUE(listener.logged("archived " + F + "/cache/work/v1/obj/archives/libee.a (3 objects)"));
    // Extract before embedded, recompile before iop_recompile, whatever the file order.
    EXPECT_EQ(readFile(F + "/cache/work/v1/gen/steps.order"), "extract\nembedded\nrecompile\niop_recompile\n");
    // The log shows where a run began and how it ended.
    const std::string log = readFile(F + "/cache/logs/prepare.log");
    EXPECT_NE(log.find("] == prepare: index=" + release.index + " iso=" + release.disc + " folder=" + F +
                       " platform=" + release.platform + "\n"),
              std::string::npos)
        << log;
    // The duration is formatted here from result.total_seconds and then searched for in the log.
    // The logged figure and the returned one must therefore agree to six decimals, so both have to
    // come from one measurement.
    char done[64];
    std::snprintf(done, sizeof done, "] done in %.6f s: ", result.total_seconds);
    EXPECT_NE(log.find(done + result.binary_path + "\n"), std::string::npos) << log;

    const auto& calls = listener.progressCalls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().fraction, 0);
    EXPECT_EQ(calls.front().text, "Getting the files your game needs");
    EXPECT_EQ(calls.back().fraction, 1);
    EXPECT_EQ(calls.back().eta, 0);
    EXPECT_EQ(calls.back().text, "Your game is ready");
    std::vector<std::string> texts;
    for (const auto& call : calls) {
        EXPECT_GE(call.fraction, 0);
        EXPECT_LE(call.fraction, 1);
        // Many calls repeat the same text with a new fraction. Keeping a text only when it differs
        // from the previous one leaves the sequence of captions the player sees.
        if (texts.empty() || texts.back() != call.text)
            texts.push_back(call.text);
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Unpacking"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Preparing your game (5 of 5)"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Almost done"), texts.end());
    EXPECT_GE(calls[calls.size() - 2].fraction, 0.9);  // just before the end, the units are all done
    // Each phase starts at 0.35 d + 0.65 w: d counts the index too but never passes 1 (here the
    // index outweighs the tiny archives), w the units done so far out of the compile weights
    // (40 + 2 x 5.5 + 1 + 1) plus 15.
    ASSERT_GT(result.bytes_downloaded, result.bytes_total);
    // The share is the downloaded bytes over bytes_total, limited to 1. The assertion above makes
    // sure that the bytes do exceed the total here, so that the limit is what gives 1.0.
    const double d = 1.0;
    // The second number is the work done when the caption first appears. For the disc check, 0.35
    // + 0.65 x 8 / 68 is about 0.426. Generating starts one unit later, at about 0.436. "Almost
    // done" comes after 8 + 1 + 4 + 53 = 66 units, which would give about 0.981 and is held at
    // 0.97.
    const std::pair<const char*, double> starts[] = {
        {"Checking your disc", 8}, {"Preparing your game", 9}, {"Almost done", 8 + 1 + 4 + 53}};
    for (const auto& start : starts) {
        const std::string text = start.first;
        const double units = start.second;
        // The whole text is compared, so "Preparing your game" finds the call that opens the phase
        // and not a later one with a count such as "(5 of 5)".
        const auto call = std::find_if(calls.begin(), calls.end(), [&](const auto& c) { return c.text == text; });
        ASSERT_NE(call, calls.end()) << text;
        EXPECT_NEAR(call->fraction, std::min(0.97, 0.35 * d + 0.65 * units / 68), 1e-9) << text;
        // At "Almost done" 66 of the 68 units are over, and the 2 that remain are the estimate in
        // seconds. At the two earlier starts the estimate is -1.
        EXPECT_EQ(call->eta, text == "Almost done" ? 2 : -1) << text;
    }
    // The bar only moves forward, also when the downloads end and unpacking begins.
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_GE(calls[i].fraction, calls[i - 1].fraction) << calls[i].text;

    // The file times and the cache record are taken before the second run and compared after it.
    // Equal contents alone would not show that the rerun left the files alone, since a rebuild
    // could write the same bytes.
    const auto binaryTime = fs::last_write_time(result.binary_path);
    const auto iniTime = fs::last_write_time(result.ini_path);
    const std::string record = readFile(F + "/cache/prepared.json");
    CheckingListener again;
    PrepareResult second;
    // This request names the folder as plain F, while the first used F + "/./". The cache hit
    // shows that both spellings lead to the same record.
    ASSERT_TRUE(prepare(request(release, F), again, &second)) << second.failure;
    EXPECT_TRUE(second.cache_hit);
    EXPECT_TRUE(second.manifest_ok);
    EXPECT_EQ(second.binary_path, F + "/korvane");
    EXPECT_EQ(second.bytes_downloaded, indexSize);  // only the index is fetched again
    EXPECT_TRUE(again.logged("prepared.json matches (elf " + release.elfSha256 + ", v1): nothing to do"));
    EXPECT_TRUE(again.logged("engine-bundle-" + release.platform + ".tar.xz: cached (sha256 ok)"));
    EXPECT_TRUE(again.logged("v1: already unpacked"));
    EXPECT_FALSE(again.logged("compiling"));
    EXPECT_EQ(fs::last_write_time(result.binary_path), binaryTime);
    EXPECT_EQ(fs::last_write_time(result.ini_path), iniTime);
    EXPECT_EQ(readFile(F + "/cache/prepared.json"), record);
    // A phase that was skipped has no entry at all, so a reader of phase_seconds must look for the
    // key and not expect a zero.
    EXPECT_EQ(second.phase_seconds.count("compile"), 0u);
}

TEST_F(DriverTest, ForceAndAChangedBinaryDefeatTheCache)
{
    const HandmadeRelease release = testing::makeHandmadeRelease(scratch_ / "release");
    const std::string F = scratch_ / "game";
    PrepareRequest r = request(release, F);
    r.keep_work = false;
    {
        CheckingListener listener;
        ASSERT_TRUE(prepare(r, listener));
        // With keep_work off, a successful run removes the object files. The generated sources
        // stay, and the end of this test reads one of them.
        EXPECT_FALSE(fs::exists(F + "/cache/work/v1/obj"));
    }
    // The two changes are separate cases: a binary that exists with other contents, and one that
    // is gone. The first pass ends with a rebuilt binary, so the second pass deletes a good file
    // and not the tampered one.
    for (const std::function<void()>& change : std::initializer_list<std::function<void()>>{
             [&] { writeFile(F + "/korvane", "tampered"); }, [&] { fs::remove(F + "/korvane"); }}) {
        change();
        CheckingListener listener;
        PrepareResult result;
        ASSERT_TRUE(prepare(r, listener, &result)) << result.failure;
        EXPECT_FALSE(result.cache_hit);
        EXPECT_EQ(run(F + "/korvane"), "ran 42\n");
    }
    r.force = true;
    r.jobs = 0;  // as many as the computer has threads, also where ${jobs} is expanded
    // hardware_concurrency() may return 0 when the count is unknown, so the expected number is at
    // least 1. The same number must appear in the log line and in the KORV_JOBS define of the
    // generated header.
    const std::string threads = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    CheckingListener listener;
    PrepareResult result;
    ASSERT_TRUE(prepare(r, listener, &result)) << result.failure;
    EXPECT_FALSE(result.cache_hit);
    EXPECT_TRUE(listener.logged("compiling 5 translation units with " + threads + " jobs"));
    // The trailing newline in the searched text keeps a count of 1 from matching 12 or 16.
    EXPECT_NE(readFile(F + "/cache/work/v1/gen/pch/korv.h").find("#define KORV_JOBS " + threads + "\n"),
              std::string::npos);
}

// Overlap, not speed: every unit waits until another one has started too (or 10 s have
// passed) and notes whether it met one. With the units run one at a time the first one
// is alone, however fast or loaded the computer.
TEST_F(DriverTest, CompileUnitsRunAtTheSameTime)
{
    // Each unit leaves one marker file in this folder, and nothing removes the markers. The count
    // is therefore the number of units started so far, not the number running at this moment.
    const std::string running = scratch_ / "running";
    const std::string met = scratch_ / "met";
    fs::create_directories(running);
    const std::string wrapper = scratch_ / "meet.sh";
    // $$ stands outside the quotes so that the shell expands it to its process id, giving each
    // unit its own marker. The loop waits at most 1000 x 0.01 s = 10 s for a second marker. exec
    // then replaces the script with the real compiler command, so the compiler's exit status is
    // the one the driver sees.
    testing::writeScript(wrapper, "touch '" + running +
                                      "/'$$; i=0\n"
                                      "count() { ls '" +
                                      running +
                                      "' | wc -l; }\n"
                                      "while [ $(count) -lt 2 ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n"
                                      "if [ $(count) -ge 2 ]; then echo met; else echo alone; fi >> '" +
                                      met +
                                      "'\n"
                                      "exec \"$@\"\n");
    const HandmadeRelease release = testing::makeHandmadeRelease(scratch_ / "release", [&](json& b) {
        // The wrapper becomes the first element of the command, which turns the original command
        // into the script's arguments and so into "$@". Both places that hold compile units need
        // this, or fewer than five lines would be written.
        auto wrap = [&](json& unit) { unit["command"].insert(unit["command"].begin(), wrapper); };
        for (auto& group : b["compile"])
            for (json& unit : group)
                wrap(unit);
        for (json& unit : b["on_machine_sources"])
            wrap(unit);
    });
    CheckingListener listener;
    PrepareResult result;
    ASSERT_TRUE(prepare(request(release, scratch_ / "game"), listener, &result)) << result.failure;
    // One line per unit, five in all. If the units ran one after another, the first would wait its
    // 10 s and write "alone"; the later ones would find its marker and still write "met". That
    // single differing line is what fails the test.
    EXPECT_EQ(readFile(met), "met\nmet\nmet\nmet\nmet\n");
}

// A matching record alone is no complete game: what the install copied must still be there.
TEST_F(DriverTest, ACacheHitWithMissingInstalledFilesInstallsAgainWithoutRebuilding)
{
    const HandmadeRelease release = testing::makeHandmadeRelease(scratch_ / "release");
    const std::string F = scratch_ / "game";
    {
        CheckingListener listener;
        ASSERT_TRUE(prepare(request(release, F), listener));
    }
    // Two different things are removed: the whole installed title folder and one file extracted
    // from the disc. The binary and the record stay intact, so the missing files are the reason
    // the run cannot stop at the cache.
    fs::remove_all(F + "/title");
    fs::remove(F + "/game/game/BOOT.ELF");
    CheckingListener listener;
    PrepareResult result;
    ASSERT_TRUE(prepare(request(release, F), listener, &result)) << result.failure;
    // An install without a build is not reported as a cache hit, even though nothing was compiled.
    EXPECT_FALSE(result.cache_hit);
    EXPECT_FALSE(listener.logged("compiling"));
    EXPECT_TRUE(listener.logged("prepared.json matches but " + F + "/title/"));
    EXPECT_TRUE(listener.logged(" is missing: installing again"));
    EXPECT_EQ(readFile(F + "/title/title.ini"), "[title]\n");
    EXPECT_TRUE(fs::is_regular_file(F + "/game/game/BOOT.ELF"));
    EXPECT_EQ(listener.finishes, std::vector<std::string>{F + "/korvane"});

    // A third run shows that the repaired folder is complete again: it now matches the record and
    // counts as a hit.
    CheckingListener third;
    ASSERT_TRUE(prepare(request(release, F), third, &result)) << result.failure;
    EXPECT_TRUE(result.cache_hit);
}

TEST_F(DriverTest, ALocalCompilerFolderNeedsNoCompilerAsset)
{
    const HandmadeRelease release = testing::makeHandmadeRelease(scratch_ / "release");
    const std::string indexPath = release.root + "/release/releases.json";
    json index = json::parse(readFile(indexPath));
    // With the archive gone from the index, a run that still tried to download a compiler would
    // have nothing to fetch and could not succeed.
    index[0]["assets"].erase(1);  // the compiler archive
    writeFile(indexPath, index.dump());

    const std::string F = scratch_ / "game";
    PrepareRequest r = request(release, F);
    r.compiler_dir = release.root + "/src/compiler";
    CheckingListener listener;
    PrepareResult result;
    ASSERT_TRUE(prepare(r, listener, &result)) << result.failure;
    // The request names the folder above the toolchain, and the result names the toolchain folder
    // itself. The driver has to find the level that holds the compiler.
    EXPECT_EQ(result.compiler_dir, release.root + "/src/compiler/toolchain");
    EXPECT_TRUE(listener.logged("compiler: local override"));
    EXPECT_FALSE(fs::exists(F + "/cache/compiler"));
    EXPECT_EQ(json::parse(readFile(F + "/cache/prepared.json"))["compiler_sha256"], "");
    EXPECT_EQ(run(result.binary_path), "ran 42\n");
}

// The cache record is keyed on the executable as extracted; the pinned hash stands in only
// when the extract steps left no executable. (Both runs stop early, at the manifests.)
TEST_F(DriverTest, TheExtractedExecutableOutranksThePinnedHash)
{
    // 64 characters is the length of a SHA-256 in hex, so the value has the right form while
    // differing from the hash of the real executable.
    const std::string pinned(64, 'f');
    const struct {
        std::string elfPath;
        bool pinnedWins;
    } cases[] = {{"BOOT.ELF", false}, {"NOT-EXTRACTED.ELF", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elfPath);
        // Each case has its own folder, so the second cannot pick up the executable or cache left
        // by the first.
        ScratchFolder folder;
        const HandmadeRelease release = testing::makeHandmadeRelease(folder / "release", [&](json& b) {
            b["title"]["elf_sha256"] = pinned;  // the extract step still checks the real one
            b["title"]["elf_path"] = c.elfPath;
            b["title"]["recomp_manifest"] = "${bundle}/no-such-manifest";
        });
        CheckingListener listener;
        PrepareResult result;
        EXPECT_FALSE(prepare(request(release, folder / "game"), listener, &result));
        EXPECT_STREQ(phaseName(result.failed_phase), "generate") << result.failure;
        EXPECT_EQ(result.elf_sha256, c.pinnedWins ? pinned : release.elfSha256);
    }
}

// Rewrites the release's index; `edit` gets its newest release.
void editRelease(const HandmadeRelease& release, const std::function<void(json&)>& edit)
{
    const std::string path = release.root + "/release/releases.json";
    json index = json::parse(readFile(path));
    // The edit is made after the archives were built and touches the index alone. The files on
    // disk keep their real size and hash, which lets a test make the index disagree with them.
    edit(index[0]);
    writeFile(path, index.dump());
}

// An index may list sizes far beyond the real files: once the downloads are over, the
// downloaded share is whole all the same, and the bar does not fall back when unpacking ends.
TEST_F(DriverTest, ProgressNeverStepsBackWhenTheIndexOverstatesTheSizes)
{
    const HandmadeRelease release = testing::makeHandmadeRelease(scratch_ / "release");
    editRelease(release, [](json& newest) {
        // With each size multiplied by 1000, the archives deliver a thousandth of what the index
        // promises. A bar that went on dividing by the promised total would credit the downloads
        // with almost none of their 0.35.
        for (json& asset : newest["assets"])
            asset["size"] = asset["size"].get<std::uint64_t>() * 1000;
    });
    CheckingListener listener;
    PrepareResult result;
    ASSERT_TRUE(prepare(request(release, scratch_ / "game"), listener, &result)) << result.failure;
    const auto& calls = listener.progressCalls;
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_GE(calls[i].fraction, calls[i - 1].fraction) << calls[i].text;
}

// An address on the local machine. Each test that uses it also replaces curl with a script, so no
// connection is attempted and the result does not depend on the network.
const char* kUnreachable = "http://127.0.0.1:1/";

// Real curl retries a refused connection for seconds; what matters here is only which
// message its exit code leads to.
void refuseConnections(PrepareRequest& r, const HandmadeRelease& release)
{
    r.curl = release.root + "/curl-refused";
    // Exit code 7 is what curl itself returns when it cannot connect, so the driver sees the same
    // status and error text as in the real case, without the wait.
    testing::writeScript(r.curl, "echo 'curl: (7) Failed to connect' >&2; exit 7\n");
}

// While the archives arrive, the estimate adds one second per unit of the work after them:
// 236 before BUNDLE.json tells the real count.
TEST_F(DriverTest, DownloadEstimateCountsTheWorkAhead)
{
    const HandmadeRelease release =
        testing::makeHandmadeRelease(scratch_ / "release", [](json& b) { b["platform"] = "plan9-mips"; });
    editRelease(release, [](json& v1) {
        for (json& asset : v1["assets"])
            asset["browser_download_url"] = std::string(kUnreachable) + asset["name"].get<std::string>();
    });
    PrepareRequest r = request(release, scratch_ / "game");
    // A slow network: the first archive takes over a second, so that a rate is known.
    r.curl = release.root + "/curl-slow";
    testing::writeScript(r.curl,
                         "while [ $# -gt 1 ]; do [ \"$1\" = -o ] && out=$2; shift; done\n"
                         "case $1 in *engine-bundle*) sleep 1.2;; esac\n"
                         "cp '" +
                             release.root + "/release/'\"${1##*/}\" \"$out\"\n");
    CheckingListener listener;
    PrepareResult result;
    EXPECT_FALSE(prepare(r, listener, &result));
    ASSERT_STREQ(phaseName(result.failed_phase), "unpack") << result.failure;
    const auto& calls = listener.progressCalls;
    const auto unpacking =
        std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.text == "Unpacking"; });
    // std::prev() below needs an element before the found one, so a list that begins with
    // "Unpacking" must end the test here.
    ASSERT_NE(unpacking, calls.begin());
    // Everything has arrived: nothing left to wait for but the 236 units.
    EXPECT_DOUBLE_EQ(std::prev(unpacking)->eta, 236.0);
}

// One row of the failure tables. tweak changes the bundle description while the release is being
// built; setup runs afterwards and can change the request, the finished release or the game
// folder. Either may be left empty.
struct FailureCase {
    const char* name;
    std::function<void(json&)> tweak;  // of BUNDLE.json
    std::function<void(PrepareRequest&, const HandmadeRelease&, const std::string& game)> setup;
    const char* phase;
    const char* message;
    const char* detail;  // a part of the failure detail
};

TEST_F(DriverTest, EachFailureEndsInItsPhaseWithItsMessage)
{
    using namespace messages;
    const std::vector<FailureCase> cases = {
        {"disc one byte too small",
         {},
         [](PrepareRequest& r, const HandmadeRelease& rel, const std::string&) {
             // 1048575 is one byte less than 1 MiB (1024 x 1024 = 1048576). Together with the next
             // case it pins the limit exactly: this disc is refused for its size, while the next
             // one gets as far as the extract step and fails there with exit 6.
             testing::writeDisc(rel.root + "/small.iso", 1048575, "");
             r.iso = rel.root + "/small.iso";
         },
         "disc",
         kUnreadableDisc,
         "disc image missing or too small: "},
        {"disc of exactly 1 MiB passes the size check",
         {},
         [](PrepareRequest& r, const HandmadeRelease& rel, const std::string&) {
             testing::writeDisc(rel.root + "/edge.iso", 1048576, "");
             r.iso = rel.root + "/edge.iso";
         },
         "disc",
         kWrongEdition,
         "exit 6: not the pinned executable"},
        {"another edition: extract exits 6",
         {},
         [](PrepareRequest& r, const HandmadeRelease& rel, const std::string&) { r.iso = rel.otherEdition; },
         "disc",
         kWrongEdition,
         "exit 6"},
        {"extract exits 1",
         [](json& b) {
             // The replaced command both prints and exits with 1. The detail must carry the status
             // and the output, and a status other than 6 must give the unreadable disc message,
             // not the one for a wrong edition.
             b["steps"][0]["steps"][0]["argv"] = {"/bin/sh", "-c", "echo unreadable; exit 1"};
         },
         {},
         "disc",
         kUnreadableDisc,
         "exit 1: unreadable"},
        {"a step with a number for argv",
         [](json& b) { b["steps"][0]["steps"][0]["argv"] = 12; },
         {},
         "disc",
         kSomethingWrong,
         "BUNDLE.json: steps[0].steps[0].argv is not an array of strings"},
        {"index unreachable",
         {},
         [](PrepareRequest& r, const HandmadeRelease& rel, const std::string&) {
             // The index itself cannot be fetched here. In the next case the index arrives and the
             // first archive fails, so the same curl error has to be reported under a different
             // phase.
             r.index_url = std::string(kUnreachable) + "releases.json";
             refuseConnections(r, rel);
         },
         "index",
         kConnection,
         "curl exit 7"},
        {"archive unreachable",
         {},
         [](PrepareRequest& r, const HandmadeRelease& rel, const std::string&) {
             editRelease(rel,
                         [](json& v1) { v1["assets"][0]["browser_download_url"] = std::string(kUnreachable) + "a"; });
             refuseConnections(r, rel);
         },
         "download",
         kConnection,
         "curl exit 7"},
        {"archive that does not hash as listed",
         {},
         [](PrepareRequest&, const HandmadeRelease& rel, const std::string&) {
             // The listed digest has the proper form of 64 hex digits, so the failure comes from
             // comparing it with the downloaded file and not from reading the index.
             editRelease(rel, [](json& v1) { v1["assets"][1]["digest"] = "sha256:" + std::string(64, '0'); });
         },
         "download",
         kIncomplete,
         "sha256 mismatch"},
        {"no release in the index",
         {},
         [](PrepareRequest& r, const HandmadeRelease&, const std::string&) { r.release_tag = "v9"; },
         "index",
         kUnavailable,
         "release v9 not in the index"},
        {"a bundle without BUNDLE.json",
         [](json& b) { b = nullptr; },
         {},
         "unpack",
         kIncomplete,
         "cannot read BUNDLE.json"},
        {"bundle for another platform",
         [](json& b) { b["platform"] = "plan9-mips"; },
         {},
         "unpack",
         kUnavailable,
         "bundle platform plan9-mips != "},
        {"a compiler folder without a compiler",
         {},
         [](PrepareRequest& r, const HandmadeRelease& rel, const std::string&) {
             // The folder exists but holds nothing, which separates a missing compiler from one
             // that is present and does not run, as in the next case.
             r.compiler_dir = rel.root + "/empty-compiler";
             fs::create_directories(r.compiler_dir);
         },
         "unpack",
         kSomethingWrong,
         "no bin/clang++ under "},
        {"a compiler that finds no SDK",
         {},
         [](PrepareRequest& r, const HandmadeRelease& rel, const std::string&) {
             r.compiler_dir = rel.root + "/sdk-less";
             // The script stands in the compiler's place and fails with a complaint about the SDK.
             // The player then gets the message about the SDK, not the general one for a compiler
             // folder that is of no use.
             testing::writeScript(r.compiler_dir + "/bin/clang++", "echo 'error: no SDK found'; exit 1\n");
         },
         "unpack",
         kMissingSdk,
         "does not run: error: no SDK found"},
        {"binary name leaving the game folder",
         [](json& b) { b["title"]["binary_name"] = "../korvane"; },
         {},
         "unpack",
         kIncomplete,
         "BUNDLE.json: title.binary_name leaves the game folder: ../korvane"},
        {"generated file differs from its manifest",
         [](json& b) { b["title"]["iop_manifests"]["mod"] = "${bundle}/manifests/recomp.sha256"; },
         {},
         "generate",
         kSomethingWrong,
         "generated sha256"},
        {"a unit that does not compile",
         [](json& b) {
             // The source path does not exist, so the real compiler exits with 1. The detail names
             // the unit, mod.cpp, and not the path in the command.
             b["compile"]["iop"][0]["command"] = {"${cxx}", "-c", "/no/such.cpp", "-o", "${obj}/iop/mod.o"};
         },
         {},
         "compile",
         kSomethingWrong,
         "mod.cpp: exit 1\n"},
        {"precompiled header sources that cannot be written",
         [](json& b) { b["pch"]["header"] = "${bundle}/BUNDLE.json/korv.h"; },
         {},
         "compile",
         kNoSpace,
         "cannot write the precompiled header sources"},
        {"a linked binary that cannot be put in place",
         {},
         [](PrepareRequest&, const HandmadeRelease&, const std::string& game) {
             // Writing a file below korvane makes korvane a folder that is not empty. A file
             // cannot be renamed onto such a folder, so the link itself succeeds and the step that
             // puts the binary in place fails.
             writeFile(game + "/korvane/occupied", "");
         },
         "link",
         kNoSpace,
         "cannot place "},
        {"a link that fails", [](json& b) { b["link"]["command"].erase(3); },
         [](PrepareRequest&, const HandmadeRelease&, const std::string& game) { writeFile(game + "/korvane", "old"); },
         "link", kSomethingWrong, "link: exit 1 "},
        {"korvane.ini cannot be written",
         {},
         [](PrepareRequest&, const HandmadeRelease&, const std::string& game) {
             // A folder already has the name of the settings file, so opening that name for
             // writing fails whatever the permissions are.
             fs::create_directories(game + "/korvane.ini");
         },
         "write",
         kNoSpace,
         "cannot write korvane.ini"},
    };
    expectFailures(cases);
}

// Runs each row from scratch: build the release with the row's tweak, apply its setup, run once,
// then compare the result, the listener's message and the log file. The release has to exist
// before setup, because several setups add files to it or rewrite its index.
void DriverTest::expectFailures(const std::vector<FailureCase>& cases)
{
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const HandmadeRelease release = testing::makeHandmadeRelease(folder / "release", c.tweak);
        const std::string F = folder / "game";
        PrepareRequest r = request(release, F);
        if (c.setup)
            c.setup(r, release, F);
        CheckingListener listener;
        PrepareResult result;
        EXPECT_FALSE(prepare(r, listener, &result));
        EXPECT_STREQ(phaseName(result.failed_phase), c.phase);
        EXPECT_NE(result.failure.find(c.detail), std::string::npos) << result.failure;
        // This one is an ASSERT because the next line reads failures[0]. When it fails it leaves
        // the whole function, so the remaining rows are not run.
        ASSERT_EQ(listener.failures.size(), 1u);
        EXPECT_EQ(listener.failures[0], std::string(c.message) + " | " + F + "/cache/logs/prepare.log");
        EXPECT_NE(readFile(F + "/cache/logs/prepare.log").find(std::string("FAILED (") + c.phase + "): "),
                  std::string::npos);
        // A phase that fails is not timed; unpacking ends, for timing, once the archives are
        // unpacked, before every unpack failure here.
        if (std::string(c.phase) != "unpack") {
            EXPECT_EQ(result.phase_seconds.count(c.phase), 0u);
        }
        // A failed link must leave no half-placed korvane.part behind, and a binary from an
        // earlier run must keep its contents. The second check is for the row that writes "old";
        // in the other link row korvane is a folder, so is_regular_file() is false.
        if (std::string(c.phase) == "link") {
            EXPECT_FALSE(fs::exists(F + "/korvane.part"));
            if (fs::is_regular_file(F + "/korvane")) {
                EXPECT_EQ(readFile(F + "/korvane"), "old");
            }
        }
    }
}

// The player's message follows what failed and how, never the words of its detail: each
// detail here holds another failure's words ("curl exit", "sha256", "SDK", a full disk's),
// and each message is the one its kind and phase call for.
TEST_F(DriverTest, DetailsThatSoundLikeAnotherFailureKeepTheirOwnMessage)
{
    using namespace messages;
    const std::vector<FailureCase> cases = {
        {"an index that is not there, in a folder named like a curl error",
         {},
         [](PrepareRequest& r, const HandmadeRelease& rel, const std::string&) {
             // A path that does not exist is no network failure, whatever its folder is called.
             // The player is told that the release is unavailable, not that the connection failed.
             r.index_url = rel.root + "/curl exit 7/releases.json";
         },
         "index",
         kUnavailable,
         "no such file: "},
        {"an archive that is not there, in a folder named like a digest mismatch",
         {},
         [](PrepareRequest&, const HandmadeRelease& rel, const std::string&) {
             editRelease(rel, [&rel](json& v1) {
                 // The same kind of failure as in the row above, a missing file, leads to the
                 // connection message here because it happens while downloading an archive. The
                 // phase decides as well as the kind.
                 v1["assets"][0]["browser_download_url"] = rel.root + "/sha256 mismatch/engine.tar.xz";
             });
         },
         "download",
         kConnection,
         "no such file: "},
        {"a compiler folder named SDK without a compiler",
         {},
         [](PrepareRequest& r, const HandmadeRelease& rel, const std::string&) {
             r.compiler_dir = rel.root + "/SDK";
             fs::create_directories(r.compiler_dir);
         },
         "unpack",
         kSomethingWrong,
         "no bin/clang++ under "},
        {"a unit that does not compile, its command naming a full disk",
         [](json& b) {
             // The text about a full disk sits in a -D option, so it is part of the command that
             // fails. The failure is still an ordinary compile error and must keep the general
             // message.
             b["compile"]["iop"][0]["command"] = {
                 "${cxx}",       "-c",
                 "/no/such.cpp", "-DWHY=No space left on device, Disk quota exceeded, not enough free space",
                 "-o",           "${obj}/iop/mod.o"};
         },
         {},
         "compile",
         kSomethingWrong,
         "mod.cpp: exit 1\n"},
    };
    expectFailures(cases);
}

// Every message, for each kind of failure that each operation can meet (the cancel's message
// replaces any of them and is the driver's own).
TEST(FailureMessageTest, EachStageAndKindGetsItsMessage)
{
    using namespace messages;
    using K = FailureKind;
    using S = FailureStage;
    // folderFull turns a general failure into the message about space where the stage writes large
    // output: a network failure in Download becomes kNoSpace. It does not override a more exact
    // kind, so Corrupt in Download and WrongEdition in Disc keep theirs. Index, Signature and
    // Toolchain rows keep their message even with a full folder.
    const struct {
        S stage;
        K kind;
        bool folderFull;
        const char* message;
    } rows[] = {
        {S::Index, K::Network, false, kConnection},      {S::Index, K::Other, false, kUnavailable},
        {S::Index, K::DiskFull, true, kUnavailable},     {S::Signature, K::Network, false, kConnection},
        {S::Signature, K::Other, true, kUnavailable},    {S::Signature, K::Corrupt, false, kUnavailable},
        {S::Download, K::Corrupt, true, kIncomplete},    {S::Download, K::Network, false, kConnection},
        {S::Download, K::Other, false, kConnection},     {S::Download, K::DiskFull, false, kNoSpace},
        {S::Download, K::Network, true, kNoSpace},       {S::Unpack, K::Other, false, kIncomplete},
        {S::Unpack, K::Refused, false, kIncomplete},     {S::Unpack, K::DiskFull, false, kNoSpace},
        {S::Unpack, K::Other, true, kNoSpace},           {S::Toolchain, K::MissingSdk, false, kMissingSdk},
        {S::Toolchain, K::Other, true, kSomethingWrong}, {S::Disc, K::Other, false, kUnreadableDisc},
        {S::Disc, K::WrongEdition, true, kWrongEdition}, {S::Disc, K::Bundle, true, kSomethingWrong},
        {S::Disc, K::DiskFull, false, kNoSpace},         {S::Disc, K::Other, true, kNoSpace},
        {S::Generate, K::Other, false, kSomethingWrong}, {S::Generate, K::Bundle, true, kSomethingWrong},
        {S::Generate, K::DiskFull, false, kNoSpace},     {S::Generate, K::Other, true, kNoSpace},
        {S::Compile, K::CannotPlace, false, kNoSpace},   {S::Compile, K::Other, false, kSomethingWrong},
        {S::Compile, K::Bundle, true, kSomethingWrong},  {S::Compile, K::DiskFull, false, kNoSpace},
        {S::Link, K::CannotPlace, false, kNoSpace},      {S::Link, K::Other, false, kSomethingWrong},
        {S::Link, K::Bundle, false, kSomethingWrong},    {S::Link, K::Other, true, kNoSpace},
        {S::Write, K::Other, false, kNoSpace},           {S::Write, K::DiskFull, false, kNoSpace},
        {S::Write, K::Refused, false, kSomethingWrong},  {S::Write, K::Bundle, false, kSomethingWrong},
    };
    for (const auto& row : rows) {
        // The rows have no names, so the trace gives the numbers of the stage and kind to identify
        // the one that failed.
        SCOPED_TRACE(::testing::Message() << "stage " << static_cast<int>(row.stage) << ", kind "
                                          << static_cast<int>(row.kind) << ", folder full " << row.folderFull);
        EXPECT_STREQ(failureMessage(row.stage, row.kind, row.folderFull), row.message);
    }
}

TEST_F(DriverTest, CancelDuringCompilationLetsRunningUnitsFinish)
{
    const std::string gate = scratch_ / "gate";
    const HandmadeRelease release = testing::makeHandmadeRelease(scratch_ / "release", [&](json& b) {
        // The first ee unit is held back by a shell that announces its start, waits for the gate
        // file and then runs the real compile. The extra "sh" after the script becomes $0, so "$@"
        // begins with ${cxx}.
        json& heavy = b["compile"]["ee"][0]["command"];
        heavy = {"/bin/sh",
                 "-c",
                 "touch '" + gate + ".started'; while [ ! -e '" + gate + "' ]; do sleep 0.01; done; exec \"$@\"",
                 "sh",
                 "${cxx}",
                 "-c",
                 "${gen_root}/recomp/ee/recompiled.cpp",
                 "-o",
                 "${obj}/ee/recompiled.o"};
    });
    const std::string F = scratch_ / "game";
    PrepareRequest r = request(release, F);
    // With a single job the held unit fills the only slot, so no other unit can be under way when
    // the cancel arrives.
    r.jobs = 1;
    CheckingListener listener;
    PrepareResult result;
    EXPECT_FALSE(prepare(r, listener, &result, [&](PreparePipeline& pipeline) {
        // The wait is limited to 3000 x 10 ms = 30 s, so a unit that never starts makes the test
        // fail instead of hang.
        for (int i = 0; i < 3000 && !fs::exists(gate + ".started"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The cancel must come before the gate is opened. In the other order the held unit could
        // finish and the next one start before the driver learns of the cancel, and s0.o might
        // exist.
        pipeline.cancel();
        writeFile(gate, "");
    }));
    EXPECT_STREQ(phaseName(result.failed_phase), "compile");
    EXPECT_EQ(result.failure, "cancelled");
    ASSERT_EQ(listener.failures.size(), 1u);
    // The recorded entry is the message, " | " and the log path, so cutting at the separator
    // leaves the message alone.
    EXPECT_EQ(listener.failures[0].substr(0, listener.failures[0].find(" | ")), messages::kStopped);
    EXPECT_TRUE(fs::exists(F + "/cache/work/v1/obj/ee/recompiled.o"));  // the running unit finished
    EXPECT_FALSE(fs::exists(F + "/cache/work/v1/obj/ee/s0.o"));         // no new unit started
    EXPECT_FALSE(fs::exists(F + "/korvane"));
}

// The run thread belongs to the launcher: nothing thrown below run(), not even by the
// listener itself, may escape it.
TEST_F(DriverTest, AListenerThatThrowsNeverEscapesTheRun)
{
    struct ThrowingListener : Listener {
        void progress(double, double, const std::string&) override { throw std::runtime_error("progress"); }
        void failed(const std::string&, const std::string&) override { throw std::runtime_error("failed"); }
        void finished(const std::string&) override { throw std::runtime_error("finished"); }
        // This one throws an int, which a handler for std::exception does not catch. run()
        // therefore needs a handler for any type.
        void logLine(const std::string&) override { throw 7; }
    } throwing;
    PrepareRequest r;
    r.index_url = "file:///no/such/releases.json";
    r.iso = scratch_ / "small.iso";
    r.folder = scratch_ / "game";
    testing::writeDisc(r.iso, 16, "");
    // The pipeline is built directly, because prepare() takes a CheckingListener and counts its
    // recorded outcomes, and this listener records none.
    PreparePipeline pipeline(r, &throwing);
    // Starts as true so that the check for false passes only if run() really returned a value.
    bool ok = true;
    EXPECT_NO_THROW(ok = pipeline.run());
    EXPECT_FALSE(ok);
    // The failure must reach the log file even though logLine() throws on each call, so writing
    // the file cannot depend on the listener.
    EXPECT_NE(readFile(scratch_ / "game/cache/logs/prepare.log").find("FAILED ("), std::string::npos);
}

// Holds its run at the first progress call (the folder is claimed by then) until let go.
class HeldListener : public CheckingListener {
public:
    void progress(double fraction, double eta, const std::string& text) override
    {
        // Only the first call may go in, since setting the same promise twice would throw. The
        // wait comes before CheckingListener::progress() is entered, so the time spent held is
        // outside its Guard.
        if (!reached_.exchange(true)) {
            atFirstProgress.set_value();
            letGo.get_future().wait();
        }
        CheckingListener::progress(fraction, eta, text);
    }
    std::promise<void> atFirstProgress;
    std::promise<void> letGo;

private:
    std::atomic<bool> reached_{false};
};

TEST_F(DriverTest, ASecondRunOnTheSameFolderIsRefusedAndTheFirstIsUnharmed)
{
    const HandmadeRelease release = testing::makeHandmadeRelease(scratch_ / "release");
    const std::string F = scratch_ / "game";
    HeldListener first;
    std::future<void> reached = first.atFirstProgress.get_future();
    PrepareResult firstResult;
    bool firstOk = false;
    // The first run needs its own thread, as it blocks inside progress() until letGo is set.
    // firstOk and firstResult are written there and read here after the join.
    std::thread running([&] { firstOk = prepare(request(release, F), first, &firstResult); });
    reached.wait();

    // Through run() and through an early claim, as the launcher's runner does.
    CheckingListener second;
    PrepareResult secondResult;
    // The folder is spelled with "/." at the end, so the refusal must depend on the folder itself
    // and not on the text of its path.
    EXPECT_FALSE(prepare(request(release, F + "/."), second, &secondResult));
    EXPECT_EQ(secondResult.failure, kFolderBusyDetail);
    EXPECT_EQ(secondResult.failed_phase, static_cast<int>(Phase::Index));
    ASSERT_EQ(second.failures.size(), 1u);
    EXPECT_EQ(second.failures[0], std::string(messages::kFolderBusy) + " | " + F + "/cache/logs/prepare.log");
    CheckingListener third;
    // Building the pipeline does not claim the folder. The same object is refused now and asked
    // again at the end, which also shows that a refused claim can be repeated.
    PreparePipeline claimed(request(release, F), &third);
    std::string detail;
    EXPECT_FALSE(claimed.claimFolder(detail));
    EXPECT_EQ(detail, kFolderBusyDetail);

    // The release must come before the join, because the first run waits for it and would
    // otherwise never end.
    first.letGo.set_value();
    running.join();
    EXPECT_TRUE(firstOk) << firstResult.failure;
    EXPECT_EQ(run(F + "/korvane"), "ran 42\n");
    // Nothing of the refused runs reached the first run's log.
    EXPECT_EQ(readFile(F + "/cache/logs/prepare.log").find("being prepared"), std::string::npos);
    // Free again once the first run has returned.
    EXPECT_TRUE(claimed.claimFolder(detail)) << detail;
}

// The crash of a megabyte URL came from masking its password: now it is logged and fails
// as any unreachable index does.
TEST_F(DriverTest, AMegabyteIndexUrlIsLoggedAndFailsPlainly)
{
    const HandmadeRelease release = testing::makeHandmadeRelease(scratch_ / "release");
    PrepareRequest r = request(release, scratch_ / "game");
    // 1 << 20 is 1048576 characters, and the long part is the user name in front of the password.
    // Masking therefore has to work through the whole name to find the part it must remove.
    const std::string user(1 << 20, 'u');
    r.index_url = "http://" + user + ":secret@127.0.0.1:9/releases.json";
    CheckingListener listener;
    PrepareResult result;
    EXPECT_FALSE(prepare(r, listener, &result));
    EXPECT_EQ(result.failed_phase, static_cast<int>(Phase::Index));
    // rfind() with start position 0 can match only at the beginning, so this checks that the
    // detail starts with "curl exit". The output on failure is cut to 200 characters because the
    // detail may hold the whole URL.
    EXPECT_EQ(result.failure.rfind("curl exit", 0), 0u) << result.failure.substr(0, 200);
    EXPECT_TRUE(listener.logged("== prepare: index=http://" + user + "@127.0.0.1:9/releases.json"));
    // The user name stays in the log and the password does not. The file is searched as a whole,
    // so the password must be missing from the failure lines as well as from the opening line.
    EXPECT_EQ(readFile(scratch_ / "game/cache/logs/prepare.log").find("secret"), std::string::npos);
}

}  // namespace
}  // namespace vrek::prepare
