/*
 * Turns the bundle's units into jobs and compiles them on several threads; a separate step writes
 * and builds the precompiled header. buildJobList gives each job a weight, compileAll orders the
 * jobs by expected cost, and runSchedule checks the object paths, makes their folders and starts
 * the workers. Each worker loops through takeJob, runUnit and then unitSucceeded or unitFailed.
 * The workers share one Schedule under compile_lock, which is not held while a command runs, so
 * compiles overlap. The first failure stops further jobs from being taken, and the counts of
 * finished, running and untaken work feed the remaining-time estimate.
 */
#include "prepare/compile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "prepare/bundle_json.h"
#include "prepare/object_cache.h"
#include "prepare/path_bounds.h"
#include "prepare/path_text.h"
#include "prepare/platform_files.h"
#include "prepare/player_text.h"
#include "prepare/process.h"
#include "prepare/run_context.h"

namespace vrek::prepare {

namespace {

using Clock = std::chrono::steady_clock;

bool readUnit(const nlohmann::json& unit, const std::string& where, const Variables& variables, bool onMachine,
              CompileJob& job, std::string& detail)
{
    if (!unit.is_object()) {
        detail = "BUNDLE.json: " + where + " is not an object";
        return false;
    }
    std::string source;
    // The source stays unexpanded: it serves as the key for timings and weights and is not added
    // to the command. It may be absent.
    if (!readBundleString(unit, "source", where, source, detail))
        return false;
    if (!readExpandedList(unit, "command", where, variables, job.argv, detail))
        return false;
    if (job.argv.empty()) {
        detail = "BUNDLE.json: " + where + ".command is empty";
        return false;
    }
    if (!readRequiredString(unit, "object", where, variables, job.object, detail))
        return false;
    job.label = utf8FromPath(pathFromUtf8(source).filename());
    job.where = where;
    job.source = source;
    job.weight = onMachine ? 1.0 : compileWeight(source);
    return true;
}

// A group is an array of units; a unit standing alone counts as a group of one.
bool readGroup(const nlohmann::json& group, const std::string& where, const Variables& variables, bool onMachine,
               std::vector<CompileJob>& jobs, std::string& detail)
{
    if (group.is_object()) {
        CompileJob job;
        if (!readUnit(group, where, variables, onMachine, job, detail))
            return false;
        jobs.push_back(std::move(job));
        return true;
    }
    if (!group.is_array()) {
        detail = "BUNDLE.json: " + where + " is not an array of units";
        return false;
    }
    // Groups do not nest: an array inside this array fails in readUnit as not an object.
    for (std::size_t i = 0; i < group.size(); ++i) {
        CompileJob job;
        if (!readUnit(group[i], bundleIndexPath(where, i), variables, onMachine, job, detail))
            return false;
        jobs.push_back(std::move(job));
    }
    return true;
}

void createParentFolder(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path target = pathFromUtf8(path);
    // An empty path has no parent and is skipped, which buildPrecompiledHeader relies on when the
    // bundle gives no pch object. An error here is left to show when the file itself is written.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
}

bool writeWhole(const std::string& path, const std::string& text)
{
    createParentFolder(path);
    return writeTextFile(path, text);
}

// What the workers share; every member is guarded by RunContext::compile_lock.
struct Schedule {
    // Keeps a reference to all, which must outlive the schedule and must not be resized: a job's
    // index is found from its address in it.
    Schedule(const std::vector<CompileJob>& all, std::vector<double> expectedSeconds, CompileSetup* with, int threads)
        : jobs(all),
          expected(std::move(expectedSeconds)),
          startedAt(all.size()),
          running(all.size(), false),
          setup(with),
          workers(std::max(threads, 1))
    {
    }
    const std::vector<CompileJob>& jobs;
    const std::vector<double> expected;  // per job: its time in the last build, else its weight
    std::vector<Clock::time_point> startedAt;
    std::vector<bool> running;
    CompileSetup* setup;  // null: plain commands, nothing recorded
    int workers;
    // Index of the first job not yet handed out; it only grows, so each job is taken once.
    std::size_t next = 0;
    std::size_t finished = 0;
    double finishedWeight = 0;
    double untakenWeight = 0;
    double finishedExpected = 0;
    double finishedSeconds = 0;
    double untakenExpected = 0;
    bool failed = false;
    Failure failure;
    Clock::time_point start = Clock::now();
};

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Learnt from this build's finished units, plus the link and the write.
double compileEta(const Schedule& schedule)
{
    CompileProgress progress;
    progress.finishedExpected = schedule.finishedExpected;
    progress.finishedSeconds = schedule.finishedSeconds;
    progress.untakenExpected = schedule.untakenExpected;
    progress.workers = schedule.workers;
    const Clock::time_point now = Clock::now();
    for (std::size_t i = 0; i < schedule.jobs.size(); ++i) {
        if (schedule.running[i])
            progress.running.push_back(
                {schedule.expected[i], std::chrono::duration<double>(now - schedule.startedAt[i]).count()});
    }
    const double left = remainingCompileSeconds(progress);
    // One second each for the link and the write: 10 s of compiling left is reported as 12. An
    // unknown estimate stays -1.
    return left < 0 ? -1 : left + 1 + 1;
}

// Keeps the first failure only; units still running when it happened may fail later and must not
// replace it. The caller holds compile_lock once workers are running.
void recordFailure(Schedule& schedule, FailureKind kind, std::string detail)
{
    if (schedule.failed)
        return;
    schedule.failed = true;
    schedule.failure.set(kind, std::move(detail));
}

// How one unit's command went.
struct UnitRun {
    int code = -1;
    std::string output;
    bool reused = false;
    std::string cacheFailure;
};

// Runs without compile_lock, since it lasts as long as the compiler does. Without a setup or an
// active cache the command is run directly.
UnitRun runUnit(const Schedule& schedule, const CompileJob& job)
{
    UnitRun run;
    const ObjectCache* cache = schedule.setup ? schedule.setup->cache : nullptr;
    if (!cache || !cache->active) {
        run.code = runCommand(job.argv, false, std::string(), &run.output);
        return run;
    }
    CachedRun cached = runThroughCache(*cache, job.argv, false, job.object);
    run.code = cached.code;
    run.output = std::move(cached.output);
    run.reused = cached.reused;
    run.cacheFailure = std::move(cached.cacheFailure);
    return run;
}

// The caller holds compile_lock. job must be the element inside schedule.jobs, as takeJob returns
// it: its index is worked out from its address, and a copy would give a meaningless one.
void unitSucceeded(RunContext& ctx, Schedule& schedule, const CompileJob& job, const UnitRun& run, double seconds)
{
    ++schedule.finished;
    schedule.finishedWeight += job.weight;
    const std::size_t index = static_cast<std::size_t>(&job - schedule.jobs.data());
    // Must come before compileEta below, or the unit would count both as finished and as running.
    schedule.running[index] = false;
    schedule.finishedExpected += schedule.expected[index];
    schedule.finishedSeconds += seconds;
    if (schedule.setup) {
        // A reused unit's time says nothing about compiling it: the last measured one stays.
        if (run.reused)
            ++schedule.setup->reused;
        else
            schedule.setup->compiled[job.source] = seconds;
    }
    char timing[64];
    std::snprintf(timing, sizeof timing, ": %.1f s", seconds);
    ctx.log.logLine(job.label + timing + (run.reused ? " (reused)" : ""));
    PhaseText text(VREK_PLAYER_TEXT("Pipeline", "Preparing your game (%1 of %2)"),
                   {std::to_string(schedule.finished), std::to_string(schedule.jobs.size())});
    // Called with compile_lock held, which keeps the reports in order; the callee must not lock it
    // again.
    ctx.reportProgress(ctx.workFraction(schedule.finishedWeight), compileEta(schedule), std::move(text));
}

// recordFailure drops the message when another unit failed first, but the object is removed all
// the same.
void unitFailed(Schedule& schedule, const CompileJob& job, int code, const std::string& output)
{
    recordFailure(schedule, diskFullOr(output),
                  job.label + ": exit " + std::to_string(code) + "\n" + commandEcho(job.argv) + "\n" + output);
    // A half-written object must not be taken for a good one by a later run.
    std::error_code error;
    std::filesystem::remove(pathFromUtf8(job.object), error);
}

// Takes the next job, or nothing when the work is over for this worker.
const CompileJob* takeJob(RunContext& ctx, Schedule& schedule)
{
    std::lock_guard<std::mutex> lock(ctx.compile_lock);
    // This only stops new jobs from being taken; it does not touch units already running on other
    // workers.
    if (schedule.failed || ctx.isCancelled() || schedule.next >= schedule.jobs.size())
        return nullptr;
    const std::size_t index = schedule.next++;
    const CompileJob& job = schedule.jobs[index];
    schedule.untakenWeight -= job.weight;
    // The job's cost moves from untaken to running, so the estimate counts it once.
    schedule.untakenExpected -= schedule.expected[index];
    schedule.running[index] = true;
    schedule.startedAt[index] = Clock::now();
    return &job;
}

void compileWorker(RunContext& ctx, Schedule& schedule)
{
    // Each lock_guard in the loop is released while the exception unwinds, so the handlers can
    // take the same non-recursive mutex.
    try {
        while (const CompileJob* job = takeJob(ctx, schedule)) {
            const Clock::time_point started = Clock::now();
            const UnitRun run = runUnit(schedule, *job);
            const double seconds = secondsSince(started);
            std::lock_guard<std::mutex> lock(ctx.compile_lock);
            if (!run.cacheFailure.empty())
                ctx.log.logLine(job->label + ": object cache failed (" + run.cacheFailure + "), compiled without it");
            if (run.code != 0) {
                unitFailed(schedule, *job, run.code, run.output);
                // Ends only this worker; the others stop at their next takeJob, which sees failed.
                return;
            }
            unitSucceeded(ctx, schedule, *job, run, seconds);
        }
    } catch (const std::exception& error) {
        std::lock_guard<std::mutex> lock(ctx.compile_lock);
        recordFailure(schedule, FailureKind::Other, std::string("compile worker: ") + error.what());
    } catch (...) {
        // Anything left to escape a thread's function would end the launcher.
        std::lock_guard<std::mutex> lock(ctx.compile_lock);
        recordFailure(schedule, FailureKind::Other, "compile worker: unknown error");
    }
}

void runWorkers(RunContext& ctx, Schedule& schedule, int threads)
{
    // 8 threads for 3 jobs start 3 workers. The lower bounds of 1 cover a thread count of 0 and an
    // empty job list, where the one worker finds nothing and returns.
    const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)),
                                                     std::max<std::size_t>(schedule.jobs.size(), 1));
    std::vector<std::thread> workers;
    workers.reserve(wanted);
    for (std::size_t i = 0; i < wanted; ++i) {
        try {
            workers.emplace_back(compileWorker, std::ref(ctx), std::ref(schedule));
        } catch (...) {
            // Fewer threads than asked for still finish the work; and an exception leaving
            // here with workers still joinable would end the launcher.
            break;
        }
    }
    // No thread could be started at all, so the calling thread does the work itself.
    if (workers.empty())
        compileWorker(ctx, schedule);
    // After the joins no worker touches the schedule any more, so runSchedule reads it without the
    // lock.
    for (std::thread& worker : workers)
        worker.join();
}

// Heaviest first, so that the long units do not start last and stretch the makespan.
std::vector<CompileJob> sortedByWeight(std::vector<CompileJob> jobs)
{
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const CompileJob& a, const CompileJob& b) { return a.weight > b.weight; });
    return jobs;
}

// Runs the jobs in the order given; an object that leaves the game folder fails before
// anything runs.
bool runSchedule(RunContext& ctx, const std::vector<CompileJob>& jobs, std::vector<double> expected, int threads,
                 CompileSetup* setup, Failure& failure)
{
    for (const CompileJob& job : jobs)
        if (!requireInsideGameFolder(ctx, job.object, job.where + ".object", failure.detail))
            return failure.as(FailureKind::Bundle);
    // Done before the workers start, because compilers commonly do not create the folder of their
    // output file.
    for (const CompileJob& job : jobs)
        createParentFolder(job.object);

    // Callers without timings pass an empty list, and the weights then stand in as seconds. Their
    // unit does not matter, since the estimate scales them by measured time.
    if (expected.size() != jobs.size()) {
        expected.clear();
        for (const CompileJob& job : jobs)
            expected.push_back(job.weight);
    }
    Schedule schedule(jobs, std::move(expected), setup, threads);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        schedule.untakenWeight += jobs[i].weight;
        schedule.untakenExpected += schedule.expected[i];
    }
    schedule.start = Clock::now();
    runWorkers(ctx, schedule, threads);

    // Asked before failed, so a unit that fails during a cancel is reported as cancelled and not
    // as a compile error.
    if (ctx.isCancelled())
        return failure.set(FailureKind::Other, "cancelled");
    if (schedule.failed) {
        failure = schedule.failure;
        return false;
    }
    ctx.units_done += schedule.finishedWeight;
    return true;
}

}  // namespace

// Say 20 expected seconds were finished in 30: the scale is 1.5, so 40 untaken seconds become 60.
// A running unit expected to take 10 and aged 5 adds 15 - 5 = 10. On 4 workers that is 70 / 4 =
// 17.5 seconds.
double remainingCompileSeconds(const CompileProgress& progress)
{
    // Written with ! so that NaN is refused too. Before the first unit finishes there is nothing
    // to scale by, and -1 means unknown.
    if (!(progress.finishedExpected > 0) || !(progress.finishedSeconds >= 0))
        return -1;
    // Seconds a unit really takes per expected second, as this build has shown so far.
    const double scale = progress.finishedSeconds / progress.finishedExpected;
    // Repeated subtraction in takeJob can leave a tiny negative rest, which is cut to 0.
    double work = std::max(progress.untakenExpected, 0.0) * scale;
    double longest = 0;
    for (const CompileProgress::Running& unit : progress.running) {
        // A unit that has outlived its estimate still needs a quarter of its age, never nothing.
        const double left = std::max(unit.expected * scale - unit.age, unit.age * 0.25);
        // With scale 1.5, a unit expected to take 10 and aged 20 adds max(15 - 20, 5) = 5.
        work += left;
        longest = std::max(longest, left);
    }
    // More workers cannot shorten a unit already running: with 80 seconds left in the last one, 4
    // workers still need 80, not 20.
    return std::max(work / std::max(progress.workers, 1), longest);
}

// Relative cost judged from the name: gen/recompiled.cpp gives 40, recompiled_shard_07.cpp gives
// 5.5, other names give 1.
double compileWeight(const std::string& source)
{
    static const std::string mainUnit = "recompiled.cpp";
    // The size check keeps the subtraction from wrapping on a source shorter than the suffix.
    if (source.size() >= mainUnit.size() &&
        source.compare(source.size() - mainUnit.size(), mainUnit.size(), mainUnit) == 0)
        return 40.0;
    if (source.find("recompiled_shard_") != std::string::npos)
        return 5.5;
    return 1.0;
}

// On failure jobs may hold the units read before the bad one while weightSum is still 0, so
// neither should be used.
bool buildJobList(const nlohmann::json& bundle, const Variables& variables, std::vector<CompileJob>& jobs,
                  double& weightSum, std::string& detail)
{
    jobs.clear();
    weightSum = 0;
    if (const nlohmann::json* compile = bundleMember(bundle, "compile")) {
        // Both shapes give one flat job list. An array is walked by index and an object by name,
        // and the name only serves in error messages.
        if (compile->is_array()) {
            for (std::size_t i = 0; i < compile->size(); ++i)
                if (!readGroup((*compile)[i], bundleIndexPath("compile", i), variables, false, jobs, detail))
                    return false;
        } else if (compile->is_object()) {
            for (const auto& [name, group] : compile->items())
                if (!readGroup(group, "compile." + name, variables, false, jobs, detail))
                    return false;
        } else {
            detail = "BUNDLE.json: compile is not an array or an object";
            return false;
        }
    }
    const nlohmann::json* onMachine = nullptr;
    if (!readBundleArray(bundle, "on_machine_sources", "", onMachine, detail))
        return false;
    if (onMachine && !readGroup(*onMachine, "on_machine_sources", variables, true, jobs, detail))
        return false;
    for (const CompileJob& job : jobs)
        weightSum += job.weight;
    return true;
}

bool readPrecompiledHeader(const nlohmann::json& bundle, const Variables& variables, PrecompiledHeader& pch,
                           bool& present, std::string& detail)
{
    const nlohmann::json* object = nullptr;
    present = false;
    if (!readBundleObject(bundle, "pch", "", object, detail))
        return false;
    if (!object)
        return true;
    // Set before the members are read, so present can be true on a failed return; the result must
    // be checked first.
    present = true;
    // Only header, source and command are required. An absent object gives an empty path, and
    // source_text is taken as written, without expansion.
    if (!readExpandedString(*object, "header_text", "pch", variables, pch.header_text, detail) ||
        !readRequiredString(*object, "header", "pch", variables, pch.header, detail) ||
        !readBundleString(*object, "source_text", "pch", pch.source_text, detail, "/* generated */\n") ||
        !readRequiredString(*object, "source", "pch", variables, pch.source, detail) ||
        !readExpandedString(*object, "object", "pch", variables, pch.object, detail) ||
        !readExpandedList(*object, "command", "pch", variables, pch.argv, detail))
        return false;
    if (pch.argv.empty()) {
        detail = "BUNDLE.json: pch.command is empty";
        return false;
    }
    return true;
}

bool buildPrecompiledHeader(RunContext& ctx, const nlohmann::json& bundle, Failure& failure)
{
    return buildPrecompiledHeader(ctx, bundle, CompileSetup(), failure);
}

bool buildPrecompiledHeader(RunContext& ctx, const nlohmann::json& bundle, const CompileSetup& setup, Failure& failure)
{
    std::string& detail = failure.detail;
    PrecompiledHeader pch;
    bool present = false;
    // A setup's own variables replace the context's entirely; the two are not merged.
    const Variables& variables = setup.variables.empty() ? ctx.variables : setup.variables;
    if (!readPrecompiledHeader(bundle, variables, pch, present, detail))
        return failure.as(FailureKind::Bundle);
    if (!present)
        return true;
    if (!requireInsideGameFolder(ctx, pch.header, "pch.header", detail) ||
        !requireInsideGameFolder(ctx, pch.source, "pch.source", detail) ||
        (!pch.object.empty() && !requireInsideGameFolder(ctx, pch.object, "pch.object", detail)))
        return failure.as(FailureKind::Bundle);
    // Written even when the command is skipped below, because the units then include the header as
    // text.
    if (!writeWhole(pch.header, pch.header_text) || !writeWhole(pch.source, pch.source_text))
        return failure.set(FailureKind::CannotPlace, kPchWriteFailure);
    createParentFolder(pch.object);
    if (setup.skipPchCommand) {
        // A pch of an earlier run beside the header would be taken instead of the text.
        std::error_code error;
        std::filesystem::remove(pathFromUtf8(pch.object), error);
        ctx.log.logLine("pch not built: units include " + pch.header + " as text");
        return true;
    }
    std::string output;
    int code = -1;
    if (setup.cache && setup.cache->active) {
        ctx.log.logCommand(cachedCommand(*setup.cache, pch.argv, true, pch.object));
        CachedRun run = runThroughCache(*setup.cache, pch.argv, true, pch.object);
        if (!run.cacheFailure.empty())
            ctx.log.logLine("pch: object cache failed (" + run.cacheFailure + "), built without it");
        code = run.code;
        output = std::move(run.output);
    } else {
        ctx.log.logCommand(pch.argv);
        code = runCommand(pch.argv, false, std::string(), &output);
    }
    if (code != 0)
        return failure.set(diskFullOr(output), "pch: " + output);
    return true;
}

// The sorted temporary lives until runSchedule returns, so the schedule's reference to it stays
// valid. With a null setup the commands run without a cache and no timings are recorded.
bool compileAll(RunContext& ctx, std::vector<CompileJob> jobs, int threads, Failure& failure)
{
    return runSchedule(ctx, sortedByWeight(std::move(jobs)), {}, threads, nullptr, failure);
}

bool compileAll(RunContext& ctx, std::vector<CompileJob> jobs, int threads, Failure& failure, CompileSetup& setup)
{
    setup.compiled.clear();
    setup.reused = 0;
    // Without timings the order falls back to weights, but this run's times are still recorded.
    if (!setup.timings)
        return runSchedule(ctx, sortedByWeight(std::move(jobs)), {}, threads, &setup, failure);
    // Heaviest first by what the units took last time, so the phase does not end on a tail.
    const std::vector<double> expected = expectedSeconds(jobs, *setup.timings);
    // Sorting indexes instead of jobs keeps each job paired with its estimate: expected 2, 9, 5
    // gives the order 1, 2, 0.
    std::vector<std::size_t> order(jobs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&expected](std::size_t a, std::size_t b) { return expected[a] > expected[b]; });
    std::vector<CompileJob> sorted;
    std::vector<double> sortedExpected;
    sorted.reserve(jobs.size());
    for (const std::size_t i : order) {
        sorted.push_back(std::move(jobs[i]));
        sortedExpected.push_back(expected[i]);
    }
    return runSchedule(ctx, std::move(sorted), std::move(sortedExpected), threads, &setup, failure);
}

}  // namespace vrek::prepare
