// The file-system guards: path containment, the tree check, the checked tree copy and the
// whole-file writer.
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "prepare/path_bounds.h"
#include "prepare/platform_files.h"
#include "prepare/tree_check.h"
#include "prepare/tree_copy.h"
#include "tests/prepare/scratch_folder.h"
#include "tests/prepare/small_disk.h"

namespace vrek::prepare {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

TEST(PathBounds, InsideMeansBelowTheFolderAfterDotsAndLinks)
{
    ScratchFolder scratch;
    const std::string F = scratch / "game";
    fs::create_directories(F + "/cache");
    fs::create_directory_symlink(scratch.path(), F + "/up");
    fs::create_directory_symlink(F + "/cache", F + "/in");
    fs::create_symlink(F + "/loop", F + "/loop");
    struct Case {
        std::string path;
        bool inside;
    };
    const Case cases[] = {
        {F + "/cache/x.o", true},
        {F + "/not/yet/made/x.o", true},
        {F + "/in/x.o", true},
        {F + "/cache/../korvane", true},
        {F, false},
        {F + "/", false},
        {F + "/cache/../../game-other/x", false},
        {F + "/not/yet/../../../x", false},
        {F + "/up/x", false},
        {F + "/up/game/x", true},  // the link leads back in
        {F + "-sibling/x", false},
        {"/etc/passwd", false},
        {"relative.o", false},
        {"", false},
        {F + "/loop/x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolvesInside(F, c.path), c.inside) << c.path;
}

TEST(PathBounds, ControlCharacters)
{
    EXPECT_FALSE(holdsControlCharacter("v1.2 ~/Games/Korvane \xc3\xa9"));
    for (const char* text : {"a\nb", "a\rb", "\t", "a\x1b[0m", "a\x7f"})
        EXPECT_TRUE(holdsControlCharacter(text)) << text;
    EXPECT_TRUE(holdsControlCharacter(std::string("a\0b", 3)));
}

class TreeTest : public ::testing::Test {
protected:
    TreeTest()
    {
        writeFile(from_ + "/a/file.txt", "content");
        ::chmod((from_ + "/a/file.txt").c_str(), 0750);
        fs::create_symlink("a/file.txt", from_ + "/inside");
        fs::create_symlink("../tree/a", from_ + "/a/back-in");
    }
    ScratchFolder scratch_;
    const std::string from_ = scratch_ / "tree";
    const std::string to_ = scratch_ / "copy";
    std::string detail_;
    Failure failure_;
};

TEST_F(TreeTest, AcceptsFilesFoldersAndLinksThatStayInside)
{
    EXPECT_TRUE(checkUnpackedTree(from_, detail_)) << detail_;
    ASSERT_TRUE(copyTree(from_, to_, failure_)) << failure_.detail;
    EXPECT_EQ(readFile(to_ + "/a/file.txt"), "content");
    EXPECT_EQ(fs::status(to_ + "/a/file.txt").permissions() & fs::perms::mask, fs::perms(0750));
    EXPECT_EQ(fs::read_symlink(to_ + "/inside"), "a/file.txt");
    EXPECT_TRUE(fs::is_symlink(to_ + "/a/back-in"));
}

TEST_F(TreeTest, RefusesWhatDoesNotBelongAndNamesIt)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* detail;
    };
    const Case cases[] = {
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "refused fifo: "},
        {"out", [&](const std::string& p) { fs::create_symlink(scratch_.path(), p); },
         "refused link out of the tree: "},
        {"dotdot", [](const std::string& p) { fs::create_symlink("../../elsewhere", p); },
         "refused link out of the tree: "},
        {"suid",
         [](const std::string& p) {
             writeFile(p, "x");
             ::chmod(p.c_str(), 04755);
         },
         "refused set-user-id file: "},
        {"sgid",
         [](const std::string& p) {
             writeFile(p, "x");
             ::chmod(p.c_str(), 02755);
         },
         "refused set-group-id file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = from_ + "/a/" + c.name;
        c.make(path);
        EXPECT_FALSE(checkUnpackedTree(from_, detail_));
        EXPECT_EQ(detail_.rfind(std::string(c.detail) + path, 0), 0u) << detail_;
        fs::remove_all(to_);
        EXPECT_FALSE(copyTree(from_, to_, failure_));
        EXPECT_EQ(failure_.detail.rfind(std::string(c.detail) + path, 0), 0u) << failure_.detail;
        EXPECT_EQ(failure_.kind, FailureKind::Refused);
        fs::remove(path);
    }
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod((from_ + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        EXPECT_FALSE(checkUnpackedTree(from_, detail_));
        EXPECT_EQ(detail_, "refused device: " + from_ + "/null");
    }
}

// Each link's text stays inside (q/../../x reads as d/x), but q itself climbs: through it,
// p leads beside the tree. Whether the place it leads to exists or not.
TEST_F(TreeTest, ALinkInsideByItsTextButOutsideThroughAnotherLinkIsRefused)
{
    for (const bool targetExists : {false, true}) {
        SCOPED_TRACE(targetExists ? "the target exists" : "the target is missing");
        fs::create_directories(from_ + "/d/e");
        fs::create_symlink("..", from_ + "/d/e/q");
        fs::create_symlink("q/../../x", from_ + "/d/e/p");
        if (targetExists)
            writeFile(scratch_ / "x", "outside");
        EXPECT_FALSE(checkUnpackedTree(from_, detail_));
        EXPECT_EQ(detail_, "refused link out of the tree: " + from_ + "/d/e/p -> q/../../x");
        fs::remove_all(to_);
        EXPECT_FALSE(copyTree(from_, to_, failure_));
        EXPECT_EQ(failure_.detail, "refused link out of the tree: " + from_ + "/d/e/p -> q/../../x");
        fs::remove_all(from_ + "/d");
    }
}

TEST_F(TreeTest, SparseFilesStaySparse)
{
    const std::string sparse = from_ + "/a/sparse.bin";
    {
        writeFile(sparse, "");
        ASSERT_EQ(::truncate(sparse.c_str(), 16 << 20), 0);
        std::FILE* file = std::fopen(sparse.c_str(), "r+b");
        std::fseek(file, 8 << 20, SEEK_SET);
        std::fputs("data in the middle", file);
        std::fclose(file);
    }
    struct stat source {};
    ASSERT_EQ(::stat(sparse.c_str(), &source), 0);
    if (source.st_blocks * 512 > (1 << 20))
        GTEST_SKIP() << "this file system does not keep sparse files";
    ASSERT_TRUE(copyTree(from_, to_, failure_)) << failure_.detail;
    struct stat copy {};
    ASSERT_EQ(::stat((to_ + "/a/sparse.bin").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_size, 16 << 20);
    EXPECT_LE(copy.st_blocks * 512, 1 << 20);
    EXPECT_EQ(readFile(to_ + "/a/sparse.bin"), readFile(sparse));
}

TEST(ReplaceFileWhole, ReplacesOrLeavesTheOldFileExactlyAsItWas)
{
    ScratchFolder scratch;
    const std::string path = scratch / "korvane.ini";
    writeFile(path, "old\n");
    ::chmod(path.c_str(), 0640);  // not 0600: that is the mode every temporary file starts with
    std::string detail;
    ASSERT_TRUE(replaceFileWhole(path, "new\n", detail)) << detail;
    EXPECT_EQ(readFile(path), "new\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask, fs::perms(0640));

    EXPECT_FALSE(replaceFileWhole(scratch / "missing/korvane.ini", "x", detail));
    EXPECT_EQ(detail, "No such file or directory");

    testing::SmallDisk disk(scratch / "disk", "64k");
    if (!disk.mounted())
        GTEST_SKIP() << testing::kCannotMount;
    const std::string full = scratch / "disk/korvane.ini";
    writeFile(full, "old settings\n");
    EXPECT_FALSE(replaceFileWhole(full, std::string(1 << 20, 'x'), detail));
    EXPECT_EQ(detail, "No space left on device");
    EXPECT_EQ(readFile(full), "old settings\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch / "disk"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace vrek::prepare
