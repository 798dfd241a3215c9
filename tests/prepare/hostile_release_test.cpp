// Releases crafted by a hostile or broken server, served over loopback HTTP: every row ends
// in its sound outcome, and nothing outside the game folder changes (modes included).
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "prepare/prepare_pipeline.h"
#include "tests/prepare/handmade_release.h"
#include "tests/prepare/hostile_support.h"
#include "tests/prepare/http_server_process.h"
#include "tests/prepare/recording_listener.h"
#include "tests/prepare/scratch_folder.h"

namespace vrek::prepare {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::climb;
using testing::HandmadeRelease;
using testing::ScratchFolder;
using namespace messages;

// F is <scratch>/rows/<n>/game; the sibling folder every attack aims at is <scratch>/sibling.
const int kFromGame = 3;                // F -> scratch
// 3 + 3 = 6 levels: v1, bundle, cache, game, <n> and rows are climbed in turn, which ends in the
// scratch folder.
const int kFromUnpack = kFromGame + 3;  // F/cache/bundle/v1 -> scratch
const int kFromWork = kFromGame + 4;    // F/cache/work/v1/obj (or gen) -> scratch

// One crafted release and the outcome it must have. An empty `bundle`, `members` or `setup` leaves
// that part of the hand-made release as it was, so a row shows only what differs from a good one.
struct Row {
    const char* name;
    std::function<void(json& bundle, const std::string& sibling)> bundle;
    std::vector<std::vector<std::string>> members;  // extra tar members (craft_tar.py)
    // Runs once the release is served and the request is filled in, but before the snapshot and
    // the pipeline, so it can change the index and the request and plant files in the game folder.
    std::function<void(json& newest, PrepareRequest&, const std::string& game)> setup;
    const char* phase;  // nullptr: the run succeeds
    const char* message;
    // Searched for as a substring, so a row can stop before the part that varies, such as the path
    // after "refused fifo in ".
    const char* detail;
};

// Builds the table. The lambdas capture `work` and `sibling` by value because the rows are used
// after this function's locals are gone.
std::vector<Row> hostileRows(const std::string& sibling)
{
    const std::string up = climb(kFromUnpack);
    const std::string work = climb(kFromWork);
    return {
        {"a member climbing out with ..",
         {},
         {{"file", up + "sibling/pwned"}},
         {},
         "unpack",
         kIncomplete,
         "tar exit 2"},
        {"an absolute member lands inside", {}, {{"file", sibling + "/abs-pwned"}}, {}, nullptr, nullptr, ""},
        {"a link out of the tree",
         {},
         {{"symlink", "korv/escape", up + "sibling"}},
         {},
         "unpack",
         kIncomplete,
         "refused link out of the tree: "},
        {"a member written through a link out",
         {},
         {{"symlink", "korv/escape", up + "sibling"}, {"file", "korv/escape/pwned"}},
         {},
         "unpack",
         kIncomplete,
         "tar exit 2"},
        {"a hard link out",
         {},
         {{"hardlink", "korv/hl", up + "sibling/file"}},
         {},
         "unpack",
         kIncomplete,
         "tar exit 2"},
        {"a FIFO", {}, {{"fifo", "korv/pipe"}}, {}, "unpack", kIncomplete, "refused fifo in "},
        {"a device node", {}, {{"device", "korv/null"}}, {}, "unpack", kIncomplete, "refused device in "},
        {"a set-user-id tool loses its bit", {}, {{"setuid", "korv/tools/suid"}}, {}, nullptr, nullptr, ""},
        {"an object climbing out",
         [work](json& b, const std::string&) { b["compile"]["ee"][0]["object"] = "${obj}/" + work + "sibling/x.o"; },
         {},
         {},
         "compile",
         kSomethingWrong,
         "BUNDLE.json: compile.ee[0].object leaves the game folder: "},
        {"an object through a link a generator made",
         [](json& b, const std::string& s) {
             // The link is made by a generator while the pipeline runs, so the bundle holds no
             // link when it is unpacked. The object path contains no ".." either; only resolving
             // it after the generators have run shows that it leaves the folder.
             b["steps"][0]["steps"].push_back({{"argv", {"/bin/ln", "-s", s, "${gen_root}/inputs/lnk"}}});
             b["compile"]["ee"][0]["object"] = "${gen_root}/inputs/lnk/x.o";
         },
         {},
         {},
         "compile",
         kSomethingWrong,
         "BUNDLE.json: compile.ee[0].object leaves the game folder: "},
        {"a pch header outside",
         [](json& b, const std::string& s) { b["pch"]["header"] = s + "/p.h"; },
         {},
         {},
         "compile",
         kSomethingWrong,
         "BUNDLE.json: pch.header leaves the game folder: "},
        {"a cd outside",
         [work](json& b, const std::string&) {
             // gen_root is as deep as the obj folder, so the same seven-level climb reaches the
             // scratch folder and then sibling/cd.
             b["steps"][0]["steps"][0]["cd"] = "${gen_root}/" + work + "sibling/cd";
         },
         {},
         {},
         "disc",
         kSomethingWrong,
         "BUNDLE.json: steps[0].steps[0].cd leaves the game folder: "},
        {"an output folder outside",
         [work](json& b, const std::string&) {
             // The step is found by its kind, not its position, which is why the expected detail
             // starts at "]" and leaves the index out. The pushed path is reported as argv[4], the
             // fifth argument.
             for (json& step : b["steps"])
                 if (step["kind"] == "recompile")
                     step["steps"][0]["argv"].push_back("${gen_root}/" + work + "sibling/out/x.cpp");
         },
         {},
         {},
         "generate",
         kSomethingWrong,
         "].steps[0].argv[4] leaves the game folder: "},
        {"an archive outside",
         [](json& b, const std::string& s) { b["link"]["archives_on_machine"][0]["archive"] = s + "/libee.a"; },
         {},
         {},
         "link",
         kSomethingWrong,
         "BUNDLE.json: link.archives_on_machine[0].archive leaves the game folder: "},
        {"a binary through a link in the game folder",
         [](json& b, const std::string&) { b["title"]["binary_name"] = "bin/korvane"; },
         {},
         [sibling](json&, PrepareRequest&, const std::string& game) {
             // "bin/korvane" looks like a path inside the game folder by its text alone. It leaves
             // only because bin is already a link to the sibling folder when the run starts.
             fs::create_directories(game);
             fs::create_directory_symlink(sibling, game + "/bin");
         },
         "link",
         kSomethingWrong,
         "BUNDLE.json: title.binary_name leaves the game folder: "},
        {"a binary named korvane.ini",
         [](json& b, const std::string&) { b["title"]["binary_name"] = "korvane.ini"; },
         {},
         {},
         "unpack",
         kIncomplete,
         "BUNDLE.json: title.binary_name names a file the install writes: korvane.ini"},
        {"a settings value with a line break",
         [](json& b, const std::string&) {
             // Written out as it is, this value would become two lines of korvane.ini,
             // "engine.vu1_aot_pack = p" and "paths.iso = /evil", so the second half would pass
             // for a setting of its own.
             b["ini"] = {{"engine.vu1_aot_pack", "p\npaths.iso = /evil"}};
         },
         {},
         {},
         "write",
         kSomethingWrong,
         "korvane.ini: engine.vu1_aot_pack holds a control character"},
        {"a tag with a line break",
         {},
         {},
         [](json& newest, PrepareRequest&, const std::string&) {
             // The tag is printed in the comment that heads korvane.ini, so a line break in it
             // would end the comment and start a settings line.
             newest["tag_name"] = "v1\nengine.vu1_aot_pack = evil";
         },
         "index",
         kUnavailable,
         "release tag holds a control character"},
        {"a tag that climbs",
         {},
         {},
         [](json& newest, PrepareRequest&, const std::string&) { newest["tag_name"] = "../../../sibling"; },
         "index",
         kUnavailable,
         "release tag ../../../sibling is not a plain name"},
        {"a disc path with a control character",
         {},
         {},
         [](json&, PrepareRequest& r, const std::string& game) {
             // The image is a byte-for-byte copy of the right disc, so only the escape character
             // in its name can make the run fail. It lies in the row's own folder, which the
             // snapshots skip.
             const std::string iso = fs::path(game).parent_path() / "disc\x1b.iso";
             fs::copy_file(r.iso, iso);
             r.iso = iso;
         },
         "disc",
         kUnreadableDisc,
         "disc image path holds a control character"},
    };
}

// Runs the whole pipeline once per row, each with its own release and game folder but with one
// server and one sibling folder shared by all.
TEST(HostileRelease, EveryRowEndsSoundlyAndNothingOutsideTheGameFolderChanges)
{
    ScratchFolder scratch;
    const std::string sibling = scratch / "sibling";
    testing::writeFile(sibling + "/file", "the player's own file\n");
    testing::writeFile(sibling + "/sub/notes.txt", "notes\n");
    // Mode 0750 (0700 + 0040 + 0010). The snapshots record mode bits, so a run that only changes
    // permissions here is caught as well.
    fs::permissions(sibling + "/sub", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    fs::create_directories(scratch / "server");
    testing::HttpServerProcess server(scratch.path().string(), scratch / "server");
    ASSERT_TRUE(server.running());

    const std::vector<Row> rows = hostileRows(sibling);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        // The depth is part of the test: the game folder must be <scratch>/rows/<i>/game, three
        // levels down, or the climbing paths would miss the sibling folder.
        const std::string rowRoot = scratch / ("rows/" + std::to_string(i));
        const HandmadeRelease release = testing::makeHandmadeRelease(rowRoot + "/release", [&](json& b) {
            if (row.bundle)
                row.bundle(b, sibling);
        });
        // Repacking also lists the new digest and size in the index, so the crafted members get as
        // far as unpacking instead of failing as a damaged download.
        if (!row.members.empty())
            testing::repackBundle(release, row.members);
        // The server's root is the scratch folder, so asset paths are taken relative to it, just
        // as the index URL below starts with rows/<i>.
        testing::serveOver(release, scratch.path().string(), server.url(""));
        const std::string game = rowRoot + "/game";
        PrepareRequest request;
        request.index_url = server.url("rows/" + std::to_string(i) + "/release/release/releases.json");
        request.iso = release.disc;
        request.folder = game;
        request.jobs = 2;
        // `request` is captured by reference and has to be complete here, since a row may read
        // r.iso and replace it. The pipeline is constructed afterwards and so sees the change.
        if (row.setup)
            testing::editNewestRelease(release, [&](json& newest) { row.setup(newest, request, game); });
        // Taken anew for each row, so a stray change is charged to the row that made it. Only this
        // row's folder and the server's are skipped: the folders of earlier rows must stay
        // unchanged too.
        const auto outside = testing::snapshotTree(scratch.path().string(), {"rows/" + std::to_string(i), "server"});

        testing::RecordingListener listener;
        PreparePipeline pipeline(request, &listener);
        const bool ok = pipeline.run();
        const PrepareResult& result = pipeline.result();

        EXPECT_EQ(testing::snapshotTree(scratch.path().string(), {"rows/" + std::to_string(i), "server"}), outside);
        // Checked for rows that succeed as well. For the set-user-id row this is the real test:
        // the run passes, but no file with that bit may be left in the game folder.
        EXPECT_EQ(testing::specialEntries(game), std::vector<std::string>{});
        // Rows that succeed have a null phase and message, so they must leave the loop before the
        // comparisons below use them.
        if (!row.phase) {
            EXPECT_TRUE(ok) << result.failure;
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_STREQ(phaseName(result.failed_phase), row.phase);
        EXPECT_NE(result.failure.find(row.detail), std::string::npos) << result.failure;
        EXPECT_EQ(listener.failures.size(), 1u);
        // EXPECT_EQ lets the test go on after a mismatch, so the vector may still be empty here.
        if (!listener.failures.empty()) {
            // The listener's text is the message, then " | " and more. Only the part before the
            // separator is compared; without a separator find() gives npos and the whole text is.
            EXPECT_EQ(listener.failures[0].substr(0, listener.failures[0].find(" | ")), row.message);
        }
        // The record marks a finished install, so a run that failed in whatever phase must not
        // leave one behind.
        EXPECT_FALSE(fs::exists(game + "/cache/prepared.json"));
    }
}

}  // namespace
}  // namespace vrek::prepare
