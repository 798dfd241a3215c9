#include "prepare/sha256.h"

#include "scratch_folder.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>

namespace vrek::prepare {
namespace {

using Engine = Sha256::Engine;
using testing::ScratchFolder;

struct Vector {
    std::string message;
    const char* digest;
};

const std::vector<Vector>& standardVectors()
{
    static const std::vector<Vector> vectors = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    return vectors;
}

class Sha256Engines : public ::testing::TestWithParam<Engine> {};

TEST_P(Sha256Engines, StandardVectors)
{
    for (const Vector& v : standardVectors())
        EXPECT_EQ(sha256Hex(v.message, GetParam()), v.digest) << v.message.size() << " bytes";
}

TEST_P(Sha256Engines, AnySplitOfTheInputGivesTheSameDigest)
{
    // The fixed seed gives the same bytes on each run, so a failing split can be repeated.
    std::mt19937 random(7);
    std::string message(300, '\0');
    for (char& c : message)
        c = static_cast<char>(random());
    const std::string whole = sha256Hex(message, Engine::Portable);
    for (std::size_t first = 0; first <= message.size(); ++first) {
        for (std::size_t second : {std::size_t(1), std::size_t(63), std::size_t(64), std::size_t(129)}) {
            Sha256 hash(GetParam());
            // The input is cut in three, with the second cut held at the end. With first 10 and
            // second 64 the pieces are 10, 64 and 226 bytes; with 290 and 129 they are 290, 10 and
            // 0. Empty pieces are thus tested too, as are pieces just below, at and above the
            // 64-byte block.
            const std::size_t b = std::min(message.size(), first + second);
            hash.update(message.data(), first);
            hash.update(message.data() + first, b - first);
            hash.update(message.data() + b, message.size() - b);
            ASSERT_EQ(hash.finish(), whole) << first << "+" << second;
        }
    }
}

TEST_P(Sha256Engines, FileDigestsMatchAcrossBlockBoundaries)
{
    ScratchFolder scratch;
    std::mt19937 random(11);
    // Whole 1 MiB blocks only, and a short tail; big files are read ahead on a thread.
    for (const std::size_t size : {std::size_t(3u << 20) + 7, std::size_t(4u << 20), std::size_t(5u << 20) + 7}) {
        std::string content(size, '\0');
        for (char& c : content)
            c = static_cast<char>(random());
        testing::writeFile(scratch / "data.bin", content);
        EXPECT_EQ(sha256File(scratch / "data.bin", GetParam()), sha256Hex(content, Engine::Portable)) << size;
    }

    for (const Vector& v : standardVectors()) {
        testing::writeFile(scratch / "vector.bin", v.message);
        EXPECT_EQ(sha256File(scratch / "vector.bin", GetParam()), v.digest);
    }
}

// The empty prefix keeps the test names short, as in Sha256Engines.StandardVectors/Portable.
INSTANTIATE_TEST_SUITE_P(, Sha256Engines, ::testing::Values(Engine::Portable, Engine::Hardware),
                         [](const auto& info) { return info.param == Engine::Portable ? "Portable" : "Hardware"; });

TEST(Sha256, HardwareIsUsedExactlyWhenAvailableAndNotForbidden)
{
    EXPECT_EQ(Sha256(Engine::Automatic).usesHardware(), Sha256::hardwareAvailable());
    // Asking for hardware on a machine without it falls back instead of failing, so the Hardware
    // tests above can run anywhere.
    EXPECT_EQ(Sha256(Engine::Hardware).usesHardware(), Sha256::hardwareAvailable());
    EXPECT_FALSE(Sha256(Engine::Portable).usesHardware());
}

// The self-update cancels its hashing with the flag: a stopped run gives no digest, and the
// reading thread of a big file ends with it instead of waiting for a free buffer.
TEST(Sha256File, AStopFlagEndsTheReadingWithoutADigest)
{
    ScratchFolder scratch;
    for (const std::size_t size : {std::size_t(1u << 20) + 3, std::size_t(6u << 20) + 3}) {
        const std::string content(size, 'z');
        testing::writeFile(scratch / "data.bin", content);
        std::atomic<bool> stop{false};
        EXPECT_EQ(sha256File(scratch / "data.bin", Engine::Automatic, &stop), sha256Hex(content)) << size;
        stop = true;
        EXPECT_EQ(sha256File(scratch / "data.bin", Engine::Automatic, &stop), "") << size;
    }
}

TEST(Sha256File, BigFileIsHashedEvenWhenNoThreadCanStart)
{
    ScratchFolder scratch;
    // mkdtemp makes a folder only its owner can enter. Folder and file are opened to everyone so
    // that the callback can read them whichever user it runs as.
    std::filesystem::permissions(scratch.path(), std::filesystem::perms::all);
    const std::string path = scratch / "big.bin";
    std::string content(std::size_t(5u << 20) + 7, '\0');
    std::mt19937 random(5);
    for (char& c : content)
        c = static_cast<char>(random());
    testing::writeFile(path, content);
    std::filesystem::permissions(path, std::filesystem::perms::all);
    // Worked out before the restricted call, so only sha256File itself has to manage without
    // threads.
    const std::string expected = sha256Hex(content, Engine::Portable);
    EXPECT_TRUE(testing::runWithoutNewThreads([&] { return sha256File(path) == expected; }));
}

TEST(Sha256File, UnreadablePathsGiveTheEmptyDigest)
{
    ScratchFolder scratch;
    // An empty file still has a 64-digit digest, the first of the standard vectors, so an empty
    // result can only mean that the path was not read.
    EXPECT_EQ(sha256File(scratch / "missing"), "");
    EXPECT_EQ(sha256File(scratch.path().string()), "");  // a folder is not a file
}

}  // namespace
}  // namespace vrek::prepare
