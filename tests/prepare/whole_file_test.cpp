// The whole-file writer's promises that leave no trace in the file's content: the flush to
// disk before the rename (a power cut after the rename must not leave an empty file), and
// the access bits. fsync and rename are recorded by wrapping them in this program.
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "prepare/platform_files.h"
#include "tests/prepare/scratch_folder.h"

namespace {

std::mutex recordMutex;
bool recording = false;
std::vector<std::string> calls;

void record(const std::string& call)
{
    std::lock_guard lock(recordMutex);
    if (recording)
        calls.push_back(call);
}

std::string pathOf(int fd)
{
    char target[4096];
    const ssize_t size = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    return size > 0 ? std::string(target, std::size_t(size)) : std::string();
}

template <typename Function>
Function* next(const char* name)
{
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd)
{
    record("fsync " + pathOf(fd));
    static auto* const real = next<int(int)>("fsync");
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    record(std::string("rename ") + from + " " + to);
    static auto* const real = next<int(const char*, const char*)>("rename");
    return real(from, to);
}

namespace vrek::prepare {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;
using testing::writeFile;

TEST(WholeFileWrite, TheContentReachesTheDiskBeforeItsRename)
{
    ScratchFolder scratch;
    const std::string path = scratch / "korvane.ini";
    writeFile(path, "old\n");
    std::string detail;
    {
        std::lock_guard lock(recordMutex);
        calls.clear();
        recording = true;
    }
    const bool written = replaceFileWhole(path, "new\n", detail);
    {
        std::lock_guard lock(recordMutex);
        recording = false;
    }
    ASSERT_TRUE(written) << detail;
    ASSERT_EQ(calls.size(), 2u) << ::testing::PrintToString(calls);
    const std::string synced = calls[0].substr(std::string("fsync ").size());
    EXPECT_EQ(calls[0].rfind("fsync " + path + ".", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1], "rename " + synced + " " + path);
}

TEST(WholeFileWrite, AReplacedFileKeepsItsModeAndANewOneIsReadableByAll)
{
    struct Case {
        const char* what;
        int oldMode;  // -1: no file there yet
        int expected;
    };
    const Case cases[] = {
        {"replaced, owner and group only", 0640, 0640},
        {"replaced, executable", 0755, 0755},
        {"new", -1, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        const std::string path = scratch / "prepared.json";
        if (c.oldMode >= 0) {
            writeFile(path, "old\n");
            ASSERT_EQ(::chmod(path.c_str(), mode_t(c.oldMode)), 0);
        }
        std::string detail;
        ASSERT_TRUE(replaceFileWhole(path, "new\n", detail)) << detail;
        EXPECT_EQ(testing::readFile(path), "new\n");
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask, fs::perms(c.expected));
    }
}

}  // namespace
}  // namespace vrek::prepare
