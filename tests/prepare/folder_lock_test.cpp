/*
 * Checks the rules of the lock kept at cache/prepare.lock below a game folder: one holder at a
 * time, freed by release() or by the holder's death. A try ends in Held, Busy or Unavailable and
 * does not wait for the holder, with the reason for a refusal left in `detail`. Contention is
 * staged between two objects in one process, between a forked child and its parent, and around a
 * spawned program that inherits descriptors.
 */
#include "prepare/folder_lock.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace vrek::prepare {
namespace {

using testing::ScratchFolder;

TEST(FolderLock, OneHolderAtATimeAndFreeAgainAfterRelease)
{
    ScratchFolder scratch;
    const std::string folder = scratch / "game";
    FolderLock first;
    // Both objects live in one process, so the lock must work per object: a POSIX record lock
    // taken with fcntl belongs to the whole process and would let the second one in.
    FolderLock second;
    std::string detail;
    EXPECT_EQ(first.acquire(folder, detail), FolderLock::Outcome::Held) << detail;
    EXPECT_TRUE(std::filesystem::exists(folder + "/cache/prepare.lock"));
    EXPECT_EQ(second.acquire(folder, detail), FolderLock::Outcome::Busy);
    EXPECT_EQ(detail, kFolderBusyDetail);
    EXPECT_FALSE(second.held());
    first.release();
    EXPECT_EQ(second.acquire(folder, detail), FolderLock::Outcome::Held) << detail;
}

TEST(FolderLock, AKilledHolderNeverBlocksTheNextRun)
{
    ScratchFolder scratch;
    const std::string folder = scratch / "game";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FolderLock held;
        std::string detail;
        const char took = held.acquire(folder, detail) == FolderLock::Outcome::Held ? 'y' : 'n';
        (void)!::write(ready[1], &took, 1);
        ::pause();
        ::_exit(0);
    }
    char took = 0;
    // Blocks until the child has tried for the lock; without this wait the parent could get there
    // first and see Held instead of Busy.
    ASSERT_EQ(::read(ready[0], &took, 1), 1);
    ASSERT_EQ(took, 'y');
    FolderLock mine;
    std::string detail;
    EXPECT_EQ(mine.acquire(folder, detail), FolderLock::Outcome::Busy);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child died without running release(), so only the kernel closing its descriptors can
    // have freed the lock. Waiting for the child first matters, because kill() merely sends the
    // signal.
    EXPECT_EQ(mine.acquire(folder, detail), FolderLock::Outcome::Held) << detail;
    ::close(ready[0]);
    ::close(ready[1]);
}

// A process the launcher starts while it holds the lock (the game, a tool) may outlive the
// run. The pipeline's own spawns close every descriptor, but a plain posix_spawn, QProcess
// or system() passes on whatever is not close-on-exec, and with it the lock.
TEST(FolderLock, AChildThatOutlivesTheRunDoesNotKeepTheFolderBusy)
{
    ScratchFolder scratch;
    const std::string folder = scratch / "game";
    FolderLock run;
    std::string detail;
    ASSERT_EQ(run.acquire(folder, detail), FolderLock::Outcome::Held) << detail;
    pid_t lingering = 0;
    char sleep[] = "sleep";
    char seconds[] = "30";
    char* argv[] = {sleep, seconds, nullptr};
    // With no file actions and no attributes, the child keeps each descriptor that is not
    // close-on-exec, while sleep's 30 seconds keep it alive past the next acquire.
    ASSERT_EQ(::posix_spawnp(&lingering, "sleep", nullptr, nullptr, argv, environ), 0);
    run.release();
    FolderLock next;
    EXPECT_EQ(next.acquire(folder, detail), FolderLock::Outcome::Held) << detail;
    ::kill(lingering, SIGKILL);
    ::waitpid(lingering, nullptr, 0);
}

TEST(FolderLock, AFolderWhereNothingCanBeMadeIsUnavailableNotBusy)
{
    ScratchFolder scratch;
    testing::writeFile(scratch / "file", "");
    FolderLock lock;
    std::string detail;
    // A plain file stands where the folder should be, so creating cache/ below it fails whatever
    // rights the user running the test has.
    EXPECT_EQ(lock.acquire(scratch / "file", detail), FolderLock::Outcome::Unavailable);
    EXPECT_FALSE(detail.empty());
}

// A link at the lock's place (to the player's file, or to nothing yet) is never followed:
// its target is neither created nor opened.
TEST(FolderLock, ALinkAtTheLocksPlaceIsRefused)
{
    ScratchFolder scratch;
    namespace fs = std::filesystem;
    testing::writeFile(scratch / "players-file", "keep me");
    // The first target exists and the second does not, which covers both opening a file through
    // the link and creating one through it.
    const std::string targets[] = {scratch / "players-file", scratch / "made-through-the-link"};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const std::string folder = scratch / ("game-" + fs::path(target).filename().string());
        fs::create_directories(folder + "/cache");
        fs::create_symlink(target, folder + "/cache/prepare.lock");
        FolderLock lock;
        std::string detail;
        EXPECT_EQ(lock.acquire(folder, detail), FolderLock::Outcome::Unavailable);
        EXPECT_EQ(detail, "cannot open " + folder + "/cache/prepare.lock: it is a link");
        EXPECT_FALSE(lock.held());
    }
    EXPECT_FALSE(fs::exists(scratch / "made-through-the-link"));
    EXPECT_EQ(testing::readFile(scratch / "players-file"), "keep me");
}

}  // namespace
}  // namespace vrek::prepare
