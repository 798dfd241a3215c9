#include "description/lock_file.h"

#include <QString>

namespace vrek::launcher {
namespace {

// A lock file is named within microseconds of being made.
const int kUnnamedLockMs = 500;

}  // namespace

bool takeSharedLock(QLockFile& lock, int waitMs)
{
    if (lock.tryLock(qMin(waitMs, kUnnamedLockMs)))
        return true;
    qint64 pid = 0;
    QString host, app;
    if (!lock.getLockInfo(&pid, &host, &app) && lock.error() != QLockFile::PermissionError)
        lock.removeStaleLockFile();
    return lock.tryLock(waitMs);
}

}  // namespace vrek::launcher
