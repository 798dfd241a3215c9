/*
 * Derives a run's folders from request.folder and turns its byte and unit counters into progress
 * calls. Received bytes enter through addDownloaded, which updates the counters, computes fraction
 * and time left, and passes them to the listener with the last phase text. No function here takes
 * a lock, so callers on several threads must serialise their use of the counters and text.
 */
#include "prepare/run_context.h"

#include "prepare/path_text.h"
#include "prepare/prepare_pipeline.h"

#include <algorithm>
#include <filesystem>

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

std::string joinPath(const std::string& base, const char* a, const char* b = nullptr)
{
    fs::path p = pathFromUtf8(base) / a;
    if (b)
        p /= b;
    return utf8FromPath(p);
}

double clamp01(double value) { return std::clamp(value, 0.0, 1.0); }

}  // namespace

std::string prepareLogPath(const std::string& gameFolder)
{
    return utf8FromPath(pathFromUtf8(gameFolder) / "cache" / "logs" / "prepare.log");
}

// Members are initialised in the order the class declares them, so run_start must stay declared
// before download_start, which copies it.
RunContext::RunContext(PrepareRequest req, Listener* l)
    : request(std::move(req)), listener(l), log(l), run_start(Clock::now()), download_start(run_start)
{
    log.setStartTime(run_start);
}

double RunContext::secondsSinceStart() const { return std::chrono::duration<double>(Clock::now() - run_start).count(); }

std::string RunContext::cacheDir() const { return joinPath(request.folder, "cache"); }
std::string RunContext::downloadsDir() const { return joinPath(cacheDir(), "downloads"); }
std::string RunContext::logsDir() const { return joinPath(cacheDir(), "logs"); }
std::string RunContext::logPath() const { return prepareLogPath(request.folder); }
std::string RunContext::compilerUnpackDir() const { return joinPath(cacheDir(), "compiler"); }

// Depends on result.release_tag, so the path is right only once readReleaseIndex has set it.
std::string RunContext::bundleUnpackDir() const { return joinPath(cacheDir(), "bundle", result.release_tag.c_str()); }

double RunContext::workFraction(double partialUnits) const
{
    const double w = units_total > 0 ? (units_done + partialUnits) / units_total : 0.0;
    // Without a download total the work share stands alone, which also avoids dividing by zero
    // below.
    if (result.bytes_total == 0)
        return clamp01(std::min(0.97, w));
    // The index is downloaded too but is not part of the total: without the cap the
    // figure would step back when the download phase ends.
    const double d = std::min(1.0, static_cast<double>(bytes_done) / static_cast<double>(result.bytes_total));
    // With half the bytes and a quarter of the units done this is 0.35 * 0.5 + 0.65 * 0.25 =
    // 0.3375.
    return clamp01(std::min(0.97, 0.35 * d + 0.65 * w));
}

double RunContext::downloadEta() const
{
    const double seconds = std::chrono::duration<double>(Clock::now() - download_start).count();
    if (seconds < 1.0 || bytes_done == 0)
        return -1.0;
    const double total = static_cast<double>(result.bytes_total);
    const double done = static_cast<double>(bytes_done);
    const double rate = std::max(done / seconds, 1.0);
    // Each unit counts as one second of later work. After 10 s with 50 of 200 MB, 30 s of download
    // remain, plus 236 for the initial units. The inner min keeps the remainder from going
    // negative.
    return (total - std::min(done, total)) / rate + units_total;
}

void RunContext::reportProgress(double fraction, double etaSeconds, PhaseText text)
{
    phase_text = std::move(text);
    if (listener)
        listener->phaseProgress(clamp01(fraction), etaSeconds, phase_text);
}

void RunContext::reportProgress(double fraction, double etaSeconds)
{
    // phase_text is passed by value, so the overload moves from a copy and not from the member it
    // assigns to.
    reportProgress(fraction, etaSeconds, phase_text);
}

void RunContext::reportDownloadProgress() { reportProgress(workFraction(), downloadEta()); }

void RunContext::addDownloaded(std::uint64_t bytes)
{
    bytes_done += bytes;
    result.bytes_downloaded += bytes;
    reportDownloadProgress();
}

}  // namespace vrek::prepare
