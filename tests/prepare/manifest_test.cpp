/*
 * Checks how a sha256 manifest is read and how generated files are compared with it. parseManifest
 * is tried on text alone, while the fixture writes two small sources and a manifest and calls
 * checkManifest. That call either logs the number of matching rows or returns false with the
 * reason in detail_.
 */
#include <gtest/gtest.h>

#include "prepare/manifest.h"
#include "prepare/run_context.h"
#include "prepare/sha256.h"
#include "tests/prepare/recording_listener.h"
#include "tests/prepare/scratch_folder.h"

namespace vrek::prepare {
namespace {

using testing::ScratchFolder;
using testing::writeFile;

TEST(ParseManifest, KeepsOnlyWellFormedRows)
{
    const std::string hash(64, 'a');
    // Seven lines go in and three rows come out: the comment, the blank line, the 63-digit hash
    // and the hash without a path are dropped. Two spaces, a space with a star, and a tab all
    // separate, and a carriage return is cut off.
    const std::string text = "# comment\n\n" + hash + "  ee/a.cpp\n" + hash + " *ee/b.cpp\r\n" + std::string(63, 'b') +
                             "  short.cpp\n" + hash + "\n" + hash + "\tee/with space.cpp\n";
    const std::vector<ManifestRow> rows = parseManifest(text);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].path, "ee/a.cpp");
    EXPECT_EQ(rows[1].path, "ee/b.cpp");
    EXPECT_EQ(rows[2].path, "ee/with space.cpp");
}

class CheckManifest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(folder_ / "root/ee/a.cpp", "int a;\n");
        writeFile(folder_ / "root/ee/b.cpp", "int b;\n");
    }
    bool check(const std::string& manifest)
    {
        writeFile(folder_ / "manifest.sha256", manifest);
        return checkManifest(ctx_, folder_ / "manifest.sha256", folder_ / "root", detail_);
    }

    ScratchFolder folder_;
    testing::RecordingListener listener_;
    // The context takes the listener's address, so listener_ is declared before it.
    RunContext ctx_{PrepareRequest{}, &listener_};
    std::string detail_;
    const std::string hash_a_ = sha256Hex("int a;\n");
    const std::string hash_b_ = sha256Hex("int b;\n");
};

TEST_F(CheckManifest, MatchingRowsAreLogged)
{
    ASSERT_TRUE(check(hash_a_ + "  ee/a.cpp\n" + hash_b_ + " *ee/b.cpp\n")) << detail_;
    EXPECT_TRUE(listener_.logged("manifest.sha256: 2 rows match (" + (folder_ / "root") + ")"));
}

TEST_F(CheckManifest, FirstDifferenceFails)
{
    EXPECT_FALSE(check(hash_a_ + "  ee/a.cpp\n" + hash_a_ + "  ee/b.cpp\n"));
    EXPECT_EQ(detail_, "ee/b.cpp: generated sha256 " + hash_b_ + " != pinned " + hash_a_);
}

TEST_F(CheckManifest, UpperCaseHashNeverMatches)
{
    std::string upper = hash_a_;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The row itself parses, since the failure is a hash mismatch and not "has no rows".
    EXPECT_FALSE(check(upper + "  ee/a.cpp\n"));
    EXPECT_NE(detail_.find("generated sha256"), std::string::npos);
}

TEST_F(CheckManifest, MissingFileHashesAsEmpty)
{
    EXPECT_FALSE(check(hash_a_ + "  ee/gone.cpp\n"));
    // The two spaces before != enclose the empty hash.
    EXPECT_EQ(detail_, "ee/gone.cpp: generated sha256  != pinned " + hash_a_);
}

TEST_F(CheckManifest, NoRowsOrNoFileFails)
{
    // A manifest without one usable row must fail, not pass with zero matches.
    EXPECT_FALSE(check("# only a comment\n" + std::string(63, 'c') + "  ee/a.cpp\n"));
    EXPECT_EQ(detail_, (folder_ / "manifest.sha256") + " has no rows");
    EXPECT_FALSE(checkManifest(ctx_, folder_ / "absent.sha256", folder_ / "root", detail_));
    EXPECT_EQ(detail_, "cannot read " + (folder_ / "absent.sha256"));
}

}  // namespace
}  // namespace vrek::prepare
