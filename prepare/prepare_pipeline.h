#pragma once
// The prepare pipeline's driver: one run from the release index to the installed game, in
// a fixed order of phases, reporting progress and exactly one outcome to the listener.

#include <memory>
#include <string>

#include "prepare/failure.h"
#include "prepare/folder_lock.h"
#include "prepare/pipeline_types.h"
#include "prepare/player_text.h"

namespace vrek::prepare {

// The nine texts the player may see when a run fails.
namespace messages {
inline constexpr const char* kConnection = VREK_PLAYER_TEXT(
    "Pipeline",
    "Couldn't reach the server to get the files your game needs. Check your internet connection and try again.");
inline constexpr const char* kIncomplete =
    VREK_PLAYER_TEXT("Pipeline", "A file didn't arrive complete. Try again; it picks up where it left off.");
inline constexpr const char* kUnavailable =
    VREK_PLAYER_TEXT("Pipeline", "This version of the game isn't available for your computer yet.");
inline constexpr const char* kUnreadableDisc =
    VREK_PLAYER_TEXT("Pipeline", "Couldn't read your disc image. Make sure the file is a complete copy and try again.");
inline constexpr const char* kWrongEdition = VREK_PLAYER_TEXT(
    "Pipeline",
    "This disc image isn't the edition this game was made from (another region or a modified copy). Use a complete "
    "copy of the original disc.");
inline constexpr const char* kMissingSdk = VREK_PLAYER_TEXT(
    "Pipeline",
    "Your computer is missing a system component this game needs once, to prepare itself. Get Apple's developer tools "
    "first (open Terminal and run: xcode-select --install), then try again.");
inline constexpr const char* kSomethingWrong = VREK_PLAYER_TEXT(
    "Pipeline",
    "Something went wrong while preparing your game. Try again; if it happens twice, send the details below.");
inline constexpr const char* kNoSpace =
    VREK_PLAYER_TEXT("Pipeline", "There isn't enough free space in the game folder. Free some space and try again.");
inline constexpr const char* kStopped = VREK_PLAYER_TEXT("Pipeline", "Stopped. Nothing was changed.");
// Not a failure of the run itself: another run is preparing the same folder.
inline constexpr const char* kFolderBusy = VREK_PLAYER_TEXT(
    "Pipeline",
    "This game folder is being prepared by another run of the launcher. Wait until it finishes, then try again.");
}  // namespace messages

// The operation of a phase that failed: with the failure's kind it decides the message.
enum class FailureStage { Index, Signature, Download, Unpack, Toolchain, Disc, Generate, Compile, Link, Write };

// One of the messages above. folderFull: the game folder has next to no room left, which is
// the reason when a program only says that a write failed (curl's exit 23, a generator's
// "cannot write"); the stages whose writes go to the game folder heed it.
const char* failureMessage(FailureStage stage, FailureKind kind, bool folderFull);

class RunContext;
class SerialListener;

// The log every run on the game folder appends to (F/cache/logs/prepare.log), native form.
std::string prepareLogPath(const std::string& gameFolder);

class PreparePipeline {
public:
    // The request is copied; the listener is not owned and must outlive run().
    PreparePipeline(PrepareRequest request, Listener* listener);
    ~PreparePipeline();
    PreparePipeline(const PreparePipeline&) = delete;
    PreparePipeline& operator=(const PreparePipeline&) = delete;

    // Takes the game folder's lock now, before run(), so that a caller can refuse at once
    // when another run holds it; false only then (detail: kFolderBusyDetail). run() keeps
    // the lock until it returns; without this call it takes the lock itself.
    bool claimFolder(std::string& detail);
    // The whole run on the calling thread; calls finished or failed exactly once. True on
    // success, a skipped (already prepared) run included.
    bool run();
    // Safe from any thread; takes effect at the next check point (a running child finishes).
    void cancel();
    // Read after run() has returned.
    const PrepareResult& result() const;

private:
    std::unique_ptr<SerialListener> listener_;
    std::unique_ptr<RunContext> context_;
    FolderLock lock_;
};

}  // namespace vrek::prepare
