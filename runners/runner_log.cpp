/*
 * Opens and closes the log for each entry, so a line is readable once its call returns.
 */
#include "runners/runner_log.h"

#include "description/log_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vrek::launcher {

void startRunnerLog(const QString& logPath)
{
    if (logPath.isEmpty())
        return;
    QDir().mkpath(QFileInfo(logPath).absolutePath());
    // Appending creates the file again; without this, old entries would stay ahead.
    QFile::remove(logPath);
}

void appendRunnerLog(const QString& logPath, const QString& line)
{
    if (logPath.isEmpty())
        return;
    QFile file(logPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(escapedLogLine(line).toUtf8());
    file.write("\n");
}

}  // namespace vrek::launcher
