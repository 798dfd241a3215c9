#pragma once
// Everything one run shares between its phases. The driver owns one per run; each phase
// operation takes it by reference. Not copyable (atomic flag, locks).

#include "prepare/pipeline_types.h"
#include "prepare/prepare_log.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace vrek::prepare {

class RunContext {
public:
    using Clock = std::chrono::steady_clock;

    // Units counted before BUNDLE.json is read.
    static constexpr double kInitialUnits = 236.0;

    explicit RunContext(PrepareRequest request = {}, Listener* listener = nullptr);
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    PrepareRequest request;
    PrepareResult result;
    Listener* listener = nullptr;
    PrepareLog log;
    std::atomic<bool> cancelled{false};
    // ${name} expansion of BUNDLE.json strings.
    std::map<std::string, std::string> variables;
    // SHA-256 of the compiler archive unpacked for this run; empty with the request's own
    // compiler. The object cache tells compilers apart by it.
    std::string compiler_archive_sha256;
    // Serialises compile workers' bookkeeping and their listener calls.
    std::mutex compile_lock;

    // Progress bookkeeping.
    Clock::time_point run_start;
    Clock::time_point download_start;
    std::uint64_t bytes_done = 0;  // received or copied, plus listed sizes of cached archives
    double units_done = 0.0;
    double units_total = kInitialUnits;
    PhaseText phase_text;  // the text of the last progress call

    bool isCancelled() const { return cancelled.load(); }
    double secondsSinceStart() const;

    // Folders under the game folder F (request.folder), native strings.
    std::string cacheDir() const;           // F/cache
    std::string downloadsDir() const;       // F/cache/downloads
    std::string logsDir() const;            // F/cache/logs
    std::string logPath() const;            // F/cache/logs/prepare.log
    std::string bundleUnpackDir() const;    // F/cache/bundle/<result.release_tag>
    std::string compilerUnpackDir() const;  // F/cache/compiler

    // min(0.97, 0.35 d + 0.65 w) clamped to [0, 1]; see the driver for d and w.
    double workFraction(double partialUnits = 0.0) const;
    // Time left during downloads, -1 while nothing is known yet.
    double downloadEta() const;

    // Clamps to [0, 1], remembers the text, calls the listener (when there is one).
    void reportProgress(double fraction, double etaSeconds, PhaseText text);
    // The same with the last phase text.
    void reportProgress(double fraction, double etaSeconds);
    // Work fraction and download eta, phase text unchanged.
    void reportDownloadProgress();
    // Bytes received or copied: into bytes_done and result.bytes_downloaded, then progress.
    void addDownloaded(std::uint64_t bytes);
};

}  // namespace vrek::prepare
