// The disc image the game gets: the player's own when the engine reads its container, else
// a plain ISO copy in the game folder, checked by its boot file, made once; a full disk, a
// stop or a copy that does not verify leave nothing behind.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "prepare/disc_copy.h"
#include "prepare/prepare_pipeline.h"
#include "prepare/run_context.h"
#include "prepare/sha256.h"
#include "tests/discimage/image_makers.h"
#include "tests/prepare/recording_listener.h"
#include "tests/prepare/scratch_folder.h"
#include "tests/prepare/small_disk.h"

namespace vrek::prepare {
namespace {

namespace fs = std::filesystem;
using discimage::testing::RawMode;
using discimage::testing::rawTrack;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

// A fixed seed gives the same bytes on each run. Random content has no long runs of zeros, so the
// sparse part of the copied image comes from the file of zeros and not from these.
std::string noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

// Stops the run at the copy's first progress report.
class StoppingListener : public testing::RecordingListener {
public:
    // Stays null until a test sets it, because the flag belongs to a context that is itself built
    // with a pointer to this listener.
    std::atomic<bool>* cancelled = nullptr;
    void progress(double fraction, double eta, const std::string& text) override
    {
        RecordingListener::progress(fraction, eta, text);
        if (text == "Copying your disc" && cancelled)
            *cancelled = true;
    }
};

// The source image is made once for the suite and only read by the tests. What a test writes goes
// to its own scratch_, so copies from one test are not found by another.
class DiscCopy : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new ScratchFolder;
        const std::string tree = *folder_ / "tree";
        boot_ = noise(300 * 1024, 1);
        writeFile(tree + "/BOOT.ELF", boot_);
        writeFile(tree + "/DATA.BIN", noise(900 * 1024, 2));
        // Zeros the copy leaves as a hole.
        writeFile(tree + "/ZERO.BIN", std::string(4u << 20, '\0'));
        const std::string command =
            "xorriso -as mkisofs -quiet -V COPY -o '" + (*folder_ / "disc.iso") + "' '" + tree + "' 2>&1";
        // If xorriso is missing or fails, the result is remembered here and SetUp stops each test
        // with a failure before its body runs.
        made_ = std::system(command.c_str()) == 0;
        iso_ = readFile(*folder_ / "disc.iso");
        // The raw track wraps the same ISO bytes in 2352-byte sectors, so a correct copy must give
        // back iso_ byte for byte.
        writeFile(*folder_ / "sheet/disc.bin", rawTrack(iso_, RawMode::Mode2_2352));
        writeFile(*folder_ / "sheet/disc.cue", "FILE \"disc.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n"
                                               "    INDEX 01 00:00:00\r\n");
    }
    static void TearDownTestSuite() { delete folder_; }
    void SetUp() override { ASSERT_TRUE(made_); }

    static std::string sheet() { return *folder_ / "sheet/disc.cue"; }
    static std::string bootSha() { return sha256Hex(boot_); }

    // By default only ".iso" is listed as readable, so a request for the cue sheet needs a copy.
    // The boot file is spelled in lower case while the tree holds BOOT.ELF, so the lookup has to
    // ignore case.
    PrepareRequest request(const std::string& image, std::vector<std::string> extensions = {".iso"}) const
    {
        PrepareRequest r;
        r.iso = image;
        r.folder = scratch_ / "game";
        r.disc_extensions = std::move(extensions);
        r.boot_file = "boot.elf";  // as the description may spell it
        r.boot_sha256 = bootSha();
        return r;
    }

    bool give(RunContext& ctx, std::string& image, Failure& failure) { return gameDiscImage(ctx, image, failure); }

    // The name depends on the game folder and the boot file's digest, which is how a later run
    // finds the copy again.
    std::string copyPath() const { return discCopyPath(scratch_ / "game", bootSha()); }

    static ScratchFolder* folder_;
    static bool made_;
    static std::string boot_;
    static std::string iso_;
    ScratchFolder scratch_;
    testing::RecordingListener listener_;
};

ScratchFolder* DiscCopy::folder_ = nullptr;
bool DiscCopy::made_ = false;
std::string DiscCopy::boot_;
std::string DiscCopy::iso_;

TEST_F(DiscCopy, AContainerTheEngineDoesNotReadBecomesAPlainIsoMadeOnce)
{
    RunContext ctx(request(sheet()), &listener_);
    std::string image;
    Failure failure;
    ASSERT_TRUE(give(ctx, image, failure)) << failure.detail;
    EXPECT_EQ(image, copyPath());
    EXPECT_EQ(fs::path(image).parent_path(), fs::path(scratch_ / "game/cache/disc"));
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of binary data, as
    // EXPECT_EQ would.
    EXPECT_TRUE(readFile(image) == iso_);
    struct stat info {};
    ASSERT_EQ(::stat(image.c_str(), &info), 0);
    // st_blocks counts units of 512 bytes that are really allocated. The file of zeros takes 4
    // MiB; asking for a saving of 3 MiB leaves room for blocks the file system allocates at the
    // edges.
    EXPECT_LT(std::uint64_t(info.st_blocks) * 512, iso_.size() - (3u << 20)) << "the zeros were written";
    EXPECT_FALSE(fs::exists(image + ".part"));
    EXPECT_FALSE(listener_.progressCalls.empty());
    EXPECT_EQ(listener_.progressCalls.back().text, "Copying your disc");

    // An unchanged modification time shows that the second run did not write the file again.
    const auto made = fs::last_write_time(image);
    testing::RecordingListener again;
    RunContext second(request(sheet()), &again);
    ASSERT_TRUE(give(second, image, failure)) << failure.detail;
    EXPECT_EQ(fs::last_write_time(image), made);
    EXPECT_TRUE(again.logged("is there already"));

    // A copy that no longer holds the boot file is made again.
    writeFile(image, iso_.substr(0, 40 * 2048));
    // The file was cut to 40 sectors of 2048 bytes, 81920 in all, which is too short for the
    // 307200 bytes of the boot file. Being present at the right path is therefore not enough for
    // reuse.
    RunContext third(request(sheet()), &listener_);
    ASSERT_TRUE(give(third, image, failure)) << failure.detail;
    EXPECT_TRUE(readFile(image) == iso_);
}

TEST_F(DiscCopy, AContainerTheEngineReadsIsPassedOnUnchanged)
{
    // ".CUE" has to match disc.cue, so extensions are compared without regard to case.
    const struct {
        std::string image;
        std::vector<std::string> extensions;
    } cases[] = {
        {sheet(), {".iso", ".CUE"}},
        {*folder_ / "disc.iso", {}},  // no list: ".iso"
        {*folder_ / "disc.iso", {".iso"}},
    };
    for (const auto& c : cases) {
        RunContext ctx(request(c.image, c.extensions), &listener_);
        std::string image;
        Failure failure;
        ASSERT_TRUE(give(ctx, image, failure)) << c.image << ": " << failure.detail;
        EXPECT_EQ(image, c.image);
        EXPECT_FALSE(fs::exists(scratch_ / "game/cache/disc")) << c.image;
    }
}

TEST_F(DiscCopy, ACopyThatCannotBeMadeOrCheckedLeavesNothing)
{
    // Has the form of a digest, so it passes the check for 64 hex digits and fails only when
    // compared with the boot file. The "../../x" case is refused by its form; the digest becomes
    // part of the copy's path.
    const std::string otherDigest(64, 'a');
    struct Case {
        const char* name;
        std::function<void(PrepareRequest&)> change;
        const char* message;
        const char* detail;
    };
    const Case cases[] = {
        {"another boot file digest", [&](PrepareRequest& r) { r.boot_sha256 = otherDigest; }, messages::kUnreadableDisc,
         "does not verify"},
        {"no such boot file", [](PrepareRequest& r) { r.boot_file = "NONE.ELF"; }, messages::kUnreadableDisc,
         "no NONE.ELF"},
        {"a digest that is no digest", [](PrepareRequest& r) { r.boot_sha256 = "../../x"; },
         messages::kUnreadableDisc, "not 64 hex digits"},
        {"stopped", [](PrepareRequest&) {}, messages::kStopped, "stopped"},
    };
    for (const Case& c : cases) {
        // A folder per case, so that leftovers of one case cannot be blamed on the next.
        ScratchFolder scratch;
        PrepareRequest r = request(sheet());
        r.folder = scratch / "game";
        c.change(r);
        StoppingListener listener;
        RunContext ctx(r, &listener);
        if (std::string(c.name) == "stopped")
            listener.cancelled = &ctx.cancelled;
        std::string image;
        Failure failure;
        EXPECT_FALSE(give(ctx, image, failure)) << c.name;
        EXPECT_NE(failure.detail.find(c.detail), std::string::npos) << c.name << ": " << failure.detail;
        // A stopped run is told as stopped whatever kind of failure was recorded, so the cancel
        // flag is asked first.
        const char* message = ctx.isCancelled() ? messages::kStopped
                                                : failureMessage(FailureStage::Disc, failure.kind, false);
        EXPECT_STREQ(message, c.message) << c.name;
        // With an error code, is_empty returns false for a missing folder instead of throwing, and
        // the second test then accepts that the folder was never made.
        std::error_code error;
        EXPECT_TRUE(fs::is_empty(scratch / "game/cache/disc", error) || !fs::exists(scratch / "game/cache/disc"))
            << c.name;
    }
}

TEST_F(DiscCopy, AFullDiskIsToldBeforeTheCopyStarts)
{
    // Mounting needs root, so the test is skipped for other users and also where the mount fails
    // despite root.
    if (::geteuid() != 0)
        GTEST_SKIP() << testing::kCannotMount;
    // The small disk is mounted where the copy would go. The image holds over 5 MiB of files,
    // counting the zeros, against the 2 MiB asked for here.
    testing::SmallDisk disk(scratch_ / "game/cache/disc", "2M");
    if (!disk.mounted())
        GTEST_SKIP() << testing::kCannotMount;
    RunContext ctx(request(sheet()), &listener_);
    std::string image;
    Failure failure;
    EXPECT_FALSE(give(ctx, image, failure));
    EXPECT_EQ(failure.kind, FailureKind::DiskFull) << failure.detail;
    EXPECT_STREQ(failureMessage(FailureStage::Disc, failure.kind, false), messages::kNoSpace);
    EXPECT_TRUE(fs::is_empty(scratch_ / "game/cache/disc"));
    // The copy reports its progress, so silence shows that the lack of space was found beforehand
    // and not by a failed write.
    EXPECT_TRUE(listener_.progressCalls.empty()) << "the copy started";
}

}  // namespace
}  // namespace vrek::prepare
