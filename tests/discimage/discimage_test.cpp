// The reader gives the sample disc's ISO sectors, byte for byte, through every container,
// and a damaged container gives a reason, never a crash.
#include "discimage/containers.h"
#include "discimage/cue_sheet.h"
#include "discimage/disc_image.h"
#include "discimage/iso_copy.h"
#include "tests/discimage/image_makers.h"
#include "tests/prepare/scratch_folder.h"
#include "tests/prepare/small_disk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

namespace vrek::discimage {
namespace {

using prepare::testing::readFile;
using prepare::testing::ScratchFolder;
using prepare::testing::writeFile;
using namespace testing;

// The sample disc, made once for the whole program by the sample's own maker.
const std::string& sampleIso()
{
    // Declared before bytes because its initializer has the maker write into this folder. Both are
    // static, so later calls return the same string without running the maker again.
    static ScratchFolder folder;
    static const std::string bytes = [] {
        const std::string command =
            "'" VREK_SOURCE_DIR "/sample/discs/make-discs' '" + folder.path().string() + "' >/dev/null 2>&1";
        // A maker that exits with an error yields an empty string, which the parameterized tests
        // assert against before they build a container.
        return std::system(command.c_str()) == 0 ? readFile(folder / "korvane-sample.iso") : std::string();
    }();
    return bytes;
}

// True only for exit status 0. The output is thrown away, so a failing tool shows up here as
// nothing more than a false result.
bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The -f lets chdman replace an output file that already exists. Callers put the quotes around
// their own paths inside arguments.
std::string chdman(const std::string& arguments)
{
    return std::string("'" VREK_CHDMAN "' ") + arguments + " -f";
}

// Reads the whole track (in uneven runs, so that reads cross hunk and block edges) and
// compares it with the ISO it was made from.
void expectIsoSectors(const std::string& path, const std::string& format)
{
    const std::string& iso = sampleIso();
    std::string error;
    OpenFailure failure = OpenFailure::None;
    auto image = openDiscImage(path, error, &failure);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->format(), format);
    // Asserted, not just expected: the loop below writes sectorCount() sectors into a buffer of
    // iso.size() bytes, so a larger count would run past its end.
    ASSERT_EQ(image->sectorCount(), iso.size() / kSectorSize);
    std::string read(iso.size(), '\0');
    for (std::uint64_t at = 0; at < image->sectorCount();) {
        // Seven shares no factor with the 2-sector hunks of the raw CHDs or the 8-frame hunks of
        // writeChd's CD ones, so the runs drift over the hunk edges. With 8 frames a hunk, run 0-6
        // stays inside the first and run 7-13 crosses into the second at 8. The min() shortens the
        // last run to the sectors that are left.
        const auto count = std::uint32_t(std::min<std::uint64_t>(7, image->sectorCount() - at));
        ASSERT_TRUE(image->readSectors(at, count, read.data() + at * kSectorSize, error)) << error;
        at += count;
    }
    // Comparing inside EXPECT_TRUE makes a mismatch print this message rather than two whole disc
    // images.
    EXPECT_TRUE(read == iso) << "the sectors differ from the ISO's";
    // One sector from sectorCount() on is the first read past the end, and it has to be refused.
    EXPECT_FALSE(image->readSectors(image->sectorCount(), 1, read.data(), error));
}

// What a maker hands to the test: the file to open, and the name that format() must return once it
// is open.
struct Made {
    std::string path;
    std::string format;
};
using Maker = std::function<Made(const ScratchFolder&)>;

// Puts the track files and then the sheet into the scratch folder, where the sheet's relative
// names resolve. A file that the text names but the map leaves out stays missing, which is how a
// damaged row gets a sheet without its track.
Made sheet(const ScratchFolder& f, const std::string& text, const std::map<std::string, std::string>& files)
{
    for (const auto& [name, bytes] : files)
        writeFile(f / name, bytes);
    writeFile(f / "disc.cue", text);
    return {f / "disc.cue", "CUE"};
}

// Uses EXPECT because a gtest ASSERT cannot return from a function that gives back a value. After
// a failed chdman run the test therefore still goes on to the open, with both failures in its log.
Made chd(const ScratchFolder& f, const std::string& arguments)
{
    writeFile(f / "disc.iso", sampleIso());
    EXPECT_TRUE(run(chdman(arguments + " -i '" + f / "disc.iso" + "' -o '" + f / "disc.chd" + "'")));
    return {f / "disc.chd", "CHD"};
}

// Starts from a raw 2352-byte track, so the frames given to chdman have sync, header and trailing
// bytes around the user data, where chd() gives it bare 2048-byte sectors. The result of sheet()
// is dropped because the CHD, not the sheet, is what gets opened. An empty codec leaves the choice
// to chdman.
Made chdFromSheet(const ScratchFolder& f, const std::string& codec)
{
    sheet(f, "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n",
          {{"disc.bin", rawTrack(sampleIso(), RawMode::Mode1_2352)}});
    EXPECT_TRUE(run(chdman("createcd " + codec + " -i '" + f / "disc.cue" + "' -o '" + f / "disc.chd" + "'")));
    return {f / "disc.chd", "CHD"};
}

Made written(const ScratchFolder& f, const std::string& name, const std::string& bytes, const std::string& format)
{
    writeFile(f / name, bytes);
    return {f / name, format};
}

// The first member of a row becomes part of a gtest name, so it must be unique and hold only
// letters, digits and underscores.
const std::vector<std::pair<std::string, Maker>>& containers()
{
    // The makers are stored, not called: filling the table neither builds the sample nor starts
    // chdman. That waits until a row's own test runs.
    static const std::vector<std::pair<std::string, Maker>> rows = {
        {"plain_iso", [](auto& f) { return written(f, "disc.iso", sampleIso(), "ISO"); }},
        {"sheet_mode1_2048",
         [](auto& f) {
             return sheet(f, "FILE \"disc.iso\" BINARY\n TRACK 01 MODE1/2048\n  INDEX 01 00:00:00\n",
                          {{"disc.iso", sampleIso()}});
         }},
        {"sheet_mode1_2352",
         [](auto& f) {
             return sheet(f, "FILE \"disc.bin\" BINARY\n TRACK 01 MODE1/2352\n  INDEX 01 00:00:00\n",
                          {{"disc.bin", rawTrack(sampleIso(), RawMode::Mode1_2352)}});
         }},
        {"sheet_mode2_2352",
         [](auto& f) {
             return sheet(f, "FILE \"disc.bin\" BINARY\n TRACK 01 MODE2/2352\n  INDEX 01 00:00:00\n",
                          {{"disc.bin", rawTrack(sampleIso(), RawMode::Mode2_2352)}});
         }},
        {"sheet_mode2_2336",
         [](auto& f) {
             return sheet(f, "FILE \"disc.bin\" BINARY\n TRACK 01 MODE2/2336\n  INDEX 01 00:00:00\n",
                          {{"disc.bin", rawTrack(sampleIso(), RawMode::Mode2_2336)}});
         }},
        // One file per track, audio first; a BOM, CRLF, keywords in lower case, a name
        // with a blank and no quotes, a PREGAP that no file holds.
        {"sheet_files_per_track_audio_first",
         [](auto& f) {
             // The PREGAP must not move the data: with INDEX 01 at zero, the track still starts at
             // byte 0 of Track 02.bin.
             return sheet(f,
                          "\xEF\xBB\xBFREM made by a test\r\nfile \"Track 01.bin\" binary\r\n  track 01 audio\r\n"
                          "    index 01 00:00:00\r\nFILE Track 02.bin BINARY\r\n  Track 02 Mode2/2352\r\n"
                          "    PREGAP 00:02:00\r\n    Index 01 00:00:00\r\n",
                          {{"Track 01.bin", audioTrack(300)},
                           {"Track 02.bin", rawTrack(sampleIso(), RawMode::Mode2_2352)}});
         }},
        // One file for all: audio, then the data track after an INDEX 00 pregap held in the
        // file, then audio again, which bounds the data track.
        {"sheet_one_file_three_tracks",
         [](auto& f) {
             // The times must match the bytes, at 75 frames a second. Audio fills 300 frames
             // (00:04:00) and the pregap 150 more, so the data starts at frame 450 (00:06:00).
             // Track 03's INDEX 00 at 00:16:50 is frame 16 * 75 + 50 = 1250, which leaves 800
             // frames for the data. A sample disc of another size needs new times here.
             return sheet(f,
                          "FILE \"disc.bin\" BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
                          " TRACK 02 MODE1/2352\n  INDEX 00 00:04:00\n  INDEX 01 00:06:00\n"
                          " TRACK 03 AUDIO\n  INDEX 00 00:16:50\n  INDEX 01 00:18:50\n",
                          {{"disc.bin", audioTrack(300) + audioTrack(150) + rawTrack(sampleIso(), RawMode::Mode1_2352) +
                                            audioTrack(400)}});
         }},
        {"lone_bin_mode1",
         [](auto& f) { return written(f, "disc.bin", rawTrack(sampleIso(), RawMode::Mode1_2352), "BIN"); }},
        {"lone_bin_mode2",
         [](auto& f) { return written(f, "disc.bin", rawTrack(sampleIso(), RawMode::Mode2_2352), "BIN"); }},
        {"cso_v1", [](auto& f) { return written(f, "disc.cso", compressedIso(sampleIso(), CsoKind::CsoV1), "CSO"); }},
        {"cso_v2", [](auto& f) { return written(f, "disc.cso", compressedIso(sampleIso(), CsoKind::CsoV2), "CSO"); }},
        {"zso", [](auto& f) { return written(f, "disc.zso", compressedIso(sampleIso(), CsoKind::Zso), "ZSO"); }},
        {"chd_written_zstd", [](auto& f) { return written(f, "d.chd", writeChd(sampleIso(), ChdKind::RawZstd), "CHD"); }},
        {"chd_written_cdzs", [](auto& f) { return written(f, "d.chd", writeChd(sampleIso(), ChdKind::CdZstd), "CHD"); }},
        {"chdman_createcd_default", [](auto& f) { return chd(f, "createcd"); }},
        {"chdman_createcd_cdlz", [](auto& f) { return chd(f, "createcd -c cdlz"); }},
        {"chdman_createcd_cdzl", [](auto& f) { return chd(f, "createcd -c cdzl"); }},
        {"chdman_createcd_cdfl", [](auto& f) { return chd(f, "createcd -c cdfl"); }},
        {"chdman_createcd_sheet_default", [](auto& f) { return chdFromSheet(f, ""); }},
        {"chdman_createcd_sheet_cdzl", [](auto& f) { return chdFromSheet(f, "-c cdzl"); }},
        {"chdman_createraw_default", [](auto& f) { return chd(f, "createraw -hs 4096 -us 2048"); }},
        {"chdman_createraw_lzma", [](auto& f) { return chd(f, "createraw -hs 4096 -us 2048 -c lzma"); }},
        {"chdman_createraw_zlib", [](auto& f) { return chd(f, "createraw -hs 4096 -us 2048 -c zlib"); }},
        {"chdman_createraw_huff", [](auto& f) { return chd(f, "createraw -hs 4096 -us 2048 -c huff"); }},
        {"chdman_createraw_flac", [](auto& f) { return chd(f, "createraw -hs 4096 -us 2048 -c flac"); }},
        {"chdman_createraw_none", [](auto& f) { return chd(f, "createraw -hs 4096 -us 2048 -c none"); }},
    };
    return rows;
}

// The parameter is a row number in containers(), which keeps the std::function out of gtest's
// parameter handling.
class Containers : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Containers, GiveTheIsoSectors)
{
    ASSERT_FALSE(sampleIso().empty()) << "the sample maker failed";
    // A fresh folder for each test, so makers can reuse names such as disc.chd. It has to outlive
    // the check, which reads the files in it.
    ScratchFolder folder;
    const Made made = containers()[GetParam()].second(folder);
    expectIsoSectors(made.path, made.format);
}

// The range and the names come from the same table, so a new row becomes a test without any change
// here.
INSTANTIATE_TEST_SUITE_P(Reader, Containers, ::testing::Range<std::size_t>(0, containers().size()),
                         [](const auto& info) { return containers()[info.param].first; });

// Hunks shared inside a CHD (the data repeated at the end) are read through their copy.
TEST(Chd, CopiedHunkReadsAsItsSource)
{
    ScratchFolder folder;
    const std::string iso = sampleIso();
    // Rounds down, so disc below is a whole number of 4096-byte hunks and writeChd adds no padding
    // after the repeated one.
    const std::uint64_t hunks = iso.size() / 4096;
    // The last hunk holds the same bytes as hunk 0: write it as a copy of hunk 0.
    std::string disc = iso.substr(0, (hunks - 1) * 4096) + iso.substr(0, 4096);
    // The pair is the hunk to replace and the hunk it refers to. writeChd does not compare the
    // two, so disc really has to repeat the bytes for the copy to be true to it.
    writeFile(folder / "d.chd", writeChd(disc, ChdKind::RawZstd, {{hunks - 1, 0}}));
    std::string error;
    auto image = openDiscImage(folder / "d.chd", error);
    ASSERT_TRUE(image) << error;
    std::string last(4096, '\0');
    // A raw hunk is 4096 / 2048 = 2 sectors, so the last two sectors are exactly the copied hunk.
    ASSERT_TRUE(image->readSectors(image->sectorCount() - 2, 2, last.data(), error)) << error;
    EXPECT_TRUE(last == iso.substr(0, 4096));
}

// Four threads share one open image and read it first in jumps, then straight through, so they
// keep asking for different hunks at the same moment.
TEST(Reader, ThreadsReadAtOnce)
{
    ScratchFolder folder;
    writeFile(folder / "d.chd", writeChd(sampleIso(), ChdKind::CdZstd));
    std::string error;
    auto image = openDiscImage(folder / "d.chd", error);
    ASSERT_TRUE(image) << error;
    // Sized before any thread starts and never resized, because the threads write through pointers
    // into these strings. Each thread has a string of its own.
    std::vector<std::string> copies(4, std::string(sampleIso().size(), '\0'));
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < copies.size(); ++t) {
        // t is captured by value since the loop changes it while the thread runs. The rest is
        // captured by reference and stays alive until the joins below.
        threads.emplace_back([&, t] {
            std::string why;
            // Thread 1 reads sectors 1, 4, 7 and so on, skipping ahead in a different pattern from
            // its neighbours. The second loop then covers every sector in order.
            for (std::uint64_t s = t; s < image->sectorCount(); s += 3)
                image->readSectors(s, 1, copies[t].data() + s * kSectorSize, why);
            for (std::uint64_t s = 0; s < image->sectorCount(); ++s)
                image->readSectors(s, 1, copies[t].data() + s * kSectorSize, why);
        });
    }
    // The copies may be compared only after every join; before that a thread could still be
    // writing into them. A std::thread destroyed while joinable would also end the program.
    for (auto& thread : threads)
        thread.join();
    for (const std::string& copy : copies)
        EXPECT_TRUE(copy == sampleIso());
}

// Outcome of one damaged or refused container: whether it opens, and the reason's words,
// from the open or from reading every sector.
struct Damage {
    std::string name;
    // Runs inside the test, like the makers in containers(), and gets an empty scratch folder.
    std::function<Made(const ScratchFolder&)> make;
    OpenFailure failure;  // None: opens, and a read fails
    // Looked up as a part of the message, so the wording around it can change without breaking the
    // row.
    std::string reason;
};

// Overwrites in place and keeps the length, so later offsets in the container stay valid. A value
// with zero bytes needs a std::string built with an explicit length, as a plain literal ends at
// the first zero.
std::string patched(std::string bytes, std::size_t at, const std::string& with)
{
    bytes.replace(at, with.size(), with);
    return bytes;
}

// Highest byte first, as the CHD header stores its numbers: big(4, 4) gives 00 00 00 04.
std::string big(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char(value >> (8 * i));
    return out;
}

// Reads the map offset back from the header, where writeChd puts it after 8 bytes of magic, two
// 4-byte numbers, 16 bytes of codecs and the 8-byte logical size: 8 + 8 + 16 + 8 = 40.
std::uint64_t mapOffsetOf(const std::string& chd)
{
    std::uint64_t v = 0;
    // Without the cast a byte of 0x80 or more could be sign-extended, and its one bits would cover
    // the bytes already shifted in.
    for (int i = 0; i < 8; ++i)
        v = v << 8 | static_cast<unsigned char>(chd[40 + std::size_t(i)]);
    return v;
}

// The patches use fixed offsets into the layouts of writeChd and compressedIso, so a change to
// either maker has to be carried over here.
const std::vector<Damage>& damages()
{
    static const std::vector<Damage> rows = {
        {"chd_flipped_byte_in_a_hunk",
         [](auto& f) {
             std::string c = writeChd(sampleIso(), ChdKind::RawZstd);
             // Hunk data comes last in the file, so this flip leaves the header and map whole: the
             // CHD opens and only reading the hunk fails.
             c[c.size() - 3000] = char(c[c.size() - 3000] ^ 0x40);
             return written(f, "d.chd", c, "CHD");
         },
         OpenFailure::None, "hunk"},
        {"chd_wrong_map_crc",
         [](auto& f) {
             std::string c = writeChd(sampleIso(), ChdKind::CdZstd);
             // The map's own header holds a 4-byte length and a 6-byte offset before its CRC, so
             // the CRC starts at byte 10.
             return written(f, "d.chd", patched(c, mapOffsetOf(c) + 10, "\x12\x34"), "CHD");
         },
         OpenFailure::NotADisc, "fails its CRC check"},
        {"chd_truncated",
         [](auto& f) {
             // The header and map come first and survive the cut. The open must notice that the
             // map points to hunks beyond the 200000 bytes that are left.
             return written(f, "d.chd", writeChd(sampleIso(), ChdKind::RawZstd).substr(0, 200000), "CHD");
         },
         OpenFailure::NotADisc, "past the end of the file"},
        {"chd_header_cut",
         [](auto& f) { return written(f, "d.chd", writeChd(sampleIso(), ChdKind::RawZstd).substr(0, 60), "CHD"); },
         OpenFailure::NotADisc, "header is cut short"},
        {"chd_hunk_count_2_32",
         [](auto& f) {
             // Byte 32 holds the logical size. 4096 * 2^32 bytes in hunks of 4096 make 2^32 hunks,
             // one more than a 32-bit count can hold.
             return written(f, "d.chd", patched(writeChd(sampleIso(), ChdKind::RawZstd), 32, big(4096ull << 32, 8)),
                            "CHD");
         },
         OpenFailure::NotADisc, "claims 4294967296 hunks"},
        {"chd_map_offset_past_end",
         [](auto& f) {
             // Byte 40 holds the map offset, set here to 1 TiB, far beyond the end of the file.
             return written(f, "d.chd", patched(writeChd(sampleIso(), ChdKind::RawZstd), 40, big(1ull << 40, 8)),
                            "CHD");
         },
         OpenFailure::NotADisc, "hunk map lies outside the file"},
        {"chd_self_referencing_copy",
         [](auto& f) { return written(f, "d.chd", writeChd(sampleIso(), ChdKind::RawZstd, {{5, 5}}), "CHD"); },
         OpenFailure::NotADisc, "hunk 5 of the CHD copies hunk 5, which does not come before it"},
        {"chd_needs_a_parent",
         [](auto& f) {
             // The third of the header's 20-byte SHA-1 fields starts at 64 + 2 * 20 = 104 and
             // names the parent. One non-zero byte there is enough to make the CHD ask for one.
             return written(f, "d.chd", patched(writeChd(sampleIso(), ChdKind::RawZstd), 104, "\x01"), "CHD");
         },
         OpenFailure::NotADisc, "parent CHD"},
        {"chd_version_4",
         [](auto& f) { return written(f, "d.chd", patched(writeChd(sampleIso(), ChdKind::RawZstd), 12, big(4, 4)), "CHD"); },
         OpenFailure::NotADisc, "CHD version 4 is not read"},
        {"cso_index_past_end",
         [](auto& f) {
             std::string c = compressedIso(sampleIso(), CsoKind::CsoV1);
             // The index starts at byte 24 with 4 bytes an entry, so this is entry 20, which ends
             // block 19 and starts block 20. The value is 0x7fffffff in little-endian order, with
             // the top flag bit clear. Blocks 0 to 18 still read, so the reason must name block
             // 19.
             return written(f, "d.cso", patched(c, 24 + 4 * 20, "\xff\xff\xff\x7f"), "CSO");
         },
         OpenFailure::None, "block 19 of the CSO lies past the end of the file"},
        {"cso_block_count_huge",
         [](auto& f) {
             std::string c = compressedIso(sampleIso(), CsoKind::Zso);
             // Byte 8 holds the 8-byte little-endian image size. 0x10 in its sixth byte makes 2^44
             // bytes, or 2^33 blocks of 2048. The length 8 is given because the literal begins
             // with a zero byte.
             return written(f, "d.zso", patched(c, 8, std::string("\0\0\0\0\0\x10\0\0", 8)), "ZSO");
         },
         OpenFailure::NotADisc, "more than any disc"},
        {"sheet_missing_file",
         [](auto& f) { return sheet(f, "FILE \"gone.bin\" BINARY\n TRACK 01 MODE1/2352\n  INDEX 01 00:00:00\n", {}); },
         OpenFailure::CannotOpen, "cannot open \"gone.bin\", which the cue sheet names"},
        {"sheet_name_outside_folder",
         [](auto& f) {
             // No track file is written: a reader that tried to open the name would report
             // CannotOpen, so NotADisc shows that the name itself was refused.
             return sheet(f, "FILE \"../disc.bin\" BINARY\n TRACK 01 MODE1/2352\n  INDEX 01 00:00:00\n", {});
         },
         OpenFailure::NotADisc, "outside the sheet's folder"},
        {"sheet_absolute_name",
         [](auto& f) {
             // This file normally exists on Linux, so the refusal cannot come from a failed open.
             return sheet(f, "FILE \"/etc/passwd\" BINARY\n TRACK 01 MODE1/2048\n  INDEX 01 00:00:00\n", {});
         },
         OpenFailure::NotADisc, "outside the sheet's folder"},
        {"sheet_only_audio",
         [](auto& f) {
             return sheet(f, "FILE a.bin BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n", {{"a.bin", audioTrack(20)}});
         },
         OpenFailure::NotADisc, "only audio tracks"},
        {"sheet_track_longer_than_file",
         [](auto& f) {
             // Track 02 starts at 10 minutes, so the data track claims 10 * 60 * 75 = 45000
             // frames, far more than a.bin holds.
             return sheet(f,
                          "FILE a.bin BINARY\n TRACK 01 MODE1/2352\n  INDEX 01 00:00:00\n"
                          " TRACK 02 AUDIO\n  INDEX 01 10:00:00\n",
                          {{"a.bin", rawTrack(sampleIso(), RawMode::Mode1_2352)}});
         },
         OpenFailure::NotADisc, "ends before its data track does"},
    };
    return rows;
}

// The parameter is a row number in damages().
class Damaged : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Damaged, GivesItsReason)
{
    ASSERT_FALSE(sampleIso().empty()) << "the sample maker failed";
    const Damage& row = damages()[GetParam()];
    ScratchFolder folder;
    const Made made = row.make(folder);
    std::string error;
    OpenFailure failure = OpenFailure::None;
    auto image = openDiscImage(made.path, error, &failure);
    // An image that opens leaves failure at None, so this one check covers both the rows refused
    // at open and those that fail only on a read.
    EXPECT_EQ(failure, row.failure) << error;
    if (image) {
        std::vector<char> sector(kSectorSize);
        bool all = true;
        // Stops at the first sector that fails, so error still holds that sector's reason for the
        // check after the block.
        for (std::uint64_t s = 0; s < image->sectorCount() && all; ++s)
            all = image->readSectors(s, 1, sector.data(), error);
        EXPECT_FALSE(all) << "every sector read";
    }
    // error comes from the open when image is null and otherwise from the failed read.
    EXPECT_NE(error.find(row.reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Reader, Damaged, ::testing::Range<std::size_t>(0, damages().size()),
                         [](const auto& info) { return damages()[info.param].name; });

// Checks the progress reports and asks the copy to stop once a given number of bytes is done.
// m_last is a plain field without a lock, so calls to copied() must not overlap.
class StopAfter : public CopyListener {
public:
    explicit StopAfter(std::uint64_t bytes) : m_bytes(bytes) {}
    bool copied(std::uint64_t done, std::uint64_t total) override
    {
        EXPECT_LE(done, total);
        // Progress may stand still between two calls but must never go back, however many decoders
        // work at once.
        EXPECT_GE(done, m_last);
        m_last = done;
        // False asks the copy to stop. With a limit of 1 MiB, the first report of 1048576 bytes or
        // more does so.
        return done < m_bytes;
    }
    // The last progress seen, left public so that a test can check that the reports reached the
    // full size.
    std::uint64_t m_last = 0;

private:
    std::uint64_t m_bytes;
};

// A plain ISO copy is the ISO, whatever the container and however many decoders; the
// sample's zero-filled tail becomes a hole but keeps the file's length.
TEST(CopyToIso, GivesTheIso)
{
    ScratchFolder folder;
    const std::string iso = sampleIso() + std::string(3 << 20, '\0');
    writeFile(folder / "cd.chd", writeChd(iso, ChdKind::CdZstd));
    writeFile(folder / "raw.chd", writeChd(iso, ChdKind::RawZstd));
    writeFile(folder / "disc.cso", compressedIso(iso, CsoKind::CsoV2));
    for (const char* name : {"cd.chd", "raw.chd", "disc.cso"}) {
        // One decoder and eight must give the same file. Each round writes to the same copy.iso,
        // so a copy also has to replace what the round before left.
        for (unsigned threads : {1u, 8u}) {
            std::string error;
            auto image = openDiscImage(folder / name, error);
            ASSERT_TRUE(image) << error;
            // The largest 64-bit value as the limit: the listener follows the progress and never
            // stops the copy.
            StopAfter listener(~std::uint64_t(0));
            ASSERT_TRUE(copyToIso(*image, folder / "copy.iso", threads, &listener, error)) << name << ": " << error;
            EXPECT_EQ(listener.m_last, iso.size());
            EXPECT_TRUE(readFile(folder / "copy.iso") == iso) << name << " with " << threads << " threads";
        }
    }
}

TEST(CopyToIso, FailuresRemoveTheCopy)
{
    ScratchFolder folder;
    // Must be larger than both the 1 MiB stop limit and the 1M disk below, or those copies could
    // finish instead of failing.
    const std::string iso = sampleIso() + sampleIso() + sampleIso();
    writeFile(folder / "d.chd", writeChd(iso, ChdKind::RawZstd));
    std::string error;
    auto image = openDiscImage(folder / "d.chd", error);
    ASSERT_TRUE(image) << error;

    StopAfter stop(1 << 20);
    EXPECT_FALSE(copyToIso(*image, folder / "stopped.iso", 4, &stop, error));
    EXPECT_EQ(error, "stopped");
    EXPECT_FALSE(std::filesystem::exists(folder / "stopped.iso"));

    // The parent folders do not exist, so the output cannot be created. The null listener also
    // shows that a copy runs without one.
    EXPECT_FALSE(copyToIso(*image, folder / "no/such/folder.iso", 4, nullptr, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;

    std::string damaged = readFile(folder / "d.chd");
    // Near the end of the file lies hunk data, so the damaged CHD still opens and the failure
    // arrives in the middle of the copy.
    damaged[damaged.size() - 100] ^= 0x10;
    writeFile(folder / "damaged.chd", damaged);
    auto broken = openDiscImage(folder / "damaged.chd", error);
    ASSERT_TRUE(broken) << error;
    EXPECT_FALSE(copyToIso(*broken, folder / "damaged.iso", 4, nullptr, error));
    EXPECT_NE(error.find("of the CHD"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(folder / "damaged.iso"));

    prepare::testing::SmallDisk disk(folder / "small", "1M");
    // Kept last because GTEST_SKIP returns from the test: where the small disk cannot be mounted,
    // the checks above have already run.
    if (!disk.mounted())
        GTEST_SKIP() << prepare::testing::kCannotMount;
    // Uses the undamaged image again, so the full disk is the only cause of failure.
    EXPECT_FALSE(copyToIso(*image, folder / "small/full.iso", 4, nullptr, error));
    EXPECT_NE(error.find("the disk may be full"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(folder / "small/full.iso"));
}

TEST(CueSheet, PlacesTheFirstDataTrack)
{
    struct Row {
        const char* text;
        // Counts the sheet's FILE lines from 0, so the last row's second file is 1.
        std::size_t file;
        // Where INDEX 01 of the data track lies, in bytes from the start of its own file.
        std::uint64_t offset;
        // The length up to the next track in the same file, or -1 when no track follows and the
        // sheet alone cannot tell.
        std::int64_t sectors;
    };
    // At 75 frames a second INDEX 01 at 00:04:00 is frame 300, and 300 * 2352 = 705600 bytes. In
    // the third row track 03 starts at frame 225 and the data at 75, which leaves 150 sectors.
    const Row rows[] = {
        {"FILE a.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n", 0, 0, -1},
        // Audio for 2 s (150 frames), the data track's INDEX 00 is not its start.
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 MODE1/2352\nINDEX 00 00:02:00\n"
         "INDEX 01 00:04:00\n",
         0, 300 * 2352, -1},
        // A MODE1/2048 track after audio in one file: the audio's frames are 2352 bytes.
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 MODE1/2048\nINDEX 01 00:01:00\n"
         "TRACK 03 AUDIO\nINDEX 01 00:03:00\n",
         0, 75 * 2352, 150},
        // Two audio tracks before it: both spans are counted in audio frames.
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:02:00\n"
         "TRACK 03 MODE1/2048\nINDEX 01 00:04:00\n",
         0, 300 * 2352, -1},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"b c.bin\" BINARY\nTRACK 02 MODE2/2352\n"
         "INDEX 00 00:00:00\nINDEX 01 00:02:00\n",
         1, 150 * 2352, -1},
    };
    for (const Row& row : rows) {
        CueSheet sheet;
        DataTrackPlace place;
        std::string error;
        // The && keeps placeDataTrack away from a sheet that did not parse.
        ASSERT_TRUE(parseCueSheet(row.text, sheet, error) && placeDataTrack(sheet, place, error)) << error;
        EXPECT_EQ(place.file, row.file) << row.text;
        EXPECT_EQ(place.offset, row.offset) << row.text;
        EXPECT_EQ(place.sectors, row.sectors) << row.text;
    }
}

TEST(CueSheet, RefusesWhatItCannotPlace)
{
    // Some rows are refused while parsing and others while placing; the test accepts either.
    // Seconds run from 0 to 59, so 00:60:00 is no time. Backslashes count as separators:
    // sub\..\..\a.bin goes down one folder and up two, which ends above the sheet.
    const std::pair<const char*, const char*> rows[] = {
        {"TRACK 01 MODE1/2048\n", "comes before any FILE line"},
        {"FILE \"a.bin BINARY\n", "unclosed quote"},
        {"FILE a.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:60:00\n", "mm:ss:ff"},
        {"FILE a.bin BINARY\nTRACK 01 MODE1/2048\n", "no INDEX 01"},
        {"FILE a.bin BINARY\nTRACK 01 CDG\nINDEX 01 00:00:00\n", "holds no 2048-byte sectors"},
        {"FILE a.wav WAVE\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", "not of type BINARY"},
        {"FILE sub\\..\\..\\a.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", "outside the sheet's folder"},
        {"FILE C:\\a.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", "outside the sheet's folder"},
        {"REM nothing\n", "no TRACK line"},
    };
    for (const auto& [text, reason] : rows) {
        CueSheet sheet;
        DataTrackPlace place;
        std::string error;
        EXPECT_FALSE(parseCueSheet(text, sheet, error) && placeDataTrack(sheet, place, error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
    }
}

}  // namespace
}  // namespace vrek::discimage
