#pragma once
// One preparation per game folder: an exclusive lock on F/cache/prepare.lock, taken
// without waiting. The lock belongs to the open file, so the system drops it when its
// holder ends in any way; a run that was killed never blocks the next one.

#include <string>

namespace vrek::prepare {

class FolderLock {
public:
    enum class Outcome {
        Held,         // this object holds the lock now
        Busy,         // another holder has it
        Unavailable,  // the lock file cannot be made (a read-only folder, say)
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Creates F/cache when it is missing. detail is set unless the lock is held.
    Outcome acquire(const std::string& gameFolder, std::string& detail);
    // The same lock on any file, made when missing; its folder must exist. Nothing is
    // written into it, so taking it costs no sync to disk.
    Outcome acquireFile(const std::string& path, std::string& detail);
    void release();
    bool held() const;

private:
#if defined(_WIN32)
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// The detail of a Busy outcome.
inline constexpr const char* kFolderBusyDetail = "the game folder is being prepared by another run";

}  // namespace vrek::prepare
