#include "prepare/release_index.h"
#include "prepare/release_listing.h"

#include "prepare/run_context.h"

#include "recording_listener.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vrek::prepare {
namespace {

using testing::RecordingListener;
using testing::ScratchFolder;

const std::string kPlatform = "linux-x86_64";
const std::string kBundle = "engine-bundle-linux-x86_64.tar.xz";
const std::string kCompiler = "compiler-linux-x86_64.tar.xz";
const std::string kHashA(64, 'a');
const std::string kHashB(64, 'b');

std::string asset(const std::string& name, const std::string& extra = {})
{
    return R"({"name":")" + name + R"(","browser_download_url":"https://dl/)" + name + R"(","size":10)" + extra + "}";
}

std::string release(const std::string& tag, const std::string& flags, const std::string& assets)
{
    return R"({"tag_name":")" + tag + "\"" + flags + R"(,"assets":[)" + assets + "]}";
}

IndexChoice choose(const std::string& text, const std::string& tag, bool expectOk, std::string* detailOut = nullptr)
{
    IndexChoice choice;
    Failure failure;
    EXPECT_EQ(chooseRelease(text, tag, kPlatform, choice, failure.detail), expectOk) << failure.detail;
    if (detailOut)
        *detailOut = failure.detail;
    return choice;
}

TEST(ChooseRelease, SkipsDraftsAndPreReleasesUnlessTheTagAsks)
{
    const std::string index = "[" + release("v4", R"(,"draft":true)", asset(kBundle)) + "," +
                              release("v3", R"(,"prerelease":true)", asset(kBundle)) + "," +
                              release("v2", "", asset(kBundle)) + "," + release("v1", "", asset(kBundle)) + "]";
    EXPECT_EQ(choose(index, "", true).tag, "v2");
    EXPECT_EQ(choose(index, "v3", true).tag, "v3");
    EXPECT_EQ(choose(index, "v1", true).tag, "v1");
    Failure failure;
    choose(index, "v4", false, &failure.detail);  // a draft is never chosen, even by tag
    EXPECT_EQ(failure.detail, "release v4 not in the index");
    choose("[" + release("v9", R"(,"prerelease":true)", "") + "]", "", false, &failure.detail);
    EXPECT_EQ(failure.detail, "no release in the index");
}

TEST(ChooseRelease, ReadsAssetsUrlsSizesAndDigests)
{
    const std::string assets = R"({"name":")" + kBundle +
                               R"(","url":"https://api/assets/1","size":1234,"digest":"sha256:)" + kHashA + R"("},)" +
                               asset(kCompiler, R"(,"digest":"sha512:abcd")") + "," + asset("SHA256SUMS") + "," +
                               asset("other.zip");
    const IndexChoice choice = choose(release("v1", "", assets), "", true);  // one object
    EXPECT_EQ(choice.bundle.url, "https://api/assets/1");                    // no browser_download_url
    EXPECT_EQ(choice.bundle.size, 1234u);
    EXPECT_EQ(choice.bundle.sha256, kHashA);
    EXPECT_EQ(choice.compiler.url, "https://dl/" + kCompiler);
    EXPECT_EQ(choice.compiler.sha256, "");  // another algorithm is ignored
    EXPECT_EQ(choice.sums_url, "https://dl/SHA256SUMS");
}

TEST(ChooseRelease, WrongJsonTypesAreDetailsNeverExceptions)
{
    struct Case {
        std::string text;
        bool ok;
        std::string detailStart;
    };
    const std::vector<Case> cases = {
        {"", false, "release index is not JSON: "},
        {"[1,2", false, "release index is not JSON: "},
        {"// comment\n[]", false, "release index is not JSON: "},
        {"42", false, "no release in the index"},
        {"\"text\"", false, "no release in the index"},
        {"null", false, "no release in the index"},
        {"[1, \"x\", null, []]", false, "no release in the index"},
        {R"([{"tag_name":5,"draft":"yes","prerelease":1,"assets":"many"}])", true, ""},
        {R"([{"tag_name":"v1","assets":[1,"x",{"name":7},{"name":")" + kBundle +
             R"(","browser_download_url":[],"url":{},"size":-3,"digest":false}]}])",
         true, ""},
        {R"([{"tag_name":"v1","assets":[{"name":")" + kBundle + R"(","size":1.5e300,"digest":["sha256:x"]}]}])", true,
         ""},
    };
    for (const Case& c : cases) {
        IndexChoice choice;
        Failure failure;
        bool ok = false;
        EXPECT_NO_THROW(ok = chooseRelease(c.text, "", kPlatform, choice, failure.detail)) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(failure.detail.rfind(c.detailStart, 0), 0u) << c.text << " -> " << failure.detail;
        if (ok) {
            EXPECT_EQ(choice.bundle.url, "");
            EXPECT_EQ(choice.bundle.size, 0u);
            EXPECT_EQ(choice.bundle.sha256, "");
        }
    }
}

TEST(ApplyChecksumList, MatchesNamesWithOrWithoutTheBinaryStar)
{
    IndexChoice choice;
    choice.bundle.name = kBundle;
    choice.compiler.name = kCompiler;
    applyChecksumList(kHashA + " *" + kBundle + "\r\n" + "garbage\n\n" + kHashB + "  " + kCompiler + "\n" +
                          std::string(64, 'c') + "  unrelated.tar.xz\n",
                      choice);
    EXPECT_EQ(choice.bundle.sha256, kHashA);
    EXPECT_EQ(choice.compiler.sha256, kHashB);
}

// The one reader of listings, also behind the self-updater: hostile rows never throw, and
// what is kept of them is what both callers may rely on.
TEST(ReadReleaseListing, KeepsOnlyWhatIsWellFormed)
{
    const std::string text = R"([7, "x", null,
        {"tag_name": "v2", "draft": 1, "prerelease": "yes", "assets": [
            [], {"name": "a", "size": 1e3, "digest": "sha256:ab"},
            {"name": "b", "size": 18446744073709551616.0, "url": "https://api/b"},
            {"name": "c", "size": -1}, {"name": "d", "size": 2.5}, {"name": ["e"], "size": "9"}]},
        {"tag_name": {"v": 1}, "draft": true, "assets": {"name": "f"}}])";
    std::vector<ListedRelease> releases;
    Failure failure;
    ASSERT_TRUE(readReleaseListing(text, releases, failure.detail)) << failure.detail;
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_EQ(releases[0].tag, "v2");
    EXPECT_FALSE(releases[0].draft);
    EXPECT_FALSE(releases[0].prerelease);
    ASSERT_EQ(releases[0].assets.size(), 5u);
    EXPECT_EQ(releases[0].assets[0].size, 1000u);
    EXPECT_EQ(releases[0].assets[0].sha256, "ab");
    EXPECT_EQ(releases[0].assets[1].size, 0u);  // 2^64 bytes
    EXPECT_EQ(releases[0].assets[1].api_url, "https://api/b");
    EXPECT_EQ(releases[0].assets[1].download_url, "");
    EXPECT_EQ(releases[0].assets[2].size, 0u);
    EXPECT_EQ(releases[0].assets[3].size, 0u);
    EXPECT_EQ(releases[0].assets[4].name, "");
    EXPECT_EQ(releases[0].assets[4].size, 0u);
    EXPECT_EQ(releases[1].tag, "");
    EXPECT_TRUE(releases[1].draft);
    EXPECT_TRUE(releases[1].assets.empty());

    EXPECT_FALSE(readReleaseListing("[{\"tag_name\": \"v\xff\"}]", releases, failure.detail));  // not UTF-8
    EXPECT_TRUE(releases.empty());
}

TEST(ReadChecksumList, EveryLineWithAWordNamedOrNot)
{
    const std::vector<ChecksumLine> lines = readChecksumList(" \n\tABC *file.zip\r\ndef\n\n0a  two  words \n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].sha256, "ABC");
    EXPECT_EQ(lines[0].name, "file.zip");
    EXPECT_EQ(lines[1].sha256, "def");
    EXPECT_EQ(lines[1].name, "");
    EXPECT_EQ(lines[2].name, "two  words");
}

// The index phase against index files on disk.
class ReadReleaseIndexTest : public ::testing::Test {
protected:
    ReadReleaseIndexTest() : ctx_(PrepareRequest{}, &listener_)
    {
        ctx_.request.folder = scratch_ / "game";
        ctx_.request.index_url = scratch_ / "index.json";
        ctx_.result.platform = kPlatform;
    }
    bool run(const std::string& index)
    {
        testing::writeFile(ctx_.request.index_url, index);
        return readReleaseIndex(ctx_, bundle_, compiler_, failure_);
    }

    ScratchFolder scratch_;
    RecordingListener listener_;
    RunContext ctx_;
    ReleaseAsset bundle_, compiler_;
    Failure failure_;
};

TEST_F(ReadReleaseIndexTest, ChoosesAndLogsBothArchives)
{
    ASSERT_TRUE(run("[" +
                    release("v2", "",
                            asset(kBundle, R"(,"digest":"sha256:)" + kHashA + "\"") + "," +
                                asset(kCompiler, R"(,"digest":"sha256:)" + kHashB + "\"")) +
                    "]"))
        << failure_.detail;
    EXPECT_EQ(ctx_.result.release_tag, "v2");
    EXPECT_EQ(bundle_.sha256, kHashA);
    EXPECT_EQ(compiler_.sha256, kHashB);
    EXPECT_TRUE(listener_.logged("release v2: " + kBundle + " (10 B) " + kCompiler + " (10 B)"));
    EXPECT_TRUE(std::filesystem::exists(ctx_.downloadsDir() + "/releases.json"));
}

TEST_F(ReadReleaseIndexTest, TheIndexIsFetchedAnewEveryRun)
{
    ctx_.request.compiler_dir = scratch_ / "toolchain";
    const std::string bundleWithHash = asset(kBundle, R"(,"digest":"sha256:)" + kHashA + "\"");
    ASSERT_TRUE(run("[" + release("v1", "", bundleWithHash) + "]")) << failure_.detail;
    ASSERT_TRUE(run("[" + release("v2", "", bundleWithHash) + "]")) << failure_.detail;
    EXPECT_EQ(ctx_.result.release_tag, "v2");
}

TEST_F(ReadReleaseIndexTest, MissingHashesComeFromTheChecksumList)
{
    testing::writeFile(scratch_ / "sums.txt", kHashA + " *" + kBundle + "\n" + kHashB + " " + kCompiler + "\n");
    const std::string sums = R"({"name":"SHA256SUMS","browser_download_url":"file://)" + scratch_ / "sums.txt" + "\"}";
    ASSERT_TRUE(run("[" + release("v3", "", asset(kBundle) + "," + asset(kCompiler) + "," + sums) + "]"))
        << failure_.detail;
    EXPECT_EQ(bundle_.sha256, kHashA);
    EXPECT_EQ(compiler_.sha256, kHashB);
    EXPECT_TRUE(std::filesystem::exists(ctx_.downloadsDir() + "/SHA256SUMS-v3"));
}

TEST_F(ReadReleaseIndexTest, LocalCompilerNeedsNoCompilerAsset)
{
    ctx_.request.compiler_dir = scratch_ / "toolchain";
    ASSERT_TRUE(run("[" + release("v1", "", asset(kBundle, R"(,"digest":"sha256:)" + kHashA + "\"")) + "]"))
        << failure_.detail;
    EXPECT_TRUE(compiler_.url.empty());
    EXPECT_TRUE(listener_.logged("release v1: " + kBundle + " (10 B) compiler: local override"));
}

TEST_F(ReadReleaseIndexTest, FailureDetails)
{
    const std::string bundleWithHash = asset(kBundle, R"(,"digest":"sha256:)" + kHashA + "\"");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"tag_name":"v1"})", "release v1 has no " + kBundle},
        {"[" + release("v1", "", bundleWithHash) + "]", "release v1 has no " + kCompiler},
        {"[" + release("v1", "", asset(kBundle) + "," + asset(kCompiler)) + "]",
         "no sha256 for " + kBundle + " (asset digest or SHA256SUMS)"},
        {"[" + release("v1", "", bundleWithHash + "," + asset(kCompiler)) + "]", "no sha256 for " + kCompiler},
        {"[" +
             release("v1", "",
                     asset(kBundle) + "," + asset(kCompiler) + R"(,{"name":"SHA256SUMS","url":"/nowhere/sums"})") +
             "]",
         "no sha256 for " + kBundle + " (asset digest or SHA256SUMS)"},
    };
    for (const auto& [index, expected] : cases) {
        EXPECT_FALSE(run(index)) << index;
        EXPECT_EQ(failure_.detail, expected) << index;
    }
    for (const std::string tag : {"../../outside", "a/b", "..", "a\\b", "C:evil"}) {
        nlohmann::json index = nlohmann::json::array({{{"tag_name", tag}}});
        ctx_.result.release_tag.clear();
        EXPECT_FALSE(run(index.dump())) << tag;
        EXPECT_EQ(failure_.detail, "release tag " + tag + " is not a plain name");
        EXPECT_EQ(ctx_.result.release_tag, "");
    }

    ctx_.request.index_url = scratch_ / "absent.json";
    EXPECT_FALSE(readReleaseIndex(ctx_, bundle_, compiler_, failure_));
    EXPECT_EQ(failure_.detail, "no such file: " + ctx_.request.index_url);
}

}  // namespace
}  // namespace vrek::prepare
