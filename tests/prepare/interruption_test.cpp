// Preparations that meet a full disk (a real small tmpfs) or are killed with SIGKILL in the
// middle of a phase: the player gets the free-space message and keeps the old files, and a
// rerun after a kill ends with a complete game.
#include <csignal>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "prepare/prepare_pipeline.h"
#include "prepare/process.h"
#include "tests/prepare/handmade_release.h"
#include "tests/prepare/hostile_support.h"
#include "tests/prepare/http_server_process.h"
#include "tests/prepare/recording_listener.h"
#include "tests/prepare/scratch_folder.h"
#include "tests/prepare/small_disk.h"

namespace vrek::prepare {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::HandmadeRelease;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

PrepareRequest requestFor(const HandmadeRelease& release, const std::string& game)
{
    PrepareRequest r;
    r.index_url = release.index;
    r.iso = release.disc;
    r.folder = game;
    r.jobs = 2;
    return r;
}

// A shell command that writes zeros until the disk is full (cat reports ENOSPC).
json filling(const std::string& path) { return {"/bin/sh", "-c", "cat /dev/zero > \"$0\"", path}; }

struct FullDiskRow {
    const char* phase;
    std::function<void(json& bundle)> bundle;
    // Run on the mounted game folder before the preparation.
    std::function<void(const std::string& game)> before;
};

std::vector<FullDiskRow> fullDiskRows()
{
    return {
        {"download",
         {},
         [](const std::string& game) {
             // Leave less room than the bundle archive needs.
             const auto space = fs::space(game);
             writeFile(game + "/filler", std::string(space.available - 8192, 'f'));
         }},
        {"unpack", [](json&) {}, {}},  // the bundle carries a large file of zeros (see below)
        {"disc",
         [](json& b) {
             b["steps"][0]["steps"].insert(b["steps"][0]["steps"].begin(), json{{"argv", filling("${gen_root}/fill")}});
         },
         {}},
        {"generate",
         [](json& b) {
             for (json& step : b["steps"])
                 if (step["kind"] == "recompile")
                     step["steps"].push_back({{"argv", filling("${gen_root}/fill")}});
         },
         {}},
        {"compile", [](json& b) { b["compile"]["iop"][0]["command"] = filling("${obj}/iop/mod.o"); }, {}},
        {"link", [](json& b) { b["link"]["archive_rule"] = json::array({filling("${archive}")}); }, {}},
        {"link", [](json& b) { b["link"]["command"] = filling("${out}"); }, {}},
        {"write",
         [](json& b) {
             // The link works, then leaves no room for the install.
             json command = {"/bin/sh", "-c", "\"$@\" && { cat /dev/zero > '${gen_root}/fill'; true; }", "sh"};
             for (const json& word : b["link"]["command"])
                 command.push_back(word);
             b["link"]["command"] = command;
         },
         {}},
    };
}

TEST(FullDisk, EveryPhaseThatWritesGivesTheFreeSpaceMessageAndKeepsTheOldSettings)
{
    ScratchFolder scratch;
    fs::create_directories(scratch / "server");
    testing::HttpServerProcess server(scratch.path().string(), scratch / "server");
    ASSERT_TRUE(server.running());
    const std::vector<FullDiskRow> rows = fullDiskRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FullDiskRow& row = rows[i];
        SCOPED_TRACE(std::string(row.phase) + " row " + std::to_string(i));
        const std::string root = scratch / ("rows/" + std::to_string(i));
        const HandmadeRelease release = testing::makeHandmadeRelease(root + "/release", row.bundle);
        if (std::string(row.phase) == "unpack") {
            writeFile(root + "/release/src/bundle/korv/payload/zeros.bin", std::string(6u << 20, '\0'));
            testing::repackBundle(release, {});
        }
        testing::serveOver(release, scratch.path().string(), server.url(""));
        const std::string game = root + "/game";
        testing::SmallDisk disk(game, "4m");
        if (!disk.mounted())
            GTEST_SKIP() << testing::kCannotMount;
        writeFile(game + "/korvane.ini", "old settings\n");
        if (row.before)
            row.before(game);

        PrepareRequest request = requestFor(release, game);
        request.index_url = server.url("rows/" + std::to_string(i) + "/release/release/releases.json");
        testing::RecordingListener listener;
        PreparePipeline pipeline(request, &listener);
        EXPECT_FALSE(pipeline.run());
        EXPECT_STREQ(phaseName(pipeline.result().failed_phase), row.phase) << pipeline.result().failure;
        EXPECT_EQ(listener.failures.size(), 1u);
        if (!listener.failures.empty()) {
            EXPECT_EQ(listener.failures[0].substr(0, listener.failures[0].find(" | ")), messages::kNoSpace)
                << pipeline.result().failure;
        }
        EXPECT_EQ(readFile(game + "/korvane.ini"), "old settings\n");
        EXPECT_FALSE(fs::exists(game + "/cache/prepared.json"));
    }
}

// The child prepares and kills itself (and its own children) with SIGKILL when the log
// reaches `marker`; nothing after that point runs, as after a power cut or kill -9.
class KillingListener : public testing::RecordingListener {
public:
    explicit KillingListener(std::string marker) : marker_(std::move(marker)) {}
    void logLine(const std::string& line) override
    {
        if (line.find(marker_) != std::string::npos)
            ::kill(0, SIGKILL);
    }

private:
    std::string marker_;
};

bool killedAt(const PrepareRequest& request, const std::string& marker)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Its own group, so that the kill takes its children and never the test runner.
        if (::setpgid(0, 0) != 0)
            ::_exit(4);
        KillingListener listener(marker);
        PreparePipeline pipeline(request, &listener);
        pipeline.run();
        ::_exit(3);  // the marker never came
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(KilledRun, ARerunAfterAKillInAnyPhaseEndsWithACompleteGame)
{
    ScratchFolder scratch;
    fs::create_directories(scratch / "server");
    testing::HttpServerProcess server(scratch.path().string(), scratch / "server");
    ASSERT_TRUE(server.running());
    const HandmadeRelease release = testing::makeHandmadeRelease(scratch / "release");
    testing::serveOver(release, scratch.path().string(), server.url(""));
    const std::pair<const char*, const char*> kills[] = {
        {"index", "releases.json"}, {"download", "engine-bundle-"}, {"unpack", "--no-same-owner"},
        {"disc", "extract.sh"},     {"generate", "copy.sh"},        {"compile", "compiling "},
        {"link", "archived "},      {"write", "installing into "},
    };
    for (const auto& [phase, marker] : kills) {
        SCOPED_TRACE(phase);
        const std::string game = scratch / (std::string("game-") + phase);
        PrepareRequest request = requestFor(release, game);
        request.index_url = server.url("release/release/releases.json");
        ASSERT_TRUE(killedAt(request, marker));
        EXPECT_FALSE(fs::exists(game + "/cache/prepared.json"));

        testing::RecordingListener listener;
        PreparePipeline rerun(request, &listener);
        EXPECT_TRUE(rerun.run()) << rerun.result().failure;
        std::string output;
        runCommand({game + "/korvane"}, false, "", &output);
        EXPECT_EQ(output, "ran 42\n");
        EXPECT_EQ(readFile(game + "/title/title.ini"), "[title]\n");
        EXPECT_TRUE(fs::is_regular_file(game + "/game/game/BOOT.ELF"));
        EXPECT_TRUE(fs::is_regular_file(game + "/korvane.ini"));
        EXPECT_TRUE(fs::is_regular_file(game + "/cache/prepared.json"));
        EXPECT_FALSE(fs::exists(game + "/cache/install"));
    }
}

}  // namespace
}  // namespace vrek::prepare
