#pragma once

#include <QLockFile>

namespace vrek::launcher {

// Takes a lock file that several launcher processes share, waiting up to waitMs.
// QLockFile already takes over a lock whose process is gone, but a process killed between
// making the lock file and writing its id into it leaves an empty file that Qt only breaks
// after 30 s; such a file, still unnamed after a moment, is taken over too.
bool takeSharedLock(QLockFile& lock, int waitMs);

}  // namespace vrek::launcher
