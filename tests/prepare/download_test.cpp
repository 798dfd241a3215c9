/*
 * Runs the download step against real files, a real curl and a small HTTP server process, and
 * checks local copies, transfers, resuming, size limits and checksums. Most tests share a fixture
 * that writes one 300000-byte archive and describes it in an asset record; they then pass a run
 * context to downloadFile, or to fetchAsset for the cached archive. Outcomes are read from the
 * Failure detail, the files on disk, the counters in the context and the calls the listener
 * recorded. Server tests also read back the requests the server saw, because a resume or an extra
 * header shows only there. A few pure functions, such as the one that builds curl's arguments, are
 * tested without the fixture.
 */
#include "prepare/download.h"

#include "prepare/path_text.h"
#include "prepare/run_context.h"
#include "prepare/sha256.h"

#include "http_server_process.h"
#include "recording_listener.h"
#include "scratch_folder.h"
#include "tests/support/hang_guard.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include <sys/stat.h>

namespace vrek::prepare {
namespace {

using testing::HttpServerProcess;
using testing::RecordingListener;
using testing::ScratchFolder;
using test::HangGuard;
using namespace std::chrono_literals;

// The generator is seeded, so a size and seed give the same bytes on every run. Tests pass another
// seed when they need content that differs from the fixture's archive, which uses seed 1.
std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Counts lines, not occurrences: a line that holds the fragment twice adds one.
std::size_t countContaining(const std::vector<std::string>& lines, const std::string& fragment)
{
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

// A game folder, a served folder holding one archive, and a run context over both.
class DownloadTest : public ::testing::Test {
protected:
    // Leaves asset_.url unset, so a test has to choose a source before it calls fetchAsset.
    DownloadTest() : ctx_(PrepareRequest{}, &listener_)
    {
        ctx_.request.folder = scratch_ / "game";
        served_ = scratch_ / "served";
        content_ = randomBytes(300000, 1);
        testing::writeFile(served_ + "/engine.tar.xz", content_);
        asset_.name = "engine.tar.xz";
        asset_.sha256 = sha256Hex(content_);
        asset_.size = content_.size();
        // This archive is all the run has to download, so progress and time left are worked out
        // against 300000 bytes.
        ctx_.result.bytes_total = asset_.size;
    }

    // Asks the context each time instead of storing the path, because one test moves
    // request.folder after the fixture is built.
    std::string cached() const { return ctx_.downloadsDir() + "/" + asset_.name; }

    // curl's own retries wait 1 + 2 + 4 s on a lasting error; tests of such errors ask
    // the real curl not to retry (a later --retry wins).
    void useCurlWithoutRetries()
    {
        ctx_.request.curl = scratch_ / "curl-once";
        // With exec the shell becomes curl, so a signal sent to the child reaches curl itself and
        // the exit code seen is curl's own.
        testing::writeScript(ctx_.request.curl, "exec curl \"$@\" --retry 0\n");
    }

    // Members are destroyed in reverse order: the listener comes before the context that holds its
    // address, and the folder outlives both.
    ScratchFolder scratch_;
    RecordingListener listener_;
    RunContext ctx_;
    std::string served_;
    std::string content_;
    ReleaseAsset asset_;
};

TEST(LocalSourcePath, SchemesAndPlainPaths)
{
    EXPECT_EQ(localSourcePath("file:///srv/a.tar.xz"), "/srv/a.tar.xz");
    EXPECT_EQ(localSourcePath("file://localhost/srv/a.tar.xz"), "/srv/a.tar.xz");
    EXPECT_EQ(localSourcePath("/srv/a.tar.xz"), "/srv/a.tar.xz");
    EXPECT_EQ(localSourcePath("relative/a.tar.xz"), "relative/a.tar.xz");
    // An empty result means that the URL is not a local source.
    EXPECT_EQ(localSourcePath("http://127.0.0.1/a"), "");
    EXPECT_EQ(localSourcePath("https://example.org/a"), "");
}

TEST(CurlArguments, ResumeAndApiHeader)
{
    // Vectors are compared whole, so order counts as well as content. --fail turns an HTTP error
    // into an exit code instead of a saved error page, and the two speed options make curl give up
    // after 30 seconds below 1 byte a second. That 30 is element 14, which the bounded case below
    // relies on.
    const std::vector<std::string> base = {"curl",
                                           "-L",
                                           "--fail",
                                           "--silent",
                                           "--show-error",
                                           "--retry",
                                           "3",
                                           "--retry-all-errors",
                                           "--connect-timeout",
                                           "20",
                                           "--globoff",
                                           "--speed-limit",
                                           "1",
                                           "--speed-time",
                                           "30"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = base;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    EXPECT_EQ(curlArguments("curl", "https://dl.example/x", "/d/x", false, "https://api.github.com"),
              with({"-o", "/d/x", "https://dl.example/x"}));
    // Resuming adds "-C -", which lets curl take the offset from the size of the output file. The
    // Accept header comes from the URL lying under the API base given as the last argument; the
    // case above has the same base but another host and gets none.
    EXPECT_EQ(
        curlArguments("curl", "https://api.github.com/repos/o/r/releases", "/d/r", true, "https://api.github.com"),
        with({"-C", "-", "-H", "Accept: application/vnd.github+json", "-o", "/d/r",
              "https://api.github.com/repos/o/r/releases"}));
    std::vector<std::string> bounded = with({"-o", "/d/x", "https://dl.example/x"});
    // Element 14 is the value of --speed-time, so a stall limit of 5 replaces the default 30. The
    // size limit goes in right behind it, ahead of -o.
    bounded[14] = "5";
    bounded.insert(bounded.begin() + 15, {"--max-filesize", "1234"});
    EXPECT_EQ(curlArguments("curl", "https://dl.example/x", "/d/x", false, "https://api.github.com", 1234, 5), bounded);
}

TEST(ReleaseApiBaseUrl, DefaultAndOverride)
{
    EXPECT_EQ(releaseApiBaseUrl(""), "https://api.github.com");
    // The closing slash is dropped, so appending "/repos" gives one slash and not two.
    EXPECT_EQ(releaseApiBaseUrl("http://127.0.0.1:8080/"), "http://127.0.0.1:8080");
}

TEST_F(DownloadTest, LocalCopyOfFileUrlsAndPlainPaths)
{
    Failure failure;
    for (const std::string& url : {"file://" + served_ + "/engine.tar.xz",
                                   "file://localhost" + served_ + "/engine.tar.xz", served_ + "/engine.tar.xz"}) {
        // The folders do not exist in the first round, so the download has to create them. Later
        // rounds replace the file that the round before left.
        const std::string destination = scratch_ / "out/deeper/copy.bin";
        ASSERT_TRUE(downloadFile(ctx_, url, destination, false, failure)) << url << ": " << failure.detail;
        EXPECT_EQ(testing::readFile(destination), content_) << url;
    }
    // Both counters add up over calls on one context: three copies of 300000 bytes make 900000.
    EXPECT_EQ(ctx_.result.bytes_downloaded, 3 * content_.size());
    EXPECT_EQ(ctx_.bytes_done, 3 * content_.size());
    EXPECT_FALSE(listener_.progressCalls.empty());
}

TEST_F(DownloadTest, SpecialFilesAreCopiedByReading)
{
    // The kernel's in-place copy sees /proc files as empty.
    Failure failure;
    // procfs gives this file a size of 0 although it has contents, so a copy that trusts the size
    // would end empty. It still counts as a regular file and is not refused like the FIFO and the
    // device further down.
    ASSERT_TRUE(downloadFile(ctx_, "/proc/version", scratch_ / "version", false, failure)) << failure.detail;
    const std::string copied = testing::readFile(scratch_ / "version");
    EXPECT_FALSE(copied.empty());
    EXPECT_EQ(copied, testing::readFile("/proc/version"));
}

TEST_F(DownloadTest, CopyOntoItselfKeepsTheFile)
{
    const std::string path = served_ + "/engine.tar.xz";
    Failure failure;
    // The "/./" makes the two paths differ as text while naming one file, so comparing strings is
    // not enough to notice it. Opening the destination for writing first would cut the source to 0
    // bytes before it was read.
    EXPECT_TRUE(downloadFile(ctx_, "file://" + path, served_ + "/./engine.tar.xz", false, failure)) << failure.detail;
    EXPECT_EQ(testing::readFile(path), content_);
}

TEST_F(DownloadTest, LocalCopyFailuresAreDetails)
{
    Failure failure;
    EXPECT_FALSE(downloadFile(ctx_, served_ + "/absent.tar.xz", scratch_ / "o1", false, failure));
    EXPECT_EQ(failure.detail, "no such file: " + served_ + "/absent.tar.xz");

    EXPECT_FALSE(downloadFile(ctx_, served_, scratch_ / "o2", false, failure));  // a folder
    // Only the start is compared, since the rest of the text is not fixed here.
    EXPECT_EQ(failure.detail.rfind("cannot copy " + served_, 0), 0u) << failure.detail;

    // An ordinary file stands where the destination's folder would have to be, so the folder
    // cannot be made. The detail still names the source, not the destination.
    testing::writeFile(scratch_ / "blocker", "");
    EXPECT_FALSE(downloadFile(ctx_, served_ + "/engine.tar.xz", scratch_ / "blocker/o3", false, failure));
    EXPECT_EQ(failure.detail, "cannot copy " + served_ + "/engine.tar.xz");
}

TEST_F(DownloadTest, UnreadableSourceIsADetail)
{
    // Root can read a file whatever its mode bits say, so the copy runs unprivileged. The folders
    // on both sides are opened to everyone first, which leaves the locked file as the one thing
    // that can stop it.
    std::filesystem::permissions(scratch_.path(), std::filesystem::perms::all);
    std::filesystem::permissions(served_, std::filesystem::perms::all);
    const std::string locked = served_ + "/locked.bin";
    testing::writeFile(locked, "secret");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const std::string destination = scratch_ / "open/copy.bin";
    std::filesystem::create_directories(scratch_ / "open");
    std::filesystem::permissions(scratch_ / "open", std::filesystem::perms::all);
    EXPECT_TRUE(testing::runUnprivileged([&] {
        Failure failure;
        return !downloadFile(ctx_, locked, destination, false, failure) && failure.detail == "cannot copy " + locked;
    }));
}

// A FIFO would block the run until a writer came; a device never ends.
TEST_F(DownloadTest, LocalSpecialFilesAreRefused)
{
    const std::string fifo = scratch_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& source : {fifo, std::string("/dev/zero")}) {
        Failure failure;
        EXPECT_FALSE(downloadFile(ctx_, "file://" + source, scratch_ / "copy", false, failure));
        EXPECT_EQ(failure.detail, "cannot copy " + source + ": not a regular file");
    }
}

TEST_F(DownloadTest, NoDownloadGrowsPastItsListedSize)
{
    // Local copies, a server whose announced length is too long and one that never stops
    // (no length at all): each ends with the size detail and leaves no oversized file.
    const HangGuard guard(30s, "a download past its listed size");
    HttpServerProcess honest(served_, scratch_.path().string());
    // Two servers run at once, so the second gets a state folder of its own.
    ScratchFolder endlessState;
    HttpServerProcess endless(served_, endlessState.path().string(), {"--endless", "--rate", "2000000"});
    ASSERT_TRUE(honest.running() && endless.running());
    useCurlWithoutRetries();
    // One byte short of the real size, 299999 against 300000, is the smallest overshoot there can
    // be.
    const std::uint64_t listed = content_.size() - 1;
    for (const std::string& url :
         {served_ + "/engine.tar.xz", honest.url("engine.tar.xz"), endless.url("engine.tar.xz")}) {
        const std::string destination = scratch_ / "bounded/engine.tar.xz";
        Failure failure;
        const auto began = std::chrono::steady_clock::now();
        EXPECT_FALSE(downloadFile(ctx_, url, destination, false, failure, listed)) << url;
        // At 2000000 bytes a second the endless server passes the limit after about 0.15 s, so
        // five seconds leave ample room for a loaded machine.
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5)) << url;
        if (url.rfind("http", 0) == 0 && failure.detail.rfind("curl exit 63", 0) == 0)
            continue;  // curl refused the announced length itself
        EXPECT_EQ(failure.detail, "engine.tar.xz: larger than 299999 bytes") << url;
        EXPECT_FALSE(std::filesystem::exists(destination)) << url;
    }
}

TEST_F(DownloadTest, UnlistedAssetStopsAtTheCeilingAndLeavesNothingToResume)
{
    const HangGuard guard(15s, "an unlisted asset past the ceiling");
    HttpServerProcess endless(served_, scratch_.path().string(), {"--endless", "--rate", "4000000"});
    ASSERT_TRUE(endless.running());
    useCurlWithoutRetries();
    // A listed size of 0 means that the size is unknown, and then this ceiling of 1048576 bytes
    // applies. The server sends that much in roughly a quarter of a second.
    ctx_.request.unlisted_asset_max_bytes = 1u << 20;
    asset_.size = 0;
    asset_.url = endless.url("engine.tar.xz");
    Failure failure;
    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(fetchAsset(ctx_, asset_, failure));
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(8));
    EXPECT_EQ(failure.detail, "engine.tar.xz: larger than 1048576 bytes");
    // A part left here would be taken up by the next fetch, which resumes whatever lies at the
    // cached path.
    EXPECT_FALSE(std::filesystem::exists(cached()));
}

TEST_F(DownloadTest, NonAsciiFolderAndSourceNamesReachTheDiskIntact)
{
    // Turning a name into a path and back has to return the same bytes, for two-byte and
    // three-byte UTF-8 characters alike.
    for (const std::string name : {"Größe", "ゲーム フォルダ", "naïve café", "Ärger – ü"})
        EXPECT_EQ(utf8FromPath(pathFromUtf8(name)), name);
    ctx_.request.folder = scratch_ / "Spiele/Größe – ゲーム";
    const std::string source = served_ + "/Ärger ゲーム.tar.xz";
    testing::writeFile(source, content_);
    asset_.url = "file://" + source;
    Failure failure;
    ASSERT_TRUE(fetchAsset(ctx_, asset_, failure)) << failure.detail;
    EXPECT_EQ(testing::readFile(cached()), content_);
    std::vector<std::string> names;
    // Reading the file back is not proof enough, since a name garbled the same way on writing and
    // reading would still be found. Listing the parent shows the name that is really on the disk,
    // and that there is only one.
    for (const auto& entry : std::filesystem::directory_iterator(pathFromUtf8(scratch_ / "Spiele")))
        names.push_back(utf8FromPath(entry.path().filename()));
    EXPECT_EQ(names, std::vector<std::string>{"Größe – ゲーム"});
}

TEST_F(DownloadTest, UrlsAreNotGlobbed)
{
    HttpServerProcess server(served_, scratch_.path().string());
    ASSERT_TRUE(server.running());
    useCurlWithoutRetries();
    Failure failure;
    // No such file is served, so the failure is expected; what counts is the request. With
    // globbing on, curl would expand this into 3 x 2 = 6 URLs. Retries are off so that one
    // transfer stays one request.
    EXPECT_FALSE(downloadFile(ctx_, server.url("x[1-3]{a,b}"), scratch_ / "g", false, failure));
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("x[1-3]{a,b}"), std::string::npos) << requests[0];
}

TEST_F(DownloadTest, StalledTransferIsGivenUpAndRetriedLikeACut)
{
    const HangGuard guard(30s, "a stalled transfer");
    // Takes the place of the 30 seconds in curl's --speed-time, so a silent server is dropped
    // after about one.
    ctx_.request.stall_seconds = 1;
    // Once: curl's own retry fetches the rest.
    {
        HttpServerProcess server(served_, scratch_.path().string(), {"--stall-after", "50000", "--stall-count", "1"});
        ASSERT_TRUE(server.running());
        asset_.url = server.url("engine.tar.xz");
        Failure failure;
        ASSERT_TRUE(fetchAsset(ctx_, asset_, failure)) << failure.detail;
        EXPECT_EQ(testing::readFile(cached()), content_);
        // One request for the transfer that stalled after 50000 bytes and at least one more for
        // the retry.
        EXPECT_GE(server.requests().size(), 2u);
    }
    // For ever (not even headers): a failure, not a hang.
    ScratchFolder stateFolder;
    HttpServerProcess silent(served_, stateFolder.path().string(), {"--stall"});
    ASSERT_TRUE(silent.running());
    // With retries left on, each would sit through the silence again and add its own wait, which
    // would break the ten-second bound below.
    useCurlWithoutRetries();
    Failure failure;
    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(downloadFile(ctx_, silent.url("engine.tar.xz"), scratch_ / "s", false, failure));
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
    // 28 is curl's timeout code, which it also uses when a transfer stays below the speed limit
    // for too long.
    EXPECT_EQ(failure.detail.rfind("curl exit 28", 0), 0u) << failure.detail;
}

// A server gone quiet is said while nothing comes, and the phase is back once bytes flow.
TEST_F(DownloadTest, ASilentServerIsSaidUntilBytesComeAgain)
{
    ctx_.request.stall_seconds = 3;
    // Has to be shorter than the stall limit: the notice is due after 1 s and curl gives up after
    // 3. The other way round, the transfer would be cut before anything was said.
    ctx_.request.quiet_seconds = 1;
    ctx_.phase_text = "Getting the files your game needs";
    HttpServerProcess server(served_, scratch_.path().string(), {"--stall-after", "50000", "--stall-count", "1"});
    ASSERT_TRUE(server.running());
    asset_.url = server.url("engine.tar.xz");
    Failure failure;
    ASSERT_TRUE(fetchAsset(ctx_, asset_, failure)) << failure.detail;
    EXPECT_EQ(testing::readFile(cached()), content_);

    // Progress calls repeat the same text from poll to poll, so runs of equal texts are folded
    // into one. Calls reading A A W W A become A W A, which keeps the order and the return to the
    // first text visible.
    std::vector<std::string> texts;
    for (const testing::ProgressCall& call : listener_.progressCalls)
        if (texts.empty() || texts.back() != call.text)
            texts.push_back(call.text);
    const std::vector<std::string> expected{"Getting the files your game needs", "Waiting for the server\xE2\x80\xA6",
                                            "Getting the files your game needs"};
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(listener_.logged("no bytes for 1 s"));
}

// Bytes that keep coming, however slowly, never read as a silent server.
TEST_F(DownloadTest, ASlowButSteadyServerIsNotSilent)
{
    ctx_.request.quiet_seconds = 1;
    // 300000 bytes at this rate take about 2 s, twice the quiet limit. A check that measured time
    // since the start instead of since the last byte would fail here.
    HttpServerProcess server(served_, scratch_.path().string(), {"--rate", "150000"});
    ASSERT_TRUE(server.running());
    asset_.url = server.url("engine.tar.xz");
    Failure failure;
    ASSERT_TRUE(fetchAsset(ctx_, asset_, failure)) << failure.detail;
    for (const testing::ProgressCall& call : listener_.progressCalls)
        EXPECT_EQ(call.text.find("Waiting"), std::string::npos);
}

TEST_F(DownloadTest, StopEndsARunningTransferWithinASecond)
{
    const HangGuard guard(15s, "a stopped transfer");
    HttpServerProcess server(served_, scratch_.path().string(), {"--endless", "--rate", "100000"});
    ASSERT_TRUE(server.running());
    std::chrono::steady_clock::time_point stoppedAt;
    // The server never finishes by itself, so the flag is what ends the transfer. The 700 ms let
    // curl get under way first.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        stoppedAt = std::chrono::steady_clock::now();
        ctx_.cancelled = true;
    });
    Failure failure;
    EXPECT_FALSE(downloadFile(ctx_, server.url("engine.tar.xz"), scratch_ / "stop", false, failure));
    // Taken before join() so that waiting for the thread is not counted. stoppedAt is read only
    // after join(), which orders that read after the other thread's write.
    const auto ended = std::chrono::steady_clock::now();
    stopper.join();
    EXPECT_EQ(failure.detail, "cancelled");
    EXPECT_LT(ended - stoppedAt, std::chrono::seconds(1));
}

TEST_F(DownloadTest, LocalCopyStopsAfterABlockWhenCancelled)
{
    const std::string big = randomBytes(9u << 20, 2);
    testing::writeFile(served_ + "/big.bin", big);
    // Set before the copy starts, so the first look at the flag already finds it.
    ctx_.cancelled = true;
    Failure failure;
    EXPECT_FALSE(downloadFile(ctx_, served_ + "/big.bin", scratch_ / "big.bin", false, failure));
    EXPECT_EQ(failure.detail, "cancelled");
    // The flag is looked at after a block has been written: one block of 4 MiB, 4194304 bytes, out
    // of 9 MiB is counted before the copy ends.
    EXPECT_EQ(ctx_.result.bytes_downloaded, 4u << 20);
    EXPECT_FALSE(std::filesystem::exists(scratch_ / "big.bin"));  // no part of a copy stays
}

// Only http, https and file are URLs the pipeline fetches; another scheme is not a path
// either, even where a folder of that name exists.
TEST_F(DownloadTest, OtherSchemesAreRefusedNotReadAsPaths)
{
    testing::writeFile(scratch_ / "ftp:/host/engine.tar.xz", content_);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(scratch_.path());
    for (const std::string url : {"ftp://host/engine.tar.xz", "FTP://host/engine.tar.xz", "gopher+x://h/a"}) {
        SCOPED_TRACE(url);
        Failure failure;
        EXPECT_FALSE(downloadFile(ctx_, url, scratch_ / "copy", false, failure));
        EXPECT_EQ(failure.detail, "not an http, https or file URL: " + url);
        EXPECT_FALSE(std::filesystem::exists(scratch_ / "copy"));
    }
    // The current folder belongs to the whole process, so later tests would otherwise start in a
    // scratch folder that is gone.
    std::filesystem::current_path(before);
    EXPECT_TRUE(hasUnfetchableScheme("ftp://a"));
    for (const std::string url : {"http://a", "https://a", "file:///a", "/srv/a", "C://a", "C:/a", "relative/a"})
        EXPECT_FALSE(hasUnfetchableScheme(url)) << url;
}

TEST(MayFollowFromIndex, ANetworkIndexSendsOnlyToTheNetwork)
{
    // An index that came over the network may send the run only to http and https addresses. Local
    // files in either spelling, relative paths, other schemes and an empty URL are turned down, so
    // a remote list cannot pick files from this machine.
    for (const std::string index : {"http://127.0.0.1/r.json", "https://example.org/r.json"}) {
        EXPECT_TRUE(mayFollowFromIndex(index, "https://example.org/a"));
        EXPECT_TRUE(mayFollowFromIndex(index, "http://127.0.0.1/a"));
        for (const std::string url : {"/etc/passwd", "file:///etc/passwd", "file://localhost/etc/passwd",
                                      "relative/a", "ftp://example.org/a", ""})
            EXPECT_FALSE(mayFollowFromIndex(index, url)) << index << " -> " << url;
    }
    // A local index may point to local files as well as to the network, but a scheme that cannot
    // be fetched stays refused.
    for (const std::string index : {"/srv/r.json", "file:///srv/r.json"}) {
        for (const std::string url : {"https://example.org/a", "/srv/a", "file:///srv/a", "relative/a"})
            EXPECT_TRUE(mayFollowFromIndex(index, url)) << index << " -> " << url;
        EXPECT_FALSE(mayFollowFromIndex(index, "ftp://example.org/a"));
    }
}

TEST_F(DownloadTest, CurlFetchesAndCountsTheBytes)
{
    HttpServerProcess server(served_, scratch_.path().string());
    ASSERT_TRUE(server.running());
    Failure failure;
    const std::string destination = scratch_ / "dl/engine.tar.xz";
    ASSERT_TRUE(downloadFile(ctx_, server.url("engine.tar.xz"), destination, false, failure)) << failure.detail;
    EXPECT_EQ(testing::readFile(destination), content_);
    EXPECT_EQ(ctx_.result.bytes_downloaded, content_.size());
    // Only the start of the logged command is compared, because its end holds the scratch path.
    EXPECT_TRUE(listener_.logged("$ curl -L --fail --silent --show-error --retry 3"));
    // Not the API host: no GitHub header.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].find("vnd.github"), std::string::npos);
}

TEST_F(DownloadTest, SlowTransferReportsProgressWhileItRuns)
{
    HttpServerProcess server(served_, scratch_.path().string(), {"--rate", "200000"});
    ASSERT_TRUE(server.running());
    ctx_.units_total = 10;
    Failure failure;
    ASSERT_TRUE(downloadFile(ctx_, server.url("engine.tar.xz"), scratch_ / "slow", false, failure)) << failure.detail;
    const std::vector<testing::ProgressCall> calls = listener_.progressCalls;
    ASSERT_GE(calls.size(), 3u);  // polled every 200 ms over about 1.5 s
    // The fraction has to grow strictly, so a poll that repeated the value before it would fail
    // the test. At 200000 bytes a second about 40000 new bytes arrive between two polls.
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_GT(calls[i].fraction, calls[i - 1].fraction);
    EXPECT_NEAR(calls.back().fraction, 0.35, 1e-9);  // all bytes, no units yet
    // When the first poll lands depends on the machine's load; the estimate's rule is
    // checked without a clock in DownloadEta below.
    EXPECT_GE(calls.back().eta, 10.0);  // remaining bytes + the units to come
    EXPECT_EQ(ctx_.result.bytes_downloaded, content_.size());
}

TEST(DownloadEta, UnknownInTheFirstSecondThenRemainingBytesPlusUnits)
{
    RunContext ctx(PrepareRequest{}, nullptr);
    ctx.result.bytes_total = 1000;
    ctx.units_total = 10;
    ctx.bytes_done = 250;
    ctx.download_start = RunContext::Clock::now();
    // Hardly any time has passed since the start, too little to judge the speed, so the answer is
    // -1 for unknown.
    EXPECT_EQ(ctx.downloadEta(), -1.0);
    ctx.download_start = RunContext::Clock::now() - std::chrono::seconds(5);
    // 250 bytes in 5 s make 50 a second; the 750 left need 15 s, and ten units add 10 more, 25 s
    // in all.
    EXPECT_NEAR(ctx.downloadEta(), 750.0 / 50.0 + 10.0, 0.1);  // 50 bytes a second
    // Without a byte there is no speed to divide by, so the estimate goes back to unknown even
    // after five seconds.
    ctx.bytes_done = 0;
    EXPECT_EQ(ctx.downloadEta(), -1.0);
}

TEST_F(DownloadTest, CurlSendsTheApiHeaderToTheApiHost)
{
    HttpServerProcess server(served_, scratch_.path().string());
    ASSERT_TRUE(server.running());
    // The API base now has the same host and port as the download URL, which is what earns the
    // request its header.
    ctx_.request.api_base_url = "http://127.0.0.1:" + std::to_string(server.port());
    // The request alone decides: the variable the launcher reads at its start changes nothing here.
    ::setenv("VREK_LAUNCHER_API_URL", "http://127.0.0.1:1", 1);
    Failure failure;
    EXPECT_TRUE(downloadFile(ctx_, server.url("engine.tar.xz"), scratch_ / "x", false, failure)) << failure.detail;
    ::unsetenv("VREK_LAUNCHER_API_URL");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].find("application/vnd.github+json"), std::string::npos);
}

TEST_F(DownloadTest, CurlFailuresCarryTheExitCodeAndItsText)
{
    HttpServerProcess server(served_, scratch_.path().string());
    ASSERT_TRUE(server.running());
    useCurlWithoutRetries();
    Failure failure;
    EXPECT_FALSE(downloadFile(ctx_, server.url("absent"), scratch_ / "a", false, failure));
    // 22 is curl's code for an HTTP error under --fail; the text behind the colon is what curl
    // itself printed.
    EXPECT_EQ(failure.detail.rfind("curl exit 22: ", 0), 0u) << failure.detail;
    EXPECT_EQ(failure.kind, FailureKind::Network);
    EXPECT_NE(failure.detail.find("404"), std::string::npos) << failure.detail;
    EXPECT_NE(failure.detail.back(), '\n');  // one line for the log's FAILED entry

    ctx_.request.curl = scratch_ / "no-curl-here";
    EXPECT_FALSE(downloadFile(ctx_, server.url("engine.tar.xz"), scratch_ / "b", false, failure));
    // Nothing could be started, so there is no curl message to add, and -1 stands where curl's own
    // code would be.
    EXPECT_EQ(failure.detail, "curl exit -1");
}

TEST_F(DownloadTest, NoThreadToWaitOnIsADetailNotAnException)
{
    std::filesystem::permissions(scratch_.path(), std::filesystem::perms::all);
    // Where no thread can be made, starting a std::thread throws, and the caller must still get an
    // ordinary failure. A curl that had run and found the port closed would have reported 7
    // instead of -1.
    EXPECT_TRUE(testing::runWithoutNewThreads([&] {
        Failure failure;
        return !downloadFile(ctx_, "http://127.0.0.1:9/x", scratch_ / "t/x", false, failure) &&
               failure.detail == "curl exit -1";
    }));
}

TEST_F(DownloadTest, CachedArchiveWithTheRightHashIsNotFetched)
{
    testing::writeFile(cached(), content_);
    // Asking this address would fail, so a successful fetch shows that the cached file was enough.
    asset_.url = "http://127.0.0.1:9/never-asked";
    Failure failure;
    ASSERT_TRUE(fetchAsset(ctx_, asset_, failure)) << failure.detail;
    EXPECT_TRUE(listener_.logged("engine.tar.xz: cached (sha256 ok)"));
    // Cached bytes count as done, so progress moves on, but not as downloaded, because nothing was
    // transferred.
    EXPECT_EQ(ctx_.bytes_done, asset_.size);
    EXPECT_EQ(ctx_.result.bytes_downloaded, 0u);
    ASSERT_FALSE(listener_.progressCalls.empty());
    EXPECT_EQ(listener_.progressCalls.back().eta, -1.0);
}

TEST_F(DownloadTest, PartialArchiveIsResumed)
{
    HttpServerProcess server(served_, scratch_.path().string());
    ASSERT_TRUE(server.running());
    // A correct first third. The fetch asks for the bytes from offset 100000 on, so 200000 are
    // transferred, and the checksum passes only if both parts join without a gap or overlap.
    testing::writeFile(cached(), content_.substr(0, 100000));
    asset_.url = server.url("engine.tar.xz");
    Failure failure;
    ASSERT_TRUE(fetchAsset(ctx_, asset_, failure)) << failure.detail;
    EXPECT_EQ(testing::readFile(cached()), content_);
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("bytes=100000-"), std::string::npos) << requests[0];
    EXPECT_EQ(ctx_.result.bytes_downloaded, content_.size() - 100000);
}

TEST_F(DownloadTest, CutTransferAndServerErrorAreRetriedByCurl)
{
    HttpServerProcess server(served_, scratch_.path().string(),
                             {"--fail-first", "1", "--cut-after", "50000", "--cut-count", "1"});
    ASSERT_TRUE(server.running());
    asset_.url = server.url("engine.tar.xz");
    Failure failure;
    ASSERT_TRUE(fetchAsset(ctx_, asset_, failure)) << failure.detail;
    EXPECT_EQ(testing::readFile(cached()), content_);
    EXPECT_GE(server.requests().size(), 3u);
}

TEST_F(DownloadTest, WrongCachedArchiveIsResumedThenReplacedFromScratch)
{
    // A wrong prefix is resumed into a whole file that mismatches; a wrong whole file makes
    // the resume itself fail (416). Either way the second attempt starts over, unranged.
    struct Case {
        std::size_t wrongBytes;
        std::size_t attemptOneMismatches;
    };
    // 100000 junk bytes plus 200000 fetched ones make a full-length file with the wrong hash, so
    // one line is logged. With 300000 junk bytes the range starts past the last byte, 299999; the
    // server refuses it and no hash is compared, so none is.
    for (const Case c : {Case{100000, 1}, Case{content_.size(), 0}}) {
        ScratchFolder stateFolder;
        HttpServerProcess server(served_, stateFolder.path().string());
        ASSERT_TRUE(server.running());
        testing::writeFile(cached(), randomBytes(c.wrongBytes, 3));
        useCurlWithoutRetries();
        asset_.url = server.url("engine.tar.xz");
        // Both rounds share one listener, so lines from the first would spoil the second's counts.
        listener_.lines.clear();
        Failure failure;
        ASSERT_TRUE(fetchAsset(ctx_, asset_, failure)) << c.wrongBytes << ": " << failure.detail;
        EXPECT_EQ(testing::readFile(cached()), content_) << c.wrongBytes;
        EXPECT_EQ(countContaining(listener_.lines, "(attempt 1)"), c.attemptOneMismatches);
        EXPECT_EQ(countContaining(listener_.lines, "(attempt 2)"), 0u);
        const std::vector<std::string> requests = server.requests();
        // With curl's retries off, each attempt is exactly one request: the resume, then the fresh
        // start.
        ASSERT_EQ(requests.size(), 2u) << c.wrongBytes;
        EXPECT_NE(requests[0].find("bytes=" + std::to_string(c.wrongBytes) + "-"), std::string::npos) << requests[0];
        EXPECT_NE(requests[1].find("\"range\": null"), std::string::npos) << requests[1];
    }
}

TEST_F(DownloadTest, ChecksumsAreComparedAsTextSoBothAttemptsMismatch)
{
    HttpServerProcess server(served_, scratch_.path().string());
    ASSERT_TRUE(server.running());
    asset_.url = server.url("engine.tar.xz");
    // The checksum keeps its value but changes its spelling, so correct content still counts as a
    // mismatch on both attempts. An asset's sha256 therefore has to be in the lower case that
    // sha256Hex returns.
    std::transform(asset_.sha256.begin(), asset_.sha256.end(), asset_.sha256.begin(), ::toupper);
    Failure failure;
    EXPECT_FALSE(fetchAsset(ctx_, asset_, failure));
    EXPECT_EQ(failure.detail, "engine.tar.xz: sha256 mismatch");
    EXPECT_EQ(failure.kind, FailureKind::Corrupt);
    EXPECT_EQ(countContaining(listener_.lines,
                              "engine.tar.xz: sha256 " + sha256Hex(content_) + " != " + asset_.sha256 + " (attempt 1)"),
              1u);
    EXPECT_EQ(countContaining(listener_.lines, "(attempt 2)"), 1u);
    EXPECT_FALSE(std::filesystem::exists(cached()));  // a whole wrong file is of no use to keep
}

TEST_F(DownloadTest, FetchFailsWithTheLastDownloadDetailAndHonoursCancel)
{
    asset_.url = served_ + "/absent.tar.xz";
    Failure failure;
    EXPECT_FALSE(fetchAsset(ctx_, asset_, failure));
    // The detail of the failed copy comes through unchanged, without the asset's name in front.
    EXPECT_EQ(failure.detail, "no such file: " + served_ + "/absent.tar.xz");

    ctx_.cancelled = true;
    asset_.url = served_ + "/engine.tar.xz";
    EXPECT_FALSE(fetchAsset(ctx_, asset_, failure));
    EXPECT_EQ(failure.detail, "cancelled");
    // The archive is smaller than one 4 MiB copy block, so even a copy that got all its bytes
    // before the flag was seen must not stay in the cache.
    EXPECT_FALSE(std::filesystem::exists(cached()));
}

}  // namespace
}  // namespace vrek::prepare
