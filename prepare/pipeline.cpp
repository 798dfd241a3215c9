/*
 * Runs one preparation from request to result. PreparePipeline keeps the context and the folder
 * lock, and each run() works on them through a new PipelineRun. start() has to come first: it
 * clears what an earlier run left, settles the paths and takes the lock before the log opens. The
 * phases then follow in a fixed order, and one that fails reports through fail() and ends the run.
 * Exceptions are turned into the same kind of report, with reported_ keeping the listener from
 * being told twice.
 */
#include "prepare/prepare_pipeline.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "prepare/folder_lock.h"
#include "prepare/path_text.h"
#include "prepare/pipeline_run.h"
#include "prepare/platform_host.h"
#include "prepare/player_text.h"
#include "prepare/run_context.h"
#include "prepare/serial_listener.h"

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

// Absolute and lexically normal, without a trailing separator.
std::string normalisedPath(const std::string& path, bool lexical)
{
    std::error_code error;
    fs::path absolute = fs::absolute(pathFromUtf8(path), error);
    if (error)
        absolute = pathFromUtf8(path);
    // Dropping ".." by text alone names another folder when the part before it is a symbolic link:
    // "link/../x" becomes "x" beside the link, not beside its target. The toolchain folder is
    // therefore passed with lexical false.
    if (lexical)
        absolute = absolute.lexically_normal();
    // A trailing separator leaves an empty file name, so "/games/a/" becomes "/games/a". A bare
    // root such as "/" has no relative part and stays as it is.
    if (!absolute.has_filename() && absolute.has_relative_path())
        absolute = absolute.parent_path();
    return utf8FromPath(absolute);
}

}  // namespace

// The context keeps the wrapper's raw pointer, so listener_ has to be declared before context_ in
// the class: members are initialised in that order, whatever this list says.
PreparePipeline::PreparePipeline(PrepareRequest request, Listener* listener)
    : listener_(std::make_unique<SerialListener>(listener)),
      context_(std::make_unique<RunContext>(std::move(request), listener_.get()))
{
}

PreparePipeline::~PreparePipeline() = default;

// Lets a caller take the folder ahead of run(); start() then finds the lock held and does not take
// it again. The folder is normalised the same way in both places so that both mean the same lock.
bool PreparePipeline::claimFolder(std::string& detail)
{
    if (lock_.held())
        return true;
    const std::string folder = normalisedPath(context_->request.folder, true);
    // A folder where no lock file can be made is left to fail (or not) in its phases.
    return lock_.acquire(folder, detail) != FolderLock::Outcome::Busy;
}

bool PreparePipeline::run()
{
    // PipelineRun reports what it catches; this only stops a throw from the report itself
    // (a listener's own exception) from leaving the worker thread.
    bool ok = false;
    try {
        ok = PipelineRun(*context_, lock_).run();
    } catch (...) {
    }
    // Also gives up a lock taken by claimFolder(), so a later run has to acquire it anew in
    // start().
    lock_.release();
    return ok;
}

void PreparePipeline::cancel() { context_->cancelled.exchange(true); }

const PrepareResult& PreparePipeline::result() const { return context_->result; }

bool PipelineRun::run()
{
    // Nothing may escape onto the worker thread: a throw there would end the launcher.
    try {
        return runPhases();
    } catch (const std::exception& error) {
        // current_ still names the phase last begun, even after its endPhase(), so the report
        // points there. If the throw came out of fail() or succeed(), the flag is already set and
        // nothing is reported again.
        if (!reported_)
            return fail(current_, std::string("internal error: ") + error.what(), messages::kSomethingWrong);
    } catch (...) {
        if (!reported_)
            return fail(current_, "internal error", messages::kSomethingWrong);
    }
    // Already reported: a throw from the listener's own finished() keeps the run's success.
    return succeeded_;
}

bool PipelineRun::runPhases()
{
    std::string busy;
    if (!start(busy))
        return fail(Phase::Index, busy, messages::kFolderBusy);
    if (!checkDisc() || !indexPhase() || !downloadPhase() || !unpackPhase() || !discPhase())
        return false;
    if (skipRule())
        return true;
    if (!generatePhase() || !compilePhase() || !linkPhase() || !writePhase())
        return false;
    succeed();
    return true;
}

bool PipelineRun::start(std::string& busy)
{
    ctx_.run_start = Clock::now();
    ctx_.download_start = ctx_.run_start;
    ctx_.log.setStartTime(ctx_.run_start);
    ctx_.result = PrepareResult{};
    ctx_.units_done = 0;
    ctx_.units_total = RunContext::kInitialUnits;
    ctx_.bytes_done = 0;

    PrepareRequest& request = ctx_.request;
    if (request.platform.empty())
        request.platform = hostPlatform();
    if (!request.folder.empty())
        request.folder = normalisedPath(request.folder, true);
    if (!request.iso.empty())
        request.iso = normalisedPath(request.iso, true);
    if (!request.compiler_dir.empty())
        request.compiler_dir = normalisedPath(request.compiler_dir, false);
    ctx_.result.platform = request.platform;
    ctx_.result.log_path = ctx_.logPath();
    // Before the log opens: the log is the other run's while it holds the folder.
    if (!lock_.held() && lock_.acquire(request.folder, busy) == FolderLock::Outcome::Busy)
        return false;

    std::error_code error;
    fs::create_directories(pathFromUtf8(ctx_.downloadsDir()), error);
    fs::create_directories(pathFromUtf8(ctx_.logsDir()), error);
    ctx_.log.open(ctx_.logPath());
    ctx_.log.logLine("== prepare: index=" + withoutUrlPassword(request.index_url) + " iso=" + request.iso +
                     " folder=" + request.folder + " platform=" + request.platform);
    return true;
}

bool PipelineRun::fail(Phase phase, const std::string& detail, const char* message)
{
    // Set before the listener is called, so that a throw from its failed() cannot lead to a second
    // report. A cancel changes only the player's message; the log and the result keep the real
    // detail.
    reported_ = true;
    ctx_.result.failed_phase = static_cast<int>(phase);
    ctx_.result.failure = detail;
    ctx_.log.logLine(std::string("FAILED (") + phaseName(phase) + "): " + detail);
    if (ctx_.isCancelled())
        message = messages::kStopped;
    if (ctx_.listener)
        ctx_.listener->failed(message, ctx_.result.log_path);
    return false;
}

void PipelineRun::succeed()
{
    reported_ = true;
    succeeded_ = true;
    ctx_.reportProgress(1, 0, VREK_PLAYER_TEXT("Pipeline", "Your game is ready"));
    if (ctx_.listener)
        ctx_.listener->finished(ctx_.result.binary_path);
}

void PipelineRun::beginPhase(Phase phase)
{
    current_ = phase;
    phase_start_ = Clock::now();
}

void PipelineRun::followPhase(Phase phase) { current_ = phase; }

void PipelineRun::endPhase(Phase phase)
{
    const Clock::time_point now = Clock::now();
    ctx_.result.phase_seconds[phaseName(phase)] += std::chrono::duration<double>(now - phase_start_).count();
    // The end is kept as the next start, which is what followPhase() relies on.
    phase_start_ = now;
}

void PipelineRun::setProgress(double eta, PhaseText text)
{
    ctx_.reportProgress(ctx_.workFraction(), eta, std::move(text));
}

std::string PipelineRun::inFolder(const std::string& relative) const
{
    return utf8FromPath(pathFromUtf8(ctx_.request.folder) / relative);
}

int PipelineRun::compileThreads() const
{
    if (ctx_.request.jobs >= 1)
        return ctx_.request.jobs;
    // hardware_concurrency() may return 0 when the count is unknown; one thread is used then.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace vrek::prepare
