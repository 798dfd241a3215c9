#include "prepare/unpack.h"

#include "prepare/run_context.h"
#include "prepare/sha256.h"

#include "recording_listener.h"
#include "scratch_folder.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <chrono>

namespace vrek::prepare {
namespace {

using testing::RecordingListener;
using testing::ScratchFolder;
namespace fs = std::filesystem;

// Builds a real .tar.xz of a folder's content with the system tar.
std::string makeArchive(const ScratchFolder& scratch, const std::string& name,
                        const std::map<std::string, std::string>& files)
{
    const std::string source = scratch / ("src-" + name);
    for (const auto& [path, content] : files)
        testing::writeFile(source + "/" + path, content);
    const std::string archive = scratch / name;
    const std::string command = "tar -cJf '" + archive + "' -C '" + source + "' .";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return archive;
}

class UnpackTest : public ::testing::Test {
protected:
    UnpackTest() : ctx(PrepareRequest{}, &listener) { destination = scratch / "cache/bundle/v1"; }

    bool unpack(const std::string& archive)
    {
        return unpackArchive(ctx, archive, destination, sha256File(archive), detail);
    }

    ScratchFolder scratch;
    RecordingListener listener;
    RunContext ctx;
    std::string destination;
    std::string detail;
};

TEST_F(UnpackTest, UnpacksOnceThenTrustsTheMarker)
{
    const std::string archive = makeArchive(scratch, "a.tar.xz", {{"top/BUNDLE.json", "{}"}, {"top/bin/tool", "x"}});
    ASSERT_TRUE(unpack(archive)) << detail;
    EXPECT_EQ(testing::readFile(destination + "/top/BUNDLE.json"), "{}");
    EXPECT_EQ(testing::readFile(destination + "/.unpacked.sha256"), sha256File(archive));
    EXPECT_TRUE(listener.logged("$ tar -tvf " + archive));
    EXPECT_TRUE(listener.logged("$ tar --no-same-owner --no-same-permissions -xf " + archive + " -C " + destination));

    // No tar may run the second time: make any attempt fail loudly.
    ctx.request.tar = scratch / "no-tar-here";
    listener.lines.clear();
    ASSERT_TRUE(unpack(archive)) << detail;
    EXPECT_EQ(listener.lines, std::vector<std::string>{"v1: already unpacked"});
}

TEST_F(UnpackTest, AnotherArchiveReplacesTheWholeFolder)
{
    ASSERT_TRUE(unpack(makeArchive(scratch, "old.tar.xz", {{"stale.txt", "old"}}))) << detail;
    ASSERT_TRUE(unpack(makeArchive(scratch, "new.tar.xz", {{"fresh.txt", "new"}}))) << detail;
    EXPECT_FALSE(fs::exists(destination + "/stale.txt"));
    EXPECT_EQ(testing::readFile(destination + "/fresh.txt"), "new");
}

TEST_F(UnpackTest, AFolderThatWillNotGoIsTriedTenTimesThenRefilled)
{
    // The parent refuses the folder's removal (access denied) but not its emptying.
    fs::permissions(scratch.path(), fs::perms::all);
    const std::string archive = makeArchive(scratch, "new.tar.xz", {{"fresh.txt", "new"}});
    testing::writeFile(destination + "/stale.txt", "old");
    fs::permissions(scratch / "cache", fs::perms::all);
    fs::permissions(destination, fs::perms::all);
    if (::geteuid() == 0)  // tar sets the times of the folder it fills: only its owner may
        ASSERT_EQ(::chown(destination.c_str(), testing::kNobody, testing::kNobody), 0);
    fs::permissions(scratch / "cache/bundle",
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(testing::runUnprivileged([&] {
        return unpack(archive) && !fs::exists(destination + "/stale.txt") &&
               testing::readFile(destination + "/fresh.txt") == "new";
    }));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(180));  // ten tries, 20 ms apart
    EXPECT_LT(elapsed, std::chrono::seconds(10));
    fs::permissions(scratch / "cache/bundle", fs::perms::owner_all);
}

TEST_F(UnpackTest, FailedExtractionLeavesNoMarkerAndIsRedone)
{
    testing::writeFile(scratch / "broken.tar.xz", "this is not an archive");
    EXPECT_FALSE(unpack(scratch / "broken.tar.xz"));
    EXPECT_EQ(detail.rfind("tar exit 2: ", 0), 0u) << detail;
    EXPECT_GT(detail.size(), std::string("tar exit 2: ").size());  // tar's own words
    EXPECT_FALSE(fs::exists(destination + "/.unpacked.sha256"));

    ctx.request.tar = scratch / "no-tar-here";
    EXPECT_FALSE(unpack(scratch / "broken.tar.xz"));
    EXPECT_EQ(detail, "tar exit -1: ");
}

TEST_F(UnpackTest, DestinationThatCannotBeCreatedIsTarsFailure)
{
    const std::string archive = makeArchive(scratch, "a.tar.xz", {{"f", "1"}});
    testing::writeFile(scratch / "cache/bundle", "a file where the folder should be");
    EXPECT_FALSE(unpack(archive));
    EXPECT_EQ(detail.rfind("tar exit 2: ", 0), 0u) << detail;
}

TEST_F(UnpackTest, RequestedTarIsRunByPath)
{
    const std::string archive = makeArchive(scratch, "a.tar.xz", {{"f", "1"}});
    ctx.request.tar = scratch / "my-tar";
    testing::writeScript(ctx.request.tar, "echo \"$@\" >> '" + scratch / "tar-args" + "'\nexec tar \"$@\"\n");
    ASSERT_TRUE(unpack(archive)) << detail;
    EXPECT_EQ(
        testing::readFile(scratch / "tar-args"),
        "-tvf " + archive + "\n--no-same-owner --no-same-permissions -xf " + archive + " -C " + destination + "\n");
}

// A link where the unpack folder should be goes itself; what it points to stays.
TEST_F(UnpackTest, ALinkInPlaceOfTheFolderIsRemovedNotFollowed)
{
    const std::string archive = makeArchive(scratch, "a.tar.xz", {{"f", "1"}});
    testing::writeFile(scratch / "elsewhere/keep.txt", "the player's");
    fs::create_directories(fs::path(destination).parent_path());
    fs::create_directory_symlink(scratch / "elsewhere", destination);
    ASSERT_TRUE(unpack(archive)) << detail;
    EXPECT_FALSE(fs::is_symlink(destination));
    EXPECT_EQ(testing::readFile(destination + "/f"), "1");
    EXPECT_EQ(testing::readFile(scratch / "elsewhere/keep.txt"), "the player's");
    EXPECT_FALSE(fs::exists(scratch / "elsewhere/f"));
}

// Refused before the old folder is touched: its marker and files stay as they were.
TEST_F(UnpackTest, AnArchiveWithAFifoIsRefusedBeforeAnythingIsReplaced)
{
    ASSERT_TRUE(unpack(makeArchive(scratch, "old.tar.xz", {{"old.txt", "old"}}))) << detail;
    const std::string source = scratch / "src-fifo";
    fs::create_directories(source);
    ASSERT_EQ(::mkfifo((source + "/pipe").c_str(), 0644), 0);
    const std::string archive = scratch / "fifo.tar.xz";
    ASSERT_EQ(std::system(("tar -cJf '" + archive + "' -C '" + source + "' .").c_str()), 0);
    EXPECT_FALSE(unpack(archive));
    EXPECT_EQ(detail.rfind("refused fifo in " + archive + ": p", 0), 0u) << detail;
    EXPECT_EQ(testing::readFile(destination + "/old.txt"), "old");
    EXPECT_FALSE(fs::exists(destination + "/pipe"));
}

TEST(FindFolderContaining, DepthFirstInNameOrderWithinTheDepth)
{
    ScratchFolder scratch;
    const std::string root = scratch.path().string();
    testing::writeFile(root + "/b/BUNDLE.json", "");
    testing::writeFile(root + "/a/x/BUNDLE.json", "");
    EXPECT_EQ(findFolderContaining(root, "BUNDLE.json", 3), root + "/a/x");
    testing::writeFile(root + "/BUNDLE.json", "");
    EXPECT_EQ(findFolderContaining(root, "BUNDLE.json", 3), root);

    testing::writeFile(root + "/deep/1/2/3/bin/clang++", "");
    EXPECT_EQ(findFolderContaining(root + "/deep", "bin/clang++", 3), root + "/deep/1/2/3");
    EXPECT_EQ(findFolderContaining(root + "/deep", "bin/clang++", 2), "");
    EXPECT_EQ(findFolderContaining(root + "/absent", "bin/clang++", 3), "");
    EXPECT_EQ(findFolderContaining(root + "/BUNDLE.json", "bin/clang++", 3), "");  // not a folder
}

TEST(FindFolderContaining, UnreadableFoldersCountAsAbsent)
{
    ScratchFolder scratch;
    const std::string root = scratch.path().string();
    fs::permissions(root, fs::perms::all);  // reachable by the unprivileged check
    testing::writeFile(root + "/a/hidden/BUNDLE.json", "");
    testing::writeFile(root + "/b/BUNDLE.json", "");
    fs::permissions(root + "/a", fs::perms::none);
    EXPECT_TRUE(testing::runUnprivileged([&] { return findFolderContaining(root, "BUNDLE.json", 3) == root + "/b"; }));
    fs::permissions(root + "/a", fs::perms::owner_all);
}

}  // namespace
}  // namespace vrek::prepare
