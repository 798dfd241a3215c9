#include "prepare/release_index.h"
#include "prepare/release_listing.h"

#include "prepare/run_context.h"

#include "http_server_process.h"
#include "recording_listener.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vrek::prepare {
namespace {

using testing::HttpServerProcess;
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
    std::string detail;
    EXPECT_TRUE(applyChecksumList(kHashA + " *" + kBundle + "\r\n" + "garbage\n\n" + kHashB + "  " + kCompiler +
                                      "\n" + std::string(64, 'c') + "  unrelated.tar.xz\n" + std::string(64, 'd') +
                                      "  unrelated.tar.xz\n",
                                  choice, detail))
        << detail;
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

// SHA256SUMS completes the index's digests; it never overrules one, and what it lists
// twice (or the index lists twice) names no single file.
TEST_F(ReadReleaseIndexTest, TheChecksumListAgreesWithTheIndexAndNamesEachFileOnce)
{
    const std::string upper(64, 'A');
    const std::string sums = R"({"name":"SHA256SUMS","browser_download_url":"file://)" + scratch_ / "sums.txt" + "\"}";
    const std::string bundleWithHash = asset(kBundle, R"(,"digest":"sha256:)" + kHashA + "\"");
    const std::string compilerWithHash = asset(kCompiler, R"(,"digest":"sha256:)" + kHashB + "\"");
    struct Case {
        const char* what;
        std::string assets;
        std::string list;
        std::string detail;  // empty: accepted
    };
    const Case cases[] = {
        {"the index's digest disagrees", bundleWithHash + "," + asset(kCompiler) + "," + sums,
         std::string(64, 'e') + "  " + kBundle + "\n" + kHashB + "  " + kCompiler + "\n",
         "the index's sha256 of " + kBundle + " disagrees with SHA256SUMS"},
        {"upper-case digests agree", bundleWithHash + "," + asset(kCompiler) + "," + sums,
         upper + "  " + kBundle + "\n" + std::string(64, 'B') + "  " + kCompiler + "\n", ""},
        {"a name listed twice in SHA256SUMS", asset(kBundle) + "," + compilerWithHash + "," + sums,
         kHashA + "  " + kBundle + "\n" + kHashA + " *" + kBundle + "\n", "SHA256SUMS lists " + kBundle + " twice"},
        {"an asset listed twice in the release", bundleWithHash + "," + compilerWithHash + "," + bundleWithHash, "",
         "release v1 lists " + kBundle + " twice"},
        {"SHA256SUMS listed twice in the release", asset(kBundle) + "," + compilerWithHash + "," + sums + "," + sums,
         kHashA + "  " + kBundle + "\n", "release v1 lists SHA256SUMS twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::writeFile(scratch_ / "sums.txt", c.list);
        EXPECT_EQ(run("[" + release("v1", "", c.assets) + "]"), c.detail.empty()) << failure_.detail;
        if (!c.detail.empty()) {
            EXPECT_EQ(failure_.detail, c.detail);
            continue;
        }
        EXPECT_EQ(bundle_.sha256, kHashA);
        EXPECT_EQ(compiler_.sha256, kHashB);
    }
}

// Where a downloaded index may send the pipeline: over the network only, when it came from
// there; a local index may name local files but no other scheme.
TEST_F(ReadReleaseIndexTest, ANetworkIndexNamesOnlyNetworkDownloads)
{
    const std::string secret = scratch_ / "players-secret";
    testing::writeFile(secret, "the player's own file");
    std::filesystem::permissions(secret, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_directories(scratch_ / "served");
    HttpServerProcess server(scratch_ / "served", scratch_.path().string());
    ASSERT_TRUE(server.running());
    auto located = [](const std::string& name, const std::string& url, bool digest) {
        nlohmann::json asset = {{"name", name}, {"browser_download_url", url}, {"size", 10}};
        if (digest)
            asset["digest"] = "sha256:" + kHashA;
        return asset;
    };
    struct Case {
        std::string url;
        bool networkIndex;
        const char* allowed;
    };
    const Case cases[] = {
        {secret, true, "an http or https"},
        {"file://" + secret, true, "an http or https"},
        {"file://localhost" + secret, true, "an http or https"},
        {"ftp://127.0.0.1/x", true, "an http or https"},
        {"ftp://127.0.0.1/x", false, "an http, https or file"},
    };
    for (const Case& c : cases) {
        for (const char* role : {"bundle", "compiler", "SHA256SUMS", "SHA256SUMS.minisig"}) {
            SCOPED_TRACE(c.url + " as " + role + (c.networkIndex ? " from the network" : " from a file"));
            const std::string r = role;
            const std::string https = "https://127.0.0.1:1/";
            nlohmann::json assets = {
                located(kBundle, r == "bundle" ? c.url : https + kBundle, r != "SHA256SUMS"),
                located(kCompiler, r == "compiler" ? c.url : https + kCompiler, true),
                located("SHA256SUMS", r == "SHA256SUMS" ? c.url : https + "SHA256SUMS", false),
                located("SHA256SUMS.minisig", r == "SHA256SUMS.minisig" ? c.url : https + "sig", false)};
            const nlohmann::json index = {{{"tag_name", "v1"}, {"assets", assets}}};
            testing::writeFile(scratch_ / "served/index.json", index.dump());
            std::filesystem::remove_all(ctx_.downloadsDir());
            ctx_.request.index_url = c.networkIndex ? server.url("index.json") : scratch_ / "served/index.json";
            EXPECT_FALSE(readReleaseIndex(ctx_, bundle_, compiler_, failure_));
            const std::string name = r == "bundle" ? kBundle : r == "compiler" ? kCompiler : r;
            EXPECT_EQ(failure_.detail, "release v1: " + name + " is not at " + c.allowed + " URL (" + c.url + ")");
            std::size_t files = 0;
            for (const auto& entry : std::filesystem::directory_iterator(ctx_.downloadsDir()))
                files += entry.path().filename() != "releases.json";
            EXPECT_EQ(files, 0u);
        }
    }
}

// A tag that would drive a terminal never reaches the log or a detail.
TEST_F(ReadReleaseIndexTest, ATagWithControlCharactersIsRefusedUnlogged)
{
    const nlohmann::json index = nlohmann::json::array({{{"tag_name", "v1\x1b]0;owned\x07\x1b[2J"}}});
    EXPECT_FALSE(run(index.dump()));
    EXPECT_EQ(failure_.detail, "release tag holds a control character");
    EXPECT_EQ(ctx_.result.release_tag, "");
    for (const std::string& line : listener_.lines)
        EXPECT_EQ(line.find("owned"), std::string::npos) << line;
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
