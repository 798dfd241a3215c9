// The extract step's ISO 9660 reader, against images made by xorriso and then damaged
// at the exact bytes a careless reader would trust.

#include "iso_root.h"
#include "sha256.h"
#include "tests/prepare/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using vrek::prepare::testing::readFile;
using vrek::prepare::testing::ScratchFolder;
using vrek::prepare::testing::writeFile;
using vrek::sample::IsoRootReader;
using vrek::sample::Sha256;

namespace {

// Reads four bytes, lowest first, and does not check that they lie inside the vector. Each char
// goes through uint8_t because a signed char such as 0x80 would spread its sign over the higher
// bits.
std::uint32_t le32(const std::vector<char>& b, std::size_t at)
{
    return std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8 | std::uint8_t(b[at + 2]) << 16 |
           std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

// Writes the ISO 9660 both-endian form, eight bytes from the given offset: little-endian, then
// big-endian. 0x00ffffff becomes ff ff ff 00 00 ff ff ff. With both halves in agreement, a bad
// value gets past the consistency check to the one under test.
void putBoth32(std::vector<char>& b, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        b[at + std::size_t(i)] = char(value >> (8 * i));
        b[at + 7 - std::size_t(i)] = char(value >> (8 * i));
    }
}

// Builds one good image for the whole suite. Tests damage copies and leave image_ as it is,
// because recordOf and rootOffset_ describe that intact image.
class IsoRootTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scratch_ = new ScratchFolder;
        folder_ = scratch_->path();
        // The literal is split because E is a hex digit and would otherwise become part of the \x
        // escape.
        std::string elf =
            "\x7f"
            "ELF";
        // With the four bytes before it the file has 70004 bytes, so it fills 34 sectors of 2048
        // and 372 bytes of a 35th.
        for (int i = 0; i < 70000; ++i)
            elf += char(i * 7 + 3);
        writeFile((folder_ / "disc" / "BOOT.ELF").string(), elf);
        writeFile((folder_ / "disc" / "SYSTEM.CNF").string(), "BOOT2 = cdrom0:\\BOOT.ELF;1\n");
        elfSha_ = vrek::sample::sha256Hex(elf.data(), elf.size());
        std::string command = "xorriso -as mkisofs -quiet -V TEST -o '" + (folder_ / "good.iso").string() + "' '" +
                              (folder_ / "disc").string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << "xorriso is needed";
        const std::string good = readFile((folder_ / "good.iso").string());
        image_.assign(good.begin(), good.end());
        // Sector 16 holds the primary volume descriptor, the root directory record starts at its
        // byte 156, and the extent's block number is at byte 2 of that record. Block 24, for
        // example, would give offset 49152.
        rootOffset_ = std::size_t(le32(image_, 16 * 2048 + 156 + 2)) * 2048;
    }
    static void TearDownTestSuite()
    {
        delete scratch_;
        scratch_ = nullptr;
    }

    // Offset of the directory record whose name starts with the given text.
    static std::size_t recordOf(const std::string& name)
    {
        // A record's first byte is its length, so adding it leads to the next record, and a zero
        // length ends the walk. Only the first directory sector is searched. The name's length is
        // at byte 32 and the name at 33; matching the start alone lets BOOT.ELF match BOOT.ELF;1.
        for (std::size_t at = rootOffset_; at < rootOffset_ + 2048 && image_[at] != 0; at += std::uint8_t(image_[at]))
            if (std::string(&image_[at + 33], std::uint8_t(image_[at + 32])).rfind(name, 0) == 0)
                return at;
        // The failure is recorded, and the returned offset still lies in the image, so the caller
        // can go on indexing.
        ADD_FAILURE() << "no record " << name;
        return rootOffset_;
    }

    static fs::path variant(const std::string& name, const std::vector<char>& bytes)
    {
        fs::path path = folder_ / name;
        writeFile(path.string(), std::string(bytes.begin(), bytes.end()));
        return path;
    }

    // Static, because GoogleTest creates a new fixture object for each test while the image is
    // made once.
    static inline ScratchFolder* scratch_ = nullptr;
    static inline fs::path folder_;
    static inline std::vector<char> image_;
    static inline std::size_t rootOffset_ = 0;
    static inline std::string elfSha_;
};

TEST_F(IsoRootTest, FindsRootFilesIgnoringCaseAndCopiesThemWhole)
{
    IsoRootReader reader;
    std::string error;
    ASSERT_TRUE(reader.open((folder_ / "good.iso").string(), &error)) << error;
    const auto* entry = reader.find("boot.elf");
    ASSERT_NE(entry, nullptr);
    // The entry keeps the disc's spelling, not that of the query, and carries no version suffix.
    EXPECT_EQ(entry->name, "BOOT.ELF");
    EXPECT_NE(reader.find("SYSTEM.CNF"), nullptr);
    EXPECT_EQ(reader.find("MISSING.ELF"), nullptr);

    std::ostringstream copy;
    Sha256 hash;
    ASSERT_TRUE(reader.copyTo(*entry, copy, &hash, &error)) << error;
    // The exact file size, not the 71680 bytes of the 35 sectors it occupies.
    EXPECT_EQ(copy.str().size(), 70004u);
    EXPECT_EQ(hash.finishHex(), elfSha_);
}

TEST_F(IsoRootTest, RefusesDamagedImagesWithoutReadingOutOfBounds)
{
    struct Case {
        const char* name;
        std::function<void(std::vector<char>&)> damage;
        const char* openError;  // nullptr: opens, but BOOT.ELF cannot be copied
    };
    const std::size_t pvd = 16 * 2048;
    // In a directory record the extent is at byte 2, the data size at 10, the flags at 25 and the
    // name length at 32. A directory size ending 34 bytes into BOOT.ELF's record keeps its 33-byte
    // header and one letter of the name; ending at 20 cuts the header itself.
    const Case cases[] = {
        {"text file", [](auto& b) { b.assign(100000, 'x'); }, "CD001"},
        {"cut before the descriptors", [&](auto& b) { b.resize(pvd + 100); }, "no volume descriptor"},
        {"root extent past the end", [&](auto& b) { putBoth32(b, pvd + 156 + 2, 0x00ffffff); }, "outside the image"},
        {"root size absurd", [&](auto& b) { putBoth32(b, pvd + 156 + 10, 0xfffffff0u); }, "root directory size"},
        {"endian halves disagree", [&](auto& b) { b[pvd + 156 + 6] ^= 1; }, "inconsistent"},
        {"block size 3",
         [&](auto& b) {
             b[pvd + 128] = 3;
             b[pvd + 131] = 3;
             b[pvd + 130] = 0;
         },
         "block size"},
        {"record running past the directory's end",
         [&](auto& b) { putBoth32(b, pvd + 156 + 10, std::uint32_t(recordOf("BOOT.ELF") - rootOffset_ + 34)); },
         "bad directory record"},
        // The directory ends inside a record's header, before its name length.
        {"directory cut inside a record's header",
         [&](auto& b) { putBoth32(b, pvd + 156 + 10, std::uint32_t(recordOf("BOOT.ELF") - rootOffset_ + 20)); },
         "bad directory record"},
        {"name longer than its record", [&](auto& b) { b[recordOf("BOOT.ELF") + 32] = char(120); },
         "bad directory record"},
        {"file data past the end", [&](auto& b) { b.resize(le32(b, recordOf("BOOT.ELF") + 2) * 2048 + 1000); },
         nullptr},
        {"multi-extent file", [&](auto& b) { b[recordOf("BOOT.ELF") + 25] |= char(0x80); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the intact image, so damage does not add up.
        std::vector<char> bytes = image_;
        c.damage(bytes);
        IsoRootReader reader;
        std::string error;
        bool opened = reader.open(variant("damaged.iso", bytes).string(), &error);
        if (c.openError) {
            EXPECT_FALSE(opened);
            // The expected fragment ties the refusal to the intended check; an image turned down
            // for another reason fails the test.
            EXPECT_NE(error.find(c.openError), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(opened) << error;
        const auto* entry = reader.find("BOOT.ELF");
        ASSERT_NE(entry, nullptr);
        std::ostringstream copy;
        EXPECT_FALSE(reader.copyTo(*entry, copy, nullptr, &error));
        // The copy must be refused before its first write. In the shortened image 1000 bytes of
        // the file are still there, and even those must not come out.
        EXPECT_TRUE(copy.str().empty());
    }
}

}  // namespace
