/*
 * Runs the compile, precompiled header, archive and link stages with small shell scripts in place
 * of real tools, and checks the compile time estimate by calculation alone. The fixture supplies a
 * scratch folder, a recording listener and a context whose "obj" variable points into that folder.
 * Scripts leave traces as files, so the tests can tell what ran and in which order. Where timing
 * matters, scripts and a helper thread wait for each other's marker files, so the thread has to be
 * started before the blocking compileAll call.
 */
#include <algorithm>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "prepare/archive.h"
#include "prepare/compile.h"
#include "prepare/link.h"
#include "prepare/run_context.h"
#include "tests/prepare/recording_listener.h"
#include "tests/prepare/scratch_folder.h"

namespace vrek::prepare {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;
using testing::writeScript;

// Each test gets a new fixture, but a test that calls a stage several times keeps using the same
// context, listener and failure. Such tests must clear what would otherwise carry over.
class CompileTest : public ::testing::Test {
protected:
    CompileTest()
    {
        PrepareRequest request;
        request.folder = folder_.path().string();
        ctx_ = std::make_unique<RunContext>(request, &listener_);
        // The commands and paths in the bundles below write ${obj}, and this entry is what it
        // expands to.
        ctx_->variables["obj"] = folder_ / "obj";
    }

    // A job whose command is a shell snippet run in the scratch folder.
    CompileJob job(const std::string& source, const std::string& script)
    {
        // The label is the bare file name, which is what the failure details and the log lines
        // show. The object path is absolute, so it holds whatever folder the command runs in.
        CompileJob j;
        j.label = fs::path(source).filename().string();
        j.source = source;
        j.weight = compileWeight(source);
        j.object = folder_ / ("obj/" + j.label + ".o");
        // The cd lets snippets use short relative names such as "order" or "go", and the single
        // quotes keep a folder name with spaces in one piece. With && the snippet does not run at
        // all if the folder cannot be entered.
        j.argv = {"/bin/sh", "-c", "cd '" + folder_.path().string() + "' && " + script};
        return j;
    }

    // Gives the texts in the order the listener received them, which lets a test compare the whole
    // sequence at once.
    std::vector<std::string> progressTexts()
    {
        std::vector<std::string> texts;
        for (const auto& call : listener_.progressCalls)
            texts.push_back(call.text);
        return texts;
    }

    // Members are destroyed in reverse order, so the context goes before the listener it was given
    // a pointer to, and the folder goes last. Keep this order when adding members.
    ScratchFolder folder_;
    testing::RecordingListener listener_;
    std::unique_ptr<RunContext> ctx_;
    Failure failure_;
};

TEST_F(CompileTest, HeaviestFirstWithProgressAndTimings)
{
    // The jobs are listed lightest first on purpose, so the expected order can only come from
    // sorting. One worker makes that order visible in the file "order".
    std::vector<CompileJob> jobs = {
        job("gen/io.cpp", "echo io >> order"),
        job("gen/recomp/recompiled.cpp", "echo main >> order"),
        job("gen/recomp/recompiled_shard_001.cpp", "echo shard >> order"),
    };
    // The weights are 40 for the main unit, 5.5 for the shard and 1 for io, together 46.5. The
    // extra 15 stands for work outside this call, so the last fraction is 46.5 / 61.5, about 0.76,
    // and not 1.
    ctx_->units_total = 46.5 + 15;
    ASSERT_TRUE(compileAll(*ctx_, jobs, 1, failure_)) << failure_.detail;
    EXPECT_EQ(readFile(folder_ / "order"), "main\nshard\nio\n");
    EXPECT_TRUE(fs::is_directory(folder_ / "obj"));
    EXPECT_DOUBLE_EQ(ctx_->units_done, 46.5);
    EXPECT_TRUE(listener_.logged("recompiled.cpp: 0.0 s"));
    EXPECT_EQ(progressTexts(), (std::vector<std::string>{"Preparing your game (1 of 3)", "Preparing your game (2 of 3)",
                                                         "Preparing your game (3 of 3)"}));
    // The estimate covers what is left plus link and write; fractions only grow.
    EXPECT_GE(listener_.progressCalls.front().eta, 2.0);
    // With no unit left, the estimate consists of the share for link and write alone, which is 2
    // seconds.
    EXPECT_DOUBLE_EQ(listener_.progressCalls.back().eta, 2.0);
    EXPECT_NEAR(listener_.progressCalls.back().fraction, 46.5 / 61.5, 1e-9);
}

TEST_F(CompileTest, CountsUnitsAcrossWorkersAndSurplusWorkersStop)
{
    std::vector<CompileJob> jobs;
    for (int i = 0; i < 120; ++i)
        jobs.push_back(job("u" + std::to_string(i) + ".cpp", "true"));
    ASSERT_TRUE(compileAll(*ctx_, jobs, 4, failure_)) << failure_.detail;
    // Index 6 must hold the seventh report. That works only if counting a unit and reporting it
    // are not interleaved between workers, as otherwise two texts could arrive swapped.
    const auto texts = progressTexts();
    ASSERT_EQ(texts.size(), 120u);
    EXPECT_EQ(texts[6], "Preparing your game (7 of 120)");
    EXPECT_EQ(texts.back(), "Preparing your game (120 of 120)");

    // Sixteen workers meet two units, so most find nothing to take and must simply end. Each unit
    // appends a letter and a newline, so 4 bytes mean that both ran exactly once; their order is
    // left open because they may overlap.
    std::vector<CompileJob> two = {job("a.cpp", "echo a >> count"), job("b.cpp", "echo b >> count")};
    ASSERT_TRUE(compileAll(*ctx_, two, 16, failure_)) << failure_.detail;
    EXPECT_EQ(readFile(folder_ / "count").size(), 4u);
}

// The file of measured times changes the order and nothing else: what runs, the progress
// (by weight) and the outcome stay, whatever the file holds.
TEST_F(CompileTest, MeasuredTimesOrderTheUnitsAndNothingElse)
{
    // The third field is the expected content of the file "order", which shows the sequence in
    // which the units ran.
    struct Case {
        const char* name;
        const char* file;  // null: no file
        const char* order;
    };
    // In the partly measured row, the measured units took 40 + 1 = 41 seconds against weights of 1
    // + 40 = 41, a scale of 1. The shard is then expected to take 5.5 seconds, which puts it
    // between io at 40 and main at 1. The rows with an unusable file fall back to the order by
    // weight.
    const Case cases[] = {
        {"no file", nullptr, "main\nshard\nio\n"},
        {"all measured", R"({"format": 1, "units": {"gen/io.cpp": 3, "gen/recomp/recompiled.cpp": 2,
            "gen/recomp/recompiled_shard_001.cpp": 1}})",
         "io\nmain\nshard\n"},
        // The unmeasured shard is its weight scaled as the measured units compare with theirs.
        {"partly measured", R"({"format": 1, "units": {"gen/io.cpp": 40, "gen/recomp/recompiled.cpp": 1}})",
         "io\nshard\nmain\n"},
        {"not JSON", "{\"format\": 1, \"units\": {", "main\nshard\nio\n"},
        {"wrong types", R"({"format": 1, "units": {"gen/io.cpp": "fast", "gen/recomp/recompiled.cpp": -3,
            "gen/recomp/recompiled_shard_001.cpp": null}})",
         "main\nshard\nio\n"},
        {"another format", R"({"format": 2, "units": {"gen/io.cpp": 100}})", "main\nshard\nio\n"},
        {"units that no longer exist", R"({"format": 1, "units": {"gen/gone.cpp": 500}})", "main\nshard\nio\n"},
    };
    const std::string path = unitTimingsPath(folder_.path().string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scripts append to "order", so a leftover from the previous row would spoil the
        // comparison. The timings file goes too, since the end of each pass writes one.
        fs::remove(folder_ / "order");
        fs::remove(path);
        if (c.file)
            writeFile(path, c.file);
        std::vector<CompileJob> jobs = {
            job("gen/io.cpp", "echo io >> order"),
            job("gen/recomp/recompiled.cpp", "echo main >> order"),
            job("gen/recomp/recompiled_shard_001.cpp", "echo shard >> order"),
        };
        const UnitTimings previous = readUnitTimings(path);
        // The setup carries data both ways: the timings go in as a pointer, so previous has to
        // outlive the call, and the compiled times and the count of reused units come out.
        CompileSetup setup;
        setup.timings = &previous;
        // The context and the listener serve all rows, so the progress state is put back before
        // each run to keep the sums comparable.
        ctx_->units_done = 0;
        ctx_->units_total = 46.5 + 15;
        listener_.progressCalls.clear();
        ASSERT_TRUE(compileAll(*ctx_, jobs, 1, failure_, setup)) << failure_.detail;
        EXPECT_EQ(readFile(folder_ / "order"), c.order);
        EXPECT_DOUBLE_EQ(ctx_->units_done, 46.5);
        EXPECT_NEAR(listener_.progressCalls.back().fraction, 46.5 / 61.5, 1e-9);
        EXPECT_EQ(setup.compiled.size(), 3u);
        EXPECT_EQ(setup.reused, 0);

        // What is written back names the current units only, and reads back whole.
        ASSERT_TRUE(writeUnitTimings(path, mergedTimings(jobs, previous, setup.compiled)));
        // Three entries also in the row with the vanished unit: gen/gone.cpp is dropped and the
        // three units just compiled are in.
        EXPECT_EQ(readUnitTimings(path).size(), 3u);
    }
}

TEST(UnitTimings, ReusedUnitsKeepTheirLastCompileTime)
{
    std::vector<CompileJob> jobs(2);
    jobs[0].source = "a.cpp";
    jobs[1].source = "b.cpp";
    // a.cpp has no new time, so its 4.0 is carried over; b.cpp gets its fresh 2.0; gone.cpp has no
    // job any more and is left out.
    const UnitTimings merged = mergedTimings(jobs, {{"a.cpp", 4.0}, {"gone.cpp", 9.0}}, {{"b.cpp", 2.0}});
    EXPECT_EQ(merged, (UnitTimings{{"a.cpp", 4.0}, {"b.cpp", 2.0}}));
}

// Units wait for the file "go" so that the test decides when they end.
const char* kWaitForGo = "while [ ! -e go ]; do sleep 0.01; done; ";

// Gives up silently after 1000 waits of 10 ms, about 10 seconds. The helper threads then still
// write "go", so a unit that never started leads to a failed check and not to a test that hangs.
void waitFor(const std::string& path)
{
    for (int i = 0; i < 1000 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST_F(CompileTest, FirstFailureIsKeptRunningUnitsFinishNoNewOneStarts)
{
    // Three workers take the three heavy units, and the light ones have to wait for a free worker.
    // The failing shard first waits for started-002; if it could fail sooner, the second shard
    // might never be started and there would be no later failure to ignore.
    std::vector<CompileJob> jobs = {
        job("recompiled.cpp", std::string("touch started-main; ") + kWaitForGo + "touch obj/recompiled.cpp.o"),
        job("recompiled_shard_001.cpp",
            "while [ ! -e started-002 ]; do sleep 0.01; done; "
            "touch obj/recompiled_shard_001.cpp.o; echo broken; exit 3"),
        // Fails too, but later: the first failure's detail stays.
        job("recompiled_shard_002.cpp", std::string("touch started-002; ") + kWaitForGo + "exit 5"),
        job("late1.cpp", "touch obj/late1.cpp.o"),
        job("late2.cpp", "touch obj/late2.cpp.o; exit 4"),
    };
    // compileAll blocks until its workers are done, so the files that release them must come from
    // another thread.
    std::thread releaser([&] {
        waitFor(folder_ / "started-main");
        waitFor(folder_ / "started-002");
        // Give the failing unit time to end while the other two still run.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        writeFile(folder_ / "go", "");
    });
    EXPECT_FALSE(compileAll(*ctx_, jobs, 3, failure_));
    // Joined before the checks that follow, because the thread uses the fixture's folder and a
    // std::thread destroyed while joinable ends the program.
    releaser.join();
    // The detail is built from the label and exit status, then the command line, then the
    // program's output. Only the stable start is compared, since the command contains the scratch
    // folder's path.
    EXPECT_EQ(failure_.detail.rfind("recompiled_shard_001.cpp: exit 3\n/bin/sh -c \"cd ", 0), 0u) << failure_.detail;
    EXPECT_NE(failure_.detail.find("\nbroken\n"), std::string::npos) << failure_.detail;
    // The main unit was released after the failure and still wrote its object, so running commands
    // are waited for and not killed. The missing late objects show that no further unit was taken.
    EXPECT_TRUE(fs::exists(folder_ / "obj/recompiled.cpp.o"));
    EXPECT_FALSE(fs::exists(folder_ / "obj/recompiled_shard_001.cpp.o"));
    EXPECT_FALSE(fs::exists(folder_ / "obj/late1.cpp.o"));
    EXPECT_FALSE(fs::exists(folder_ / "obj/late2.cpp.o"));
}

TEST_F(CompileTest, CancelLetsRunningUnitsFinishAndWinsOverAFailure)
{
    std::vector<CompileJob> jobs = {
        job("recompiled.cpp", std::string("touch started-a; ") + kWaitForGo + "touch obj/a.o"),
        job("recompiled_shard_000.cpp", std::string("touch started-b; ") + kWaitForGo + "exit 1"),
        job("late.cpp", "touch obj/late.o"),
    };
    std::thread canceller([&] {
        waitFor(folder_ / "started-a");
        waitFor(folder_ / "started-b");
        // The flag is set before "go" is written. In the opposite order a worker could finish its
        // unit and take late.cpp before it sees the cancellation.
        ctx_->cancelled = true;
        writeFile(folder_ / "go", "");
    });
    EXPECT_FALSE(compileAll(*ctx_, jobs, 2, failure_));
    canceller.join();
    // The second unit exits with 1 after the cancellation, yet its failure must not replace this
    // detail.
    EXPECT_EQ(failure_.detail, "cancelled");
    EXPECT_TRUE(fs::exists(folder_ / "obj/a.o"));
    EXPECT_FALSE(fs::exists(folder_ / "obj/late.o"));
}

// Whatever a worker meets, it must not end the launcher: the run fails with a detail instead.
TEST_F(CompileTest, AnExceptionInAWorkerFailsTheCompilation)
{
    // Throws an int, which a handler for std::exception does not catch, so only a catch-all in the
    // worker can turn it into a failure. An exception that leaves a thread's function calls
    // std::terminate and would end the whole process.
    struct ThrowingListener : testing::RecordingListener {
        void progress(double, double, const std::string&) override { throw 42; }
    } throwing;
    PrepareRequest request;
    request.folder = folder_.path().string();
    // A separate context is needed because the fixture's own is already tied to the recording
    // listener. The jobs can still be built by the fixture, as their paths are already complete.
    RunContext throwingCtx(request, &throwing);
    std::vector<CompileJob> jobs = {job("a.cpp", "true"), job("b.cpp", "true"), job("c.cpp", "true")};
    EXPECT_FALSE(compileAll(throwingCtx, jobs, 2, failure_));
    EXPECT_EQ(failure_.detail, "compile worker: unknown error");
}

TEST(CompileJobs, WeightsAndListFromTheBundle)
{
    const json bundle = json::parse(R"({
        "compile": {"ee": [
            {"source": "gen/recomp/recompiled.cpp", "command": ["${cxx}", "-c", "x"], "object": "${obj}/r.o"},
            {"source": "gen/recomp/recompiled_shard_007.cpp", "command": ["${cxx}"], "object": "${obj}/s.o"}],
          "iop": [{"source": "gen/iop/mod.cpp", "command": ["${cxx}"], "object": "${obj}/m.o"}]},
        "on_machine_sources": [{"source": "runtime/recompiled.cpp", "command": ["${cxx}"], "object": "${obj}/o.o"}]
    })");
    std::vector<CompileJob> jobs;
    double sum = 0;
    Failure failure;
    ASSERT_TRUE(buildJobList(bundle, {{"cxx", "/c/clang++"}, {"obj", "/o"}}, jobs, sum, failure.detail))
        << failure.detail;
    // The compile lists come first and the on-machine sources last. Within "compile" the ee units
    // precede iop, which is also the key order in which nlohmann's json iterates an object.
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(jobs[0].label, "recompiled.cpp");
    EXPECT_EQ(jobs[0].argv, (std::vector<std::string>{"/c/clang++", "-c", "x"}));
    EXPECT_EQ(jobs[0].object, "/o/r.o");
    EXPECT_DOUBLE_EQ(jobs[1].weight, 5.5);
    EXPECT_DOUBLE_EQ(jobs[2].weight, 1);
    EXPECT_DOUBLE_EQ(jobs[3].weight, 1);  // on-machine sources always weigh 1
    // 40 + 5.5 + 1 + 1. The on-machine source has the main unit's file name, so weighing it by
    // name would give 86.5.
    EXPECT_DOUBLE_EQ(sum, 47.5);
}

TEST_F(CompileTest, PrecompiledHeaderWritesItsSourcesAndRunsItsCommand)
{
    // sh takes the first argument after the script as $0 and the next as $1, so the command copies
    // the header to the object path. These have no braces and pass through the ${...} expansion
    // untouched.
    const std::string pchJson = R"({"pch": {"header_text": "// ${obj}\n", "header": "${obj}/pch/p.h",
        "source_text": "// ${obj}\n", "source": "${obj}/pch/p.cpp", "object": "${obj}/pch/out/p.pch",
        "command": ["/bin/sh", "-c", "cp \"$0\" \"$1\"; echo pch-said", "${obj}/pch/p.h", "${obj}/pch/out/p.pch"]}})";
    ASSERT_TRUE(buildPrecompiledHeader(*ctx_, json::parse(pchJson), failure_)) << failure_.detail;
    EXPECT_EQ(readFile(folder_ / "obj/pch/p.h"), "// " + (folder_ / "obj") + "\n");
    EXPECT_EQ(readFile(folder_ / "obj/pch/p.cpp"), "// ${obj}\n");  // not expanded
    // cp does not create folders, so this also shows that the object's folder was made before the
    // command ran.
    EXPECT_TRUE(fs::exists(folder_ / "obj/pch/out/p.pch"));

    json failing = json::parse(pchJson);
    failing["pch"]["command"] = {"/bin/sh", "-c", "echo no such header; exit 1"};
    EXPECT_FALSE(buildPrecompiledHeader(*ctx_, failing, failure_));
    EXPECT_EQ(failure_.detail, "pch: no such header\n");

    // A plain file sits where the header's folder would have to be, so creating that folder fails
    // even for root, which a test based on permissions would not ensure.
    writeFile(folder_ / "blocked", "a file where a folder should be");
    failing["pch"]["header"] = folder_ / "blocked/p.h";
    EXPECT_FALSE(buildPrecompiledHeader(*ctx_, failing, failure_));
    EXPECT_EQ(failure_.detail, kPchWriteFailure);
    EXPECT_EQ(failure_.kind, FailureKind::CannotPlace);
    // A null pch means there is nothing to build, and that counts as success.
    EXPECT_TRUE(buildPrecompiledHeader(*ctx_, json::parse(R"({"pch": null})"), failure_));
}

TEST_F(CompileTest, ArchiveRuleGetsTheArchiveAndEveryObjectInOrder)
{
    writeScript(folder_ / "tools/ar", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"; touch \"$2\"\n");
    ctx_->variables["ar"] = folder_ / "tools/ar";
    const json bundle = json::parse(R"({"link": {
        "archives_on_machine": [{"archive": "${obj}/archives/libgame.a",
                                 "objects": ["${obj}/a.o", "${obj}/b.o", "${obj}/c.o"]}],
        "archive_rule": [["${ar}", "rcs", "${archive}", "${objects}"]]}})");
    ASSERT_TRUE(buildArchives(*ctx_, bundle, failure_)) << failure_.detail;
    const std::string obj = folder_ / "obj";
    // ${objects} is one element of the rule but becomes one argument per object. Had it been
    // joined into a single string, the three paths would share a line here.
    EXPECT_EQ(readFile(folder_ / "tools/args"),
              "rcs\n" + obj + "/archives/libgame.a\n" + obj + "/a.o\n" + obj + "/b.o\n" + obj + "/c.o\n");
    EXPECT_TRUE(listener_.logged("archived " + obj + "/archives/libgame.a (3 objects)"));

    // A plain program name is found on the search path.
    json plain = bundle;
    // The inner list has three elements, so nlohmann keeps it as an array; a list of just two
    // strings would be taken for a key and its value.
    plain["link"]["archive_rule"] = {{"sh", "-c", "echo cannot archive; exit 2"}};
    EXPECT_FALSE(buildArchives(*ctx_, plain, failure_));
    EXPECT_EQ(failure_.detail, "archive " + obj + "/archives/libgame.a: exit 2 cannot archive\n");
    EXPECT_FALSE(fs::exists(obj + "/archives/libgame.a"));  // the old archive was removed first
}

TEST_F(CompileTest, LinkReplacesTheBinaryOnlyWhenItSucceeds)
{
    const std::string binary = folder_ / "korvane";
    writeFile(binary, "old");
    // The "sh" after the script fills $0, so the script sees the expanded ${out} as $1.
    auto linkWith = [&](const std::string& script) {
        json bundle = {{"link", {{"command", {"/bin/sh", "-c", script, "sh", "${out}"}}}}};
        return linkBinary(*ctx_, bundle, binary, failure_);
    };

    // The script leaves a half-written output before it fails. The old binary survives because the
    // linker writes to a name ending in ".part", which is removed afterwards.
    EXPECT_FALSE(linkWith("echo half > \"$1\"; echo undefined symbol; exit 1"));
    EXPECT_EQ(failure_.detail, "link: exit 1 undefined symbol\n");
    EXPECT_EQ(readFile(binary), "old");
    EXPECT_FALSE(fs::exists(binary + ".part"));

    ASSERT_TRUE(linkWith("echo new > \"$1\"")) << failure_.detail;
    EXPECT_EQ(readFile(binary), "new\n");
    EXPECT_FALSE(fs::exists(binary + ".part"));

    // A folder with a file in it now has the binary's name. A file cannot be renamed over it, so
    // the link itself succeeds and only the last step fails.
    fs::remove(binary);
    writeFile(binary + "/occupied", "");
    EXPECT_FALSE(linkWith("echo new > \"$1\""));
    EXPECT_EQ(failure_.detail.rfind("cannot place " + binary + ": ", 0), 0u) << failure_.detail;
    EXPECT_EQ(failure_.kind, FailureKind::CannotPlace);
}

// A build's compile phase played out on paper: units heaviest first (by what was expected)
// on `workers`, each taking its true time. At every unit's end the estimate is compared with
// the time the phase really has left.
struct EstimateCheck {
    double worstRatio = 1;  // max over the checked moments of max(estimate/true, true/estimate)
    int checked = 0;
};

// Expected times decide the order and are all the estimate gets to see of units not yet finished;
// true times decide when units start and end.
EstimateCheck playCompilePhase(std::vector<double> expected, const std::vector<double>& trueSeconds, int workers)
{
    std::vector<std::size_t> order(expected.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // A stable sort keeps units of equal weight in list order, so the schedule is the same on each
    // run.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return expected[a] > expected[b]; });
    // List scheduling: each unit starts on the worker that frees first.
    std::vector<double> freeAt(static_cast<std::size_t>(workers), 0.0);
    std::vector<double> start(expected.size());
    std::vector<double> end(expected.size());
    for (const std::size_t unit : order) {
        auto worker = std::min_element(freeAt.begin(), freeAt.end());
        // With 2 workers and true times a tenth of the weights, the main unit runs from 0 to 4.0
        // on the first, while the shards follow each other on the second at 0, 0.55, 1.1 and so
        // on.
        start[unit] = *worker;
        end[unit] = *worker + trueSeconds[unit];
        *worker = end[unit];
    }
    const double makespan = *std::max_element(end.begin(), end.end());

    EstimateCheck check;
    std::vector<double> moments = end;
    std::sort(moments.begin(), moments.end());
    // From the moment as many units have ended as there are workers: the first units.
    for (std::size_t m = static_cast<std::size_t>(workers) - 1; m < moments.size(); ++m) {
        const double now = moments[m];
        const double left = makespan - now;
        if (left < 0.5)  // the link and the write follow; a ratio of two tiny times says nothing
            continue;
        CompileProgress progress;
        progress.workers = workers;
        for (std::size_t unit = 0; unit < expected.size(); ++unit) {
            // A unit that ends exactly now counts as finished, and one that starts exactly now as
            // running for 0 seconds. Each unit falls into one group, so no expected time is lost
            // or counted twice.
            if (end[unit] <= now) {
                progress.finishedExpected += expected[unit];
                progress.finishedSeconds += trueSeconds[unit];
            } else if (start[unit] <= now) {
                progress.running.push_back({expected[unit], now - start[unit]});
            } else {
                progress.untakenExpected += expected[unit];
            }
        }
        const double estimate = remainingCompileSeconds(progress);
        EXPECT_GT(estimate, 0) << "at " << now;
        // Taking both quotients treats too long and too short alike: 5 seconds estimated for 10,
        // or 10 for 5, both give 2.
        check.worstRatio = std::max({check.worstRatio, estimate / left, left / estimate});
        ++check.checked;
    }
    return check;
}

// The sample's mix: the main unit, its shards, small units.
std::vector<double> bundleWeights()
{
    std::vector<double> weights{40.0};
    weights.insert(weights.end(), 12, 5.5);
    weights.insert(weights.end(), 30, 1.0);
    return weights;
}

TEST(CompileEstimate, WeightsWrongByTenHoldWithinTwo)
{
    for (const double factor : {0.1, 10.0}) {
        for (const int workers : {1, 2, 4, 8}) {
            const std::vector<double> weights = bundleWeights();
            std::vector<double> truth;
            for (const double weight : weights)
                truth.push_back(weight * factor);
            const EstimateCheck check = playCompilePhase(weights, truth, workers);
            // Without this, a schedule with no moment to compare would pass with its starting
            // ratio of 1.
            EXPECT_GT(check.checked, 0);
            EXPECT_LE(check.worstRatio, 2.0) << "weights off by " << 1 / factor << ", " << workers << " workers";
        }
    }
}

TEST(CompileEstimate, NothingBeforeTheFirstUnitEnds)
{
    CompileProgress progress;
    progress.untakenExpected = 50;
    progress.running.push_back({40, 3});
    // With no finished unit there is no measured speed to scale by, and -1 marks that no estimate
    // exists.
    EXPECT_EQ(remainingCompileSeconds(progress), -1);
}

// Eight workers do not make one long unit end sooner.
TEST(CompileEstimate, TheLongestRunningUnitBoundsTheTimeLeft)
{
    CompileProgress progress;
    progress.workers = 8;
    progress.finishedExpected = 10;
    progress.finishedSeconds = 10;
    progress.running.push_back({40, 10});
    // Finished units took 10 seconds for an expected 10, so the speed is 1. The running unit has
    // 40 - 10 = 30 seconds left; spread over eight workers that would wrongly become 3.75.
    EXPECT_NEAR(remainingCompileSeconds(progress), 30.0, 1e-9);
}

}  // namespace
}  // namespace vrek::prepare
