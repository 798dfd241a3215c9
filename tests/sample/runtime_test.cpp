// The game runtime's own pieces: its settings reader, PNG encoder and save states.

#include "machine.h"
#include "png_writer.h"
#include "save_state.h"
#include "settings_file.h"
#include "tests/prepare/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace korvane;
using vrek::prepare::testing::readFile;
using vrek::prepare::testing::ScratchFolder;

// The recompiled code and the title's glue that the real game links in.
namespace korvane {
namespace {
// Keeps its whole effect in the Cpu it is handed, one register and the operation count, so a test
// can follow it through the machine's state.
void countOne(Cpu& c)
{
    c.r[2] += 1;
    ++c.ops;
}
}  // namespace
// A const at namespace scope is private to its source file unless declared extern; without the
// keyword the runtime could not link to these tables. The count must match the array's length.
extern const RecompFunction kRecompFunctions[] = {&countOne};
extern const std::size_t kRecompFunctionCount = 1;
extern const char kRecompSourceSha256[] = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
std::uint32_t runIopFrame(Cpu& iop) { return ++iop.r[0]; }
}  // namespace korvane

namespace {

// A key without a dot takes the current section as its prefix, while a dotted key is used as
// written, so engine.frames under [video] does not become video.engine.frames. The first value for
// a key stays, section names are trimmed but keep their case, and an empty value reads as the
// fallback.
TEST(GameSettings, ReadsTheSettingsFileSyntax)
{
    SettingsFile settings;
    settings.parse(
        "# written by the pipeline\r\n"
        "paths.iso = /discs/a.iso ; trailing comment\r\n"
        "[video]\n"
        "  renderer=vulkan\n"
        "engine.frames = 12\n"
        "renderer = second wins never\n"
        "[ Paths ]\n"
        "iso = other\n"
        "[]\n"
        "audio.volume =\n"
        "no equals sign here\n");
    struct Row {
        const char* key;
        const char* value;
    };
    for (Row row : {Row{"paths.iso", "/discs/a.iso"}, Row{"video.renderer", "vulkan"}, Row{"engine.frames", "12"},
                    Row{"Paths.iso", "other"}, Row{"audio.volume", "fallback"}, Row{"video.engine.frames", "fallback"}})
        EXPECT_EQ(settings.value(row.key, "fallback"), row.value) << row.key;
    // The arguments after the key are the fallback, the lowest and the highest accepted value.
    // Text that is no number gives the fallback, and so does 12 when the range starts at 20: it is
    // not clamped. The fallback of 240 is returned although it lies outside the range itself.
    EXPECT_EQ(settings.number("engine.frames", 240, 1, 100), 12);
    EXPECT_EQ(settings.number("video.renderer", 240, 1, 100), 240);
    EXPECT_EQ(settings.number("engine.frames", 240, 20, 100), 240);
}

TEST(GameSettings, FirstKeyAfterAByteOrderMarkIsRead)
{
    SettingsFile settings;
    // The mark is three bytes in front of the first key. If they stayed, the key would no longer
    // equal engine.frames and the lookup would miss. The literal is split because the e after \xBF
    // would be read as another hex digit.
    settings.parse(
        "\xEF\xBB\xBF"
        "engine.frames = 5\r\nvideo.renderer = software\r\n");
    EXPECT_EQ(settings.value("engine.frames"), "5");
    EXPECT_EQ(settings.value("video.renderer"), "software");
}

TEST(PngWriter, ChecksumsMatchTheirStandards)
{
    auto bytes = [](const char* text) { return reinterpret_cast<const std::uint8_t*>(text); };
    EXPECT_EQ(crc32(bytes("123456789"), 9), 0xcbf43926u);
    // A PNG chunk's checksum covers its type and data, and IEND has no data, so four letters are
    // the whole input.
    EXPECT_EQ(crc32(bytes("IEND"), 4), 0xae426082u);
    EXPECT_EQ(adler32(bytes("Wikipedia"), 9), 0x11e60398u);
}

TEST(PngWriter, WritesStoredBlocksAcrossTheBlockLimit)
{
    // 200 x 120 RGB rows are 72,120 bytes of raw data: more than one stored block.
    std::vector<std::uint8_t> rgb(200 * 120 * 3, 0x5a);
    // Each row is 1 filter byte and 600 colour bytes, 601 x 120 = 72120. A stored block holds at
    // most 65535, which leaves 6585 bytes for the second.
    std::string png = encodePng(200, 120, rgb);
    ASSERT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n", 8), 0);
    std::size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // Skips the chunk type's four letters and the two-byte zlib header.
    std::size_t firstBlock = idat + 4 + 2;
    EXPECT_EQ(png[firstBlock], 0) << "first block must not be final";
    EXPECT_EQ(std::uint8_t(png[firstBlock + 1]) | std::uint8_t(png[firstBlock + 2]) << 8, 65535);
    // A stored block opens with five bytes: the flag byte, the length in two bytes and that
    // length's complement in two more. The flag byte is 1 on the last block and 0 before it.
    std::size_t secondBlock = firstBlock + 5 + 65535;
    EXPECT_EQ(png[secondBlock], 1);
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");

    // Zero width gives an empty string, and so does a pixel buffer of the wrong size: 2 x 2 pixels
    // need 12 bytes, not 11.
    EXPECT_TRUE(encodePng(0, 10, {}).empty());
    EXPECT_TRUE(encodePng(2, 2, std::vector<std::uint8_t>(11)).empty());
}

// Starts each test from a reset machine that has run seven frames, which is where the 7 in the
// expected file name and metadata comes from.
class SaveStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetMachine(machine_);
        for (int i = 0; i < 7; ++i)
            runFrame(machine_);
    }
    // Must stay above folder_, which is initialised from it; members are built in the order they
    // are declared.
    ScratchFolder scratch_;
    const fs::path folder_ = scratch_.path();
    Machine machine_;
};

TEST_F(SaveStateTest, WritesStateMetaAndPictureAndResumesExactly)
{
    std::string path, error;
    // Neither new nor saves exists yet, so writing the state also has to create the folders.
    ASSERT_TRUE(writeSaveState((folder_ / "new" / "saves").string(), machine_, &path, &error)) << error;
    EXPECT_EQ(fs::path(path).filename(), "korvane-000007.ps2st");
    EXPECT_FALSE(fs::exists(path + ".part"));
    std::string meta = readFile(path + ".meta");
    EXPECT_EQ(meta.rfind("frame=7\nwall_ms=", 0), 0u) << meta;
    EXPECT_EQ(readFile(path + ".png").compare(1, 3, "PNG"), 0);

    Machine loaded;
    ASSERT_TRUE(readSaveState(path, &loaded, &error)) << error;
    EXPECT_EQ(loaded.frame, 7u);
    EXPECT_EQ(machineDigest(loaded), machineDigest(machine_));
    // Equal digests after loading show that the state came back; running one more frame on both
    // machines shows that they also go on alike.
    runFrame(loaded);
    runFrame(machine_);
    EXPECT_EQ(machineDigest(loaded), machineDigest(machine_));
}

TEST_F(SaveStateTest, RefusesDamagedShortAndMissingStates)
{
    std::string path, error;
    ASSERT_TRUE(writeSaveState(folder_.string(), machine_, &path, &error)) << error;
    std::string good = readFile(path);
    auto variant = [&](const std::string& name, std::string bytes) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before its path is returned.
        std::ofstream((folder_ / name).string(), std::ios::binary) << bytes;
        return (folder_ / name).string();
    };
    std::string flipped = good;
    flipped[100] ^= 0x10;

    struct Case {
        std::string path;
        const char* why;
    };
    // Each kind of failure has its own message: one flipped bit in a file of full length, a file
    // cut to 500 bytes, and a path with no file.
    for (const Case& c : {Case{variant("flipped.ps2st", flipped), "damaged"},
                          Case{variant("short.ps2st", good.substr(0, 500)), "not a save state"},
                          Case{(folder_ / "absent.ps2st").string(), "cannot open"}}) {
        Machine loaded;
        EXPECT_FALSE(readSaveState(c.path, &loaded, &error)) << c.path;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

}  // namespace
