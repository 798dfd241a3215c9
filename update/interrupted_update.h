#pragma once

#include <QString>

namespace vrek::launcher {

// The start-up side of the all-or-nothing hand-over. A hand-over script that was killed
// (a power cut, the player ending it) leaves its journal in the release folder with part
// of the new files in place; the next start of the launcher puts every replaced file
// back, or only clears the journal when the install had been committed.

// Looks for the journal beside launcherPath and one folder up (where a launcher found
// through "../game" keeps its release); logs what it did into logPath. False when a
// journal was found and could not be finished; the next start tries again.
bool finishInterruptedUpdate(const QString& launcherPath, const QString& logPath);

}  // namespace vrek::launcher
