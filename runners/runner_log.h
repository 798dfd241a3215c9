#pragma once

#include <QString>

namespace vrek::launcher {

// The plain logs of the copy and simulated runners: one UTF-8 line per entry, no stamps,
// control characters escaped (the lines carry file names from the release folder).

// Creates the log's folder and removes an old log of the same name.
void startRunnerLog(const QString& logPath);
// Appends one line; a log that cannot be opened is skipped.
void appendRunnerLog(const QString& logPath, const QString& line);

}  // namespace vrek::launcher
