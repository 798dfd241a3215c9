#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "prepare/run_context.h"
#include "prepare/steps.h"
#include "tests/prepare/recording_listener.h"
#include "tests/prepare/scratch_folder.h"

namespace vrek::prepare {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::readFile;
using testing::ScratchFolder;

class StepsTest : public ::testing::Test {
protected:
    StepsTest()
    {
        ctx_.request.folder = folder_.path().string();
        ctx_.variables["gen_root"] = folder_ / "gen";
    }

    ScratchFolder folder_;
    testing::RecordingListener listener_;
    RunContext ctx_{PrepareRequest{}, &listener_};
    Failure failure_;
    int code_ = -99;
};

TEST_F(StepsTest, RunsOnlyTheKindAskedForInFileOrderWithTheirFolders)
{
    const json bundle = {
        {"steps",
         json::array({
             {{"kind", "extract"},
              {"steps",
               {{{"argv", {"/bin/sh", "-c", "pwd > first; echo said-$0", "${gen_root}/recomp/a/b/out.cpp"}},
                 {"cd", "${gen_root}/work"}},
                {{"argv", {"/bin/sh", "-c", "echo second >> ../order"}}, {"cd", "${gen_root}/work"}}}}},
             {{"kind", "prepare"},
              {"steps", {{{"argv", {"/bin/sh", "-c", "echo prepare >> ../order"}}, {"cd", "${gen_root}/work"}}}}},
             {{"kind", "extract"},
              {"steps", {{{"argv", {"/bin/sh", "-c", "echo third >> ../order"}}, {"cd", "${gen_root}/work"}}}}},
             {{"kind", "embedded"},
              {"steps", {{{"argv", {"/bin/sh", "-c", "echo embedded >> ../order"}}, {"cd", "${gen_root}/work"}}}}},
         })}};
    ASSERT_TRUE(runStepsOfKind(ctx_, bundle, "extract", failure_, &code_)) << failure_.detail;
    EXPECT_EQ(code_, 0);
    EXPECT_EQ(readFile(folder_ / "gen/work/first"), (folder_ / "gen/work") + "\n");
    EXPECT_EQ(readFile(folder_ / "gen/order"), "second\nthird\n");
    EXPECT_TRUE(fs::is_directory(folder_ / "gen/recomp/a/b"));
    EXPECT_FALSE(fs::exists(folder_ / "gen/recomp/a/b/out.cpp"));
    EXPECT_TRUE(listener_.logged("said-" + (folder_ / "gen/recomp/a/b/out.cpp")));
    EXPECT_TRUE(listener_.logged("$ /bin/sh -c \"pwd > first; echo said-$0\" " + (folder_ / "gen/recomp/a/b/out.cpp")));
}

TEST_F(StepsTest, TheProgramArgumentNeverMakesFolders)
{
    const json bundle = {{"steps", {{{"kind", "recompile"}, {"steps", {{{"argv", {"${gen_root}/tools/gen", "x"}}}}}}}}};
    EXPECT_FALSE(runStepsOfKind(ctx_, bundle, "recompile", failure_, &code_));
    EXPECT_EQ(code_, -1);
    EXPECT_FALSE(fs::exists(folder_ / "gen/tools"));
}

TEST_F(StepsTest, AFailingCommandStopsTheStepWithItsCodeAndOutput)
{
    const json bundle = {{"steps",
                          {{{"kind", "extract"},
                            {"steps",
                             {{{"argv", {"/bin/sh", "-c", "head -c 5000 /dev/zero | tr '\\0' x; exit 6"}}},
                              {{"argv", {"/bin/sh", "-c", "touch never"}}, {"cd", "${gen_root}"}}}}}}}};
    EXPECT_FALSE(runStepsOfKind(ctx_, bundle, "extract", failure_, &code_));
    EXPECT_EQ(code_, 6);
    EXPECT_EQ(failure_.detail, "exit 6: " + std::string(4000, 'x'));
    EXPECT_FALSE(fs::exists(folder_ / "gen/never"));

    ctx_.cancelled = true;
    EXPECT_FALSE(runStepsOfKind(ctx_, bundle, "extract", failure_, &code_));
    EXPECT_EQ(failure_.detail, "cancelled");
    EXPECT_EQ(code_, 0);
}

// A "cd" or an output folder may not lead out of the game folder, by ".." or by a link; the
// detail names the field and nothing is made or run. The game folder sits one level down in
// a folder of the test's own, so that "../../escaped" stays in it too: an escape that did
// happen is this run's, not every later run's.
TEST_F(StepsTest, FoldersThatLeaveTheGameFolderAreRefusedBeforeAnythingRuns)
{
    ScratchFolder outside;
    const fs::path game = folder_.path() / "game";
    fs::create_directories(game / "gen");
    ctx_.request.folder = game.string();
    ctx_.variables["gen_root"] = (game / "gen").string();
    fs::create_directory_symlink(outside.path(), game / "gen/out");
    struct Case {
        json command;
        const char* field;
    };
    const Case cases[] = {
        {{{"argv", {"/bin/sh", "-c", "touch ran"}}, {"cd", "${gen_root}/../../escaped"}}, "steps[0].steps[0].cd"},
        {{{"argv", {"/bin/sh", "-c", "touch ran"}}, {"cd", "${gen_root}/out/made"}}, "steps[0].steps[0].cd"},
        {{{"argv", {"/bin/sh", "-c", "touch ran", "${gen_root}/../../escaped/x.cpp"}}}, "steps[0].steps[0].argv[3]"},
        {{{"argv", {"/bin/sh", "${gen_root}/out/made/x.cpp"}}}, "steps[0].steps[0].argv[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const json bundle = {{"steps", {{{"kind", "extract"}, {"steps", {c.command}}}}}};
        EXPECT_FALSE(runStepsOfKind(ctx_, bundle, "extract", failure_, &code_));
        EXPECT_EQ(failure_.detail.rfind(std::string("BUNDLE.json: ") + c.field + " leaves the game folder: ", 0), 0u)
            << failure_.detail;
    }
    EXPECT_FALSE(fs::exists(folder_.path() / "escaped"));
    EXPECT_TRUE(fs::is_empty(outside.path()));
    EXPECT_FALSE(listener_.logged("$ /bin/sh"));
}

}  // namespace
}  // namespace vrek::prepare
