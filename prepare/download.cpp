#include "prepare/download.h"

#include "prepare/download_copy.h"
#include "prepare/path_text.h"
#include "prepare/player_text.h"
#include "prepare/process.h"
#include "prepare/run_context.h"
#include "prepare/sha256.h"
#include "prepare/thread_start.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultApiBase = "https://api.github.com";
constexpr auto kPollInterval = std::chrono::milliseconds(200);
constexpr const char* kWaitingForServer = VREK_PLAYER_TEXT("Pipeline", "Waiting for the server\xE2\x80\xA6");

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// "host[:port]" of a base URL ("https://api.github.com" -> "api.github.com").
std::string authorityOf(const std::string& url)
{
    const std::size_t scheme = url.find("://");
    const std::size_t begin = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t end = url.find('/', begin);
    return url.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// A missing or unreadable file counts as 0 bytes, so polling can start before curl has created the
// destination.
std::uint64_t sizeOrZero(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(pathFromUtf8(path), error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

// Runs one command on its own thread while the caller polls; without a thread to be had,
// on the caller's (no progress until it ends).
class WaitingThread {
public:
    WaitingThread(std::vector<std::string> argv, bool searchPath) : argv_(std::move(argv)), search_path_(searchPath) {}
    // Destroying a joinable std::thread ends the program, so a tick that throws must still pass
    // through this join.
    ~WaitingThread()
    {
        if (thread_.joinable())
            thread_.join();
    }

    // Polls `onTick` every `interval` until the command has ended.
    template <class Tick>
    void runPolling(std::chrono::milliseconds interval, Tick onTick)
    {
        // onTick does not run on the fallback path, so the caller has to repeat after the end the
        // checks it makes in its tick.
        if (!tryStartThread(thread_, [this] { runCommandOnce(); })) {
            runCommandOnce();
            return;
        }
        while (!waitFor(interval))
            onTick();
    }
    int code() const { return code_; }
    const std::string& output() const { return output_; }
    // Kills the command; safe while runPolling's tick runs.
    void stop() { stop_.store(true); }

private:
    void runCommandOnce()
    {
        // Works on locals and takes the mutex only to publish, so waitFor is not blocked while the
        // command runs.
        std::string output;
        int code = -1;
        // An exception that left a std::thread's function would call std::terminate. After a throw
        // the code stays -1, which the caller sees as a failed command.
        try {
            code = runCommand(argv_, search_path_, {}, &output, &stop_);
        } catch (...) {
            output.clear();  // out of memory: nothing may end the program from this thread
        }
        // output_ and code_ are set under the same lock as done_, so once waitFor has returned
        // true, code() and output() can read them without locking.
        std::lock_guard lock(mutex_);
        output_ = std::move(output);
        code_ = code;
        done_ = true;
        ended_.notify_all();
    }
    bool waitFor(std::chrono::milliseconds interval)
    {
        std::unique_lock lock(mutex_);
        // The predicate covers a command that ended before the wait began, as well as spurious
        // wake-ups. False means the interval passed with the command still running.
        return ended_.wait_for(lock, interval, [this] { return done_; });
    }

    const std::vector<std::string> argv_;
    const bool search_path_;
    // Atomic because the polling thread sets it while the command's thread is inside runCommand.
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    int code_ = -1;
    std::string output_;
    std::thread thread_;
};

// Follows the destination's size: growth counts as downloaded bytes; a shrink means the
// transfer began anew and only moves the reference.
// Counts the bytes as the file grows; a transfer that stays silent for the request's quiet
// time says so in place of its phase, until bytes come again or it ends.
class GrowthCounter {
public:
    GrowthCounter(RunContext& ctx, std::string path)
        : ctx_(ctx), path_(std::move(path)), last_(sizeOrZero(path_)), grew_(Clock::now())
    {
    }
    // The phase comes back once the transfer ended; a listener's throw must not leave here.
    ~GrowthCounter()
    {
        try {
            sayWaiting(false);
        } catch (...) {
        }
    }
    GrowthCounter(const GrowthCounter&) = delete;
    GrowthCounter& operator=(const GrowthCounter&) = delete;

    void poll()
    {
        const std::uint64_t now = sizeOrZero(path_);
        if (now > last_) {
            sayWaiting(false);
            grew_ = Clock::now();
            ctx_.addDownloaded(now - last_);
        } else if (ctx_.request.quiet_seconds > 0 &&
                   Clock::now() - grew_ >= std::chrono::seconds(ctx_.request.quiet_seconds)) {
            sayWaiting(true);
        }
        last_ = now;
    }
    std::uint64_t size() const { return last_; }

private:
    using Clock = std::chrono::steady_clock;

    void sayWaiting(bool waiting)
    {
        if (waiting == waiting_)
            return;
        waiting_ = waiting;
        if (waiting) {
            phaseBefore_ = ctx_.phase_text;
            ctx_.log.logLine("no bytes for " + std::to_string(ctx_.request.quiet_seconds) + " s");
        }
        ctx_.reportProgress(ctx_.workFraction(), -1.0, waiting ? PhaseText(kWaitingForServer) : phaseBefore_);
    }

    RunContext& ctx_;
    std::string path_;
    std::uint64_t last_;
    Clock::time_point grew_;
    bool waiting_ = false;
    PhaseText phaseBefore_;
};

std::string curlProgram(const RunContext& ctx) { return ctx.request.curl.empty() ? "curl" : ctx.request.curl; }

// A limit of 0 means none. The limit itself is allowed: with maxBytes 10, size 10 passes and 11
// does not.
bool exceeds(std::uint64_t size, std::uint64_t maxBytes) { return maxBytes != 0 && size > maxBytes; }

std::string tooLargeDetail(const std::string& destination, std::uint64_t maxBytes)
{
    // Not "listed": the bound may be a ceiling of ours (an index, an asset without a size).
    return utf8FromPath(pathFromUtf8(destination).filename()) + ": larger than " + std::to_string(maxBytes) + " bytes";
}

// Why a running transfer was ended early; None when curl ended by itself.
enum class Ended { None, Cancelled, TooLarge };

bool downloadWithCurl(RunContext& ctx, const std::string& url, const std::string& destination, bool resume,
                      Failure& failure, std::uint64_t maxBytes)
{
    std::error_code error;
    if (exceeds(sizeOrZero(destination), maxBytes))
        fs::remove(pathFromUtf8(destination), error);  // no resume can make it right
    std::vector<std::string> argv =
        curlArguments(curlProgram(ctx), url, destination, resume, releaseApiBaseUrl(ctx.request.api_base_url), maxBytes,
                      ctx.request.stall_seconds);
    std::vector<std::string> echoed = argv;
    for (std::string& argument : echoed)
        argument = withoutUrlPassword(argument);
    ctx.log.logCommand(echoed);
    GrowthCounter counter(ctx, destination);
    int code = -1;
    std::string output;
    Ended ended = Ended::None;
    {
        // The request's own curl is a path; the default one is looked up on PATH.
        WaitingThread waiting(std::move(argv), ctx.request.curl.empty());
        waiting.runPolling(kPollInterval, [&] {
            counter.poll();
            if (ended == Ended::None && ctx.isCancelled())
                ended = Ended::Cancelled;
            else if (ended == Ended::None && exceeds(counter.size(), maxBytes))
                ended = Ended::TooLarge;
            if (ended != Ended::None)
                waiting.stop();
        });
        code = waiting.code();
        output = waiting.output();
    }
    counter.poll();  // the last bytes arrived after the previous poll
    ctx.log.logOutput(output);
    if (ended == Ended::Cancelled)
        return failure.set(FailureKind::Other, "cancelled");
    if (ended == Ended::TooLarge || exceeds(sizeOrZero(destination), maxBytes)) {
        fs::remove(pathFromUtf8(destination), error);
        return failure.set(FailureKind::Other, tooLargeDetail(destination, maxBytes));
    }
    if (code != 0) {
        const std::string said = output.empty() ? std::string() : ": " + withoutFinalLineBreaks(output);
        return failure.set(FailureKind::Network, "curl exit " + std::to_string(code) + said);
    }
    return true;
}

// The source must exist and be a regular file: a FIFO would block the run for ever and a
// device never ends. An error other than absence is a detail of its own.
bool checkLocalSource(const std::string& source, Failure& failure)
{
    std::error_code error;
    const fs::file_status status = fs::status(pathFromUtf8(source), error);
    if (status.type() == fs::file_type::not_found)
        return failure.set(FailureKind::Other, "no such file: " + source);
    if (error)
        return failure.set(diskFullOr(error.message()), "cannot copy " + source + ": " + error.message());
    if (!fs::is_regular_file(status))
        return failure.set(FailureKind::Other, "cannot copy " + source + ": not a regular file");
    return true;
}

bool copyBlocks(RunContext& ctx, LocalCopy& copy, const std::string& source, const std::string& destination,
                std::uint64_t maxBytes, Failure& failure)
{
    std::uint64_t copied = 0;
    for (;;) {
        const long long n = copy.copyBlock();
        if (n < 0)
            return failure.set(diskFullOr(copy.errorText()), "cannot copy " + source + ": " + copy.errorText());
        if (n == 0)
            return true;
        copied = saturatingAdd(copied, static_cast<std::uint64_t>(n));
        if (exceeds(copied, maxBytes))
            return failure.set(FailureKind::Other, tooLargeDetail(destination, maxBytes));
        ctx.addDownloaded(static_cast<std::uint64_t>(n));
        if (ctx.isCancelled())
            return failure.set(FailureKind::Other, "cancelled");
    }
}

bool copyLocal(RunContext& ctx, const std::string& source, const std::string& destination, std::uint64_t maxBytes,
               Failure& failure)
{
    if (!checkLocalSource(source, failure))
        return false;
    // Opening the destination truncates it: a copy onto itself would destroy the source.
    std::error_code error;
    if (fs::equivalent(pathFromUtf8(source), pathFromUtf8(destination), error)) {
        ctx.addDownloaded(sizeOrZero(source));
        return true;
    }
    LocalCopy copy;
    if (!copy.open(source, destination))
        return failure.set(FailureKind::Other, "cannot copy " + source);
    // A copy that failed is of no use to a later run (it starts over), and must not stay.
    if (!copyBlocks(ctx, copy, source, destination, maxBytes, failure)) {
        copy.finish();
        fs::remove(pathFromUtf8(destination), error);
        return false;
    }
    if (!copy.finish()) {
        fs::remove(pathFromUtf8(destination), error);
        return failure.set(diskFullOr(copy.errorText()), "cannot copy " + source + ": " + copy.errorText());
    }
    return true;
}

}  // namespace

std::string releaseApiBaseUrl(const std::string& configured)
{
    std::string base = configured.empty() ? kDefaultApiBase : configured;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

bool isNetworkUrl(const std::string& url) { return startsWith(url, "http://") || startsWith(url, "https://"); }

bool hasUnfetchableScheme(const std::string& url)
{
    // Two letters at least: "C://x" is a Windows path.
    const std::size_t marker = url.find("://");
    if (marker == std::string::npos || marker < 2 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    for (std::size_t i = 1; i < marker; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return !isNetworkUrl(url) && !startsWith(url, "file://");
}

bool mayFollowFromIndex(const std::string& indexUrl, const std::string& url)
{
    return isNetworkUrl(url) || (!isNetworkUrl(indexUrl) && !hasUnfetchableScheme(url));
}

std::string localSourcePath(const std::string& url)
{
    if (isNetworkUrl(url))
        return {};
    if (!startsWith(url, "file://"))
        return url;
    std::string path = url.substr(7);
    if (startsWith(path, "localhost/"))
        path.erase(0, 9);
    return path;
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // Compares before adding, because the sum itself could wrap. With a at most - 5 and b at 10,
    // 10 > 5 gives most.
    return b > most - a ? most : a + b;
}

std::vector<std::string> curlArguments(const std::string& program, const std::string& url,
                                       const std::string& destination, bool resume, const std::string& apiBaseUrl,
                                       std::uint64_t maxBytes, int stallSeconds)
{
    // --fail turns an HTTP error status into a non-zero exit, so an error page is not taken for
    // the file. -L follows redirects.
    std::vector<std::string> argv = {
        program, "-L", "--fail", "--silent", "--show-error", "--retry", "3", "--retry-all-errors", "--connect-timeout",
        "20"};
    // A downloaded URL may hold "[1-100000000]"; a server may go quiet without closing.
    argv.insert(argv.end(), {"--globoff", "--speed-limit", "1", "--speed-time",
                             std::to_string(stallSeconds > 0 ? stallSeconds : kDefaultStallSeconds)});
    // Lets curl refuse a transfer whose announced length is too large; the size checks in
    // downloadWithCurl also cover a length that was not announced.
    if (maxBytes != 0) {
        argv.push_back("--max-filesize");
        argv.push_back(std::to_string(maxBytes));
    }
    // "-C -" makes curl work out the offset from the size of the existing destination.
    if (resume) {
        argv.push_back("-C");
        argv.push_back("-");
    }
    const std::string apiHost = authorityOf(apiBaseUrl);
    // An empty host has to be ruled out first, since find("") matches at 0 in every URL.
    if (!apiHost.empty() && url.find(apiHost) != std::string::npos) {
        argv.push_back("-H");
        argv.push_back("Accept: application/vnd.github+json");
    }
    argv.push_back("-o");
    argv.push_back(destination);
    argv.push_back(url);
    return argv;
}

bool downloadFile(RunContext& ctx, const std::string& url, const std::string& destination, bool resume,
                  Failure& failure, std::uint64_t maxBytes)
{
    std::error_code error;
    const fs::path parent = pathFromUtf8(destination).parent_path();
    if (!parent.empty())
        fs::create_directories(parent, error);
    if (isNetworkUrl(url))
        return downloadWithCurl(ctx, url, destination, resume, failure, maxBytes);
    if (hasUnfetchableScheme(url))
        return failure.set(FailureKind::Other, "not an http, https or file URL: " + withoutUrlPassword(url));
    return copyLocal(ctx, localSourcePath(url), destination, maxBytes, failure);
}

bool fetchAsset(RunContext& ctx, const ReleaseAsset& asset, Failure& failure)
{
    const std::string destination = utf8FromPath(pathFromUtf8(ctx.downloadsDir()) / asset.name);
    std::error_code error;
    // An unreadable file hashes to "": it must never pass for a file without a digest.
    if (!asset.sha256.empty() && fs::exists(pathFromUtf8(destination), error) &&
        sha256File(destination) == asset.sha256) {
        ctx.log.logLine(asset.name + ": cached (sha256 ok)");
        ctx.bytes_done = saturatingAdd(ctx.bytes_done, asset.size);
        ctx.reportProgress(ctx.workFraction(), -1.0);
        return true;
    }
    // Without a listed size the request's ceiling bounds it, reported as the same detail.
    const std::uint64_t limit = asset.size != 0 ? asset.size : ctx.request.unlisted_asset_max_bytes;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        if (ctx.isCancelled())
            return failure.set(FailureKind::Other, "cancelled");
        if (attempt == 2)
            fs::remove(pathFromUtf8(destination), error);
        if (!downloadFile(ctx, asset.url, destination, attempt == 1, failure, limit)) {
            if (attempt == 2)
                return false;
            continue;
        }
        const std::string actual = sha256File(destination);
        if (!actual.empty() && actual == asset.sha256)
            return true;
        ctx.log.logLine(asset.name + ": sha256 " + actual + " != " + asset.sha256 + " (attempt " +
                        std::to_string(attempt) + ")");
        failure.set(FailureKind::Corrupt, asset.name + ": sha256 mismatch");
    }
    // Whole and wrong: nothing to resume, and not a file to keep in the game folder.
    fs::remove(pathFromUtf8(destination), error);
    return false;
}

}  // namespace vrek::prepare
