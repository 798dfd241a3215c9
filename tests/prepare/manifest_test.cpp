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
        writeFile(folder / "root/ee/a.cpp", "int a;\n");
        writeFile(folder / "root/ee/b.cpp", "int b;\n");
    }
    bool check(const std::string& manifest)
    {
        writeFile(folder / "manifest.sha256", manifest);
        return checkManifest(ctx, folder / "manifest.sha256", folder / "root", detail);
    }

    ScratchFolder folder;
    testing::RecordingListener listener;
    RunContext ctx{PrepareRequest{}, &listener};
    std::string detail;
    const std::string hashA = sha256Hex("int a;\n");
    const std::string hashB = sha256Hex("int b;\n");
};

TEST_F(CheckManifest, MatchingRowsAreLogged)
{
    ASSERT_TRUE(check(hashA + "  ee/a.cpp\n" + hashB + " *ee/b.cpp\n")) << detail;
    EXPECT_TRUE(listener.logged("manifest.sha256: 2 rows match (" + (folder / "root") + ")"));
}

TEST_F(CheckManifest, FirstDifferenceFails)
{
    EXPECT_FALSE(check(hashA + "  ee/a.cpp\n" + hashA + "  ee/b.cpp\n"));
    EXPECT_EQ(detail, "ee/b.cpp: generated sha256 " + hashB + " != pinned " + hashA);
}

TEST_F(CheckManifest, UpperCaseHashNeverMatches)
{
    std::string upper = hashA;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_FALSE(check(upper + "  ee/a.cpp\n"));
    EXPECT_NE(detail.find("generated sha256"), std::string::npos);
}

TEST_F(CheckManifest, MissingFileHashesAsEmpty)
{
    EXPECT_FALSE(check(hashA + "  ee/gone.cpp\n"));
    EXPECT_EQ(detail, "ee/gone.cpp: generated sha256  != pinned " + hashA);
}

TEST_F(CheckManifest, NoRowsOrNoFileFails)
{
    EXPECT_FALSE(check("# only a comment\n" + std::string(63, 'c') + "  ee/a.cpp\n"));
    EXPECT_EQ(detail, (folder / "manifest.sha256") + " has no rows");
    EXPECT_FALSE(checkManifest(ctx, folder / "absent.sha256", folder / "root", detail));
    EXPECT_EQ(detail, "cannot read " + (folder / "absent.sha256"));
}

}  // namespace
}  // namespace vrek::prepare
