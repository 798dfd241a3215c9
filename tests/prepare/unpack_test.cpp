#include "prepare/unpack.h"

#include "prepare/run_context.h"
#include "prepare/sha256.h"

#include "recording_listener.h"
#include "scratch_folder.h"
#include "small_disk.h"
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
    UnpackTest() : ctx_(PrepareRequest{}, &listener_) { destination_ = scratch_ / "cache/bundle/v1"; }

    bool unpack(const std::string& archive)
    {
        return unpackArchive(ctx_, archive, destination_, sha256File(archive), failure_);
    }

    ScratchFolder scratch_;
    RecordingListener listener_;
    RunContext ctx_;
    std::string destination_;
    Failure failure_;
};

TEST_F(UnpackTest, UnpacksOnceThenTrustsTheMarker)
{
    const std::string archive = makeArchive(scratch_, "a.tar.xz", {{"top/BUNDLE.json", "{}"}, {"top/bin/tool", "x"}});
    ASSERT_TRUE(unpack(archive)) << failure_.detail;
    EXPECT_EQ(testing::readFile(destination_ + "/top/BUNDLE.json"), "{}");
    EXPECT_EQ(testing::readFile(destination_ + "/.unpacked.sha256"), sha256File(archive));
    EXPECT_TRUE(listener_.logged("$ tar -tvf " + archive));
    EXPECT_TRUE(listener_.logged("$ tar --no-same-owner --no-same-permissions -xf " + archive + " -C " + destination_));

    // No tar may run the second time: make any attempt fail loudly.
    ctx_.request.tar = scratch_ / "no-tar-here";
    listener_.lines.clear();
    ASSERT_TRUE(unpack(archive)) << failure_.detail;
    EXPECT_EQ(listener_.lines, std::vector<std::string>{"v1: already unpacked"});
}

TEST_F(UnpackTest, AnotherArchiveReplacesTheWholeFolder)
{
    ASSERT_TRUE(unpack(makeArchive(scratch_, "old.tar.xz", {{"stale.txt", "old"}}))) << failure_.detail;
    ASSERT_TRUE(unpack(makeArchive(scratch_, "new.tar.xz", {{"fresh.txt", "new"}}))) << failure_.detail;
    EXPECT_FALSE(fs::exists(destination_ + "/stale.txt"));
    EXPECT_EQ(testing::readFile(destination_ + "/fresh.txt"), "new");
}

TEST_F(UnpackTest, AFolderThatWillNotGoIsTriedTenTimesThenRefilled)
{
    // The parent refuses the folder's removal (access denied) but not its emptying.
    fs::permissions(scratch_.path(), fs::perms::all);
    const std::string archive = makeArchive(scratch_, "new.tar.xz", {{"fresh.txt", "new"}});
    testing::writeFile(destination_ + "/stale.txt", "old");
    fs::permissions(scratch_ / "cache", fs::perms::all);
    fs::permissions(destination_, fs::perms::all);
    if (::geteuid() == 0) {  // tar sets the times of the folder it fills: only its owner may
        ASSERT_EQ(::chown(destination_.c_str(), testing::kNobody, testing::kNobody), 0);
    }
    fs::permissions(scratch_ / "cache/bundle",
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(testing::runUnprivileged([&] {
        return unpack(archive) && !fs::exists(destination_ + "/stale.txt") &&
               testing::readFile(destination_ + "/fresh.txt") == "new";
    }));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(180));  // ten tries, 20 ms apart
    EXPECT_LT(elapsed, std::chrono::seconds(10));
    fs::permissions(scratch_ / "cache/bundle", fs::perms::owner_all);
}

TEST_F(UnpackTest, FailedExtractionLeavesNoMarkerAndIsRedone)
{
    testing::writeFile(scratch_ / "broken.tar.xz", "this is not an archive");
    EXPECT_FALSE(unpack(scratch_ / "broken.tar.xz"));
    EXPECT_EQ(failure_.detail.rfind("tar exit 2: ", 0), 0u) << failure_.detail;
    EXPECT_GT(failure_.detail.size(), std::string("tar exit 2: ").size());  // tar's own words
    EXPECT_FALSE(fs::exists(destination_ + "/.unpacked.sha256"));

    ctx_.request.tar = scratch_ / "no-tar-here";
    EXPECT_FALSE(unpack(scratch_ / "broken.tar.xz"));
    EXPECT_EQ(failure_.detail, "tar exit -1: ");
}

TEST_F(UnpackTest, DestinationThatCannotBeCreatedIsTarsFailure)
{
    const std::string archive = makeArchive(scratch_, "a.tar.xz", {{"f", "1"}});
    testing::writeFile(scratch_ / "cache/bundle", "a file where the folder should be");
    EXPECT_FALSE(unpack(archive));
    EXPECT_EQ(failure_.detail.rfind("tar exit 2: ", 0), 0u) << failure_.detail;
}

TEST_F(UnpackTest, RequestedTarIsRunByPath)
{
    const std::string archive = makeArchive(scratch_, "a.tar.xz", {{"f", "1"}});
    ctx_.request.tar = scratch_ / "my-tar";
    testing::writeScript(ctx_.request.tar, "echo \"$@\" >> '" + scratch_ / "tar-args" + "'\nexec tar \"$@\"\n");
    ASSERT_TRUE(unpack(archive)) << failure_.detail;
    EXPECT_EQ(
        testing::readFile(scratch_ / "tar-args"),
        "-tvf " + archive + "\n--no-same-owner --no-same-permissions -xf " + archive + " -C " + destination_ + "\n");
}

// A link where the unpack folder should be goes itself; what it points to stays.
TEST_F(UnpackTest, ALinkInPlaceOfTheFolderIsRemovedNotFollowed)
{
    const std::string archive = makeArchive(scratch_, "a.tar.xz", {{"f", "1"}});
    testing::writeFile(scratch_ / "elsewhere/keep.txt", "the player's");
    fs::create_directories(fs::path(destination_).parent_path());
    fs::create_directory_symlink(scratch_ / "elsewhere", destination_);
    ASSERT_TRUE(unpack(archive)) << failure_.detail;
    EXPECT_FALSE(fs::is_symlink(destination_));
    EXPECT_EQ(testing::readFile(destination_ + "/f"), "1");
    EXPECT_EQ(testing::readFile(scratch_ / "elsewhere/keep.txt"), "the player's");
    EXPECT_FALSE(fs::exists(scratch_ / "elsewhere/f"));
}

// Refused before the old folder is touched: its marker and files stay as they were.
TEST_F(UnpackTest, AnArchiveWithAFifoIsRefusedBeforeAnythingIsReplaced)
{
    ASSERT_TRUE(unpack(makeArchive(scratch_, "old.tar.xz", {{"old.txt", "old"}}))) << failure_.detail;
    const std::string source = scratch_ / "src-fifo";
    fs::create_directories(source);
    ASSERT_EQ(::mkfifo((source + "/pipe").c_str(), 0644), 0);
    const std::string archive = scratch_ / "fifo.tar.xz";
    ASSERT_EQ(std::system(("tar -cJf '" + archive + "' -C '" + source + "' .").c_str()), 0);
    EXPECT_FALSE(unpack(archive));
    EXPECT_EQ(failure_.detail.rfind("refused fifo in " + archive + ": p", 0), 0u) << failure_.detail;
    EXPECT_EQ(failure_.kind, FailureKind::Refused);
    EXPECT_EQ(testing::readFile(destination_ + "/old.txt"), "old");
    EXPECT_FALSE(fs::exists(destination_ + "/pipe"));
}

// The free-space check counts what the old tree gives back: on a disk where old and new
// never fit side by side, the new tree still replaces the old one.
TEST_F(UnpackTest, ANewTreeThatFitsOnlyOnceTheOldIsGoneIsUnpacked)
{
    const std::string disk = scratch_ / "disk";
    testing::SmallDisk small(disk, "1m");
    if (!small.mounted())
        GTEST_SKIP() << testing::kCannotMount;
    destination_ = disk + "/v1";
    const std::string old(600 << 10, 'o');
    const std::string fresh(600 << 10, 'n');
    ASSERT_TRUE(unpack(makeArchive(scratch_, "old.tar.xz", {{"data.bin", old}}))) << failure_.detail;
    ASSERT_TRUE(unpack(makeArchive(scratch_, "new.tar.xz", {{"data.bin", fresh}}))) << failure_.detail;
    EXPECT_EQ(testing::readFile(destination_ + "/data.bin"), fresh);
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
