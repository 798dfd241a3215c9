// End to end over the sample release: an http:// index on 127.0.0.1, real curl, tar, the
// sample generators and compiler, the link, and the installed game run once.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "prepare/prepare_pipeline.h"
#include "prepare/process.h"
#include "tests/prepare/http_server_process.h"
#include "tests/prepare/recording_listener.h"
#include "tests/prepare/scratch_folder.h"

namespace vrek::prepare {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScratchFolder;

// One release is made and served for the whole suite, and the tests only read from it. What a test
// prepares goes into scratch or a folder of its own, so the tests do not depend on each other's
// order.
class SampleRelease : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new ScratchFolder;
        // The server starts before the release is made, because its address goes into the release
        // through --base-url.
        server_ = new testing::HttpServerProcess(folder_->path().string(), folder_->path().string());
        // Leaving early keeps made_ false. The failure is reported by SetUp(), where an assertion
        // stops each test before its body.
        if (!server_->running())
            return;
        std::string output;
        const int code = runCommand({VREK_SOURCE_DIR "/sample/make-release", folder_->path().string(),
                                     "--base-url", server_->url("release"), "--shards", "3",
                                     "--build", VREK_BINARY_DIR},
                                    false, "", &output);
        // Only exit status 0 counts; the tool's output is printed otherwise, as SetUp() can tell
        // only that the release was not made.
        made_ = code == 0;
        if (!made_)
            std::fprintf(stderr, "make-release failed (%d): %s\n", code, output.c_str());
    }
    static void TearDownTestSuite()
    {
        // The server goes first, as it was given the path of the folder deleted after it.
        delete server_;
        delete folder_;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server_->running());
        ASSERT_TRUE(made_);
    }

    static std::string disc(const std::string& name) { return (*folder_) / ("discs/" + name); }

    // The same arguments give the same request, which lets a second run meet the inputs of the
    // first. The default disc is the one the sample release accepts.
    PrepareRequest request(const std::string& game, const std::string& iso = disc("korvane-sample.iso")) const
    {
        PrepareRequest r;
        r.index_url = server_->url("release/releases.json");
        r.iso = iso;
        r.folder = game;
        r.keep_work = true;
        return r;
    }

    // The result is copied out whether or not the run succeeded, since the failure text and the
    // failed phase are what the disc test looks at. The copy also outlives the pipeline, which
    // ends with this function.
    static bool prepare(const PrepareRequest& r, testing::RecordingListener& listener, PrepareResult& result)
    {
        PreparePipeline pipeline(r, &listener);
        const bool ok = pipeline.run();
        result = pipeline.result();
        return ok;
    }

    // Requests for the release's archives since `from`.
    static int archiveRequests(std::size_t from)
    {
        const auto lines = server_->requests();
        int count = 0;
        // `from` is the number of requests seen earlier, so it is also the index of the first new
        // line. Requests for releases.json do not match and are not counted.
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(".tar.xz") != std::string::npos)
                ++count;
        return count;
    }

    static ScratchFolder* folder_;
    static testing::HttpServerProcess* server_;
    // Set once by SetUpTestSuite() and only read afterwards.
    static bool made_;
    ScratchFolder scratch;
};

ScratchFolder* SampleRelease::folder_ = nullptr;
testing::HttpServerProcess* SampleRelease::server_ = nullptr;
bool SampleRelease::made_ = false;

TEST_F(SampleRelease, PreparesAGameThatRunsThenTheRerunIsACacheHit)
{
    const std::string F = scratch / "My Game";
    testing::RecordingListener listener;
    PrepareResult result;
    ASSERT_TRUE(prepare(request(F), listener, result)) << result.failure;
    EXPECT_EQ(result.release_tag, "v1.1.0");
    EXPECT_EQ(result.binary_path, F + "/korvane");
    // bytes_downloaded includes the index while bytes_total covers the archives alone, so the
    // index's size is taken off before the two are compared.
    EXPECT_EQ(result.bytes_downloaded - fs::file_size(F + "/cache/downloads/releases.json"), result.bytes_total);
    EXPECT_EQ(readFile(F + "/korvane.ini").find("engine.vu1_aot_pack = korvane-sample-vu1-pack-1\n") != std::string::npos, true);
    EXPECT_TRUE(fs::exists(F + "/game/korvane-sample/BOOT.ELF"));
    EXPECT_FALSE(fs::exists(F + "/title/hle/iop_host.cpp"));

    std::string output;
    // The installed binary is run as a child with the ini the pipeline wrote. Status 0 alone would
    // not show how far it got, so its output must also hold the last of five numbered marks.
    const int code = runCommand({result.binary_path, "--iso", disc("korvane-sample.iso"), "--config",
                                 result.ini_path, "--saves", F + "/cache/saves"},
                                false, "", &output);
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("[5/5]"), std::string::npos) << output;

    // These marks are taken after the game has run and before the second preparation, so that any
    // change in them comes from that preparation.
    const auto binaryTime = fs::last_write_time(result.binary_path);
    const auto iniTime = fs::last_write_time(result.ini_path);
    const std::size_t before = server_->requests().size();
    testing::RecordingListener again;
    PrepareResult second;
    ASSERT_TRUE(prepare(request(F), again, second)) << second.failure;
    EXPECT_TRUE(second.cache_hit);
    EXPECT_TRUE(again.logged("): nothing to do"));
    EXPECT_TRUE(again.logged("engine-bundle-" + result.platform + ".tar.xz: cached (sha256 ok)"));
    // The index may be fetched again; the archives may not, since their checksums match the copies
    // kept in the folder.
    EXPECT_EQ(archiveRequests(before), 0);
    // Equal times show that the rerun left both files alone and did not write the same content
    // again.
    EXPECT_EQ(fs::last_write_time(result.binary_path), binaryTime);
    EXPECT_EQ(fs::last_write_time(result.ini_path), iniTime);
    EXPECT_EQ(again.progressCalls.back().text, "Your game is ready");
}

TEST_F(SampleRelease, DiscsThatAreNotTheEditionOrNotCompleteAreTold)
{
    struct DiscCase {
        const char* image;
        const char* message;
        const char* detail;
    };
    // The exit statuses are those of the disc step: 6 leads to the wrong edition message, 1 to the
    // unreadable disc message. The truncated image is told by a text of its own, without an exit
    // status.
    const DiscCase cases[] = {
        {"korvane-sample-other-region.iso", messages::kWrongEdition, "exit 6"},
        {"korvane-sample-modified.iso", messages::kWrongEdition, "exit 6"},
        {"korvane-sample-no-system-cnf.iso", messages::kUnreadableDisc, "exit 1"},
        {"korvane-sample-truncated.iso", messages::kUnreadableDisc, "disc image missing or too small"},
    };
    for (const DiscCase& c : cases) {
        SCOPED_TRACE(c.image);
        // A new folder for each image, so that nothing prepared or cached for one case can affect
        // the next.
        ScratchFolder game;
        testing::RecordingListener listener;
        PrepareResult result;
        EXPECT_FALSE(prepare(request(game.path().string(), disc(c.image)), listener, result));
        EXPECT_STREQ(phaseName(result.failed_phase), "disc");
        EXPECT_NE(result.failure.find(c.detail), std::string::npos) << result.failure;
        ASSERT_EQ(listener.failures.size(), 1u);
        // The listener gets the user's message and the detail joined by " | ". Cutting at the
        // first separator leaves the message: "A | exit 6" gives "A".
        EXPECT_EQ(listener.failures[0].substr(0, listener.failures[0].find(" | ")), c.message);
    }
}

}  // namespace
}  // namespace vrek::prepare
