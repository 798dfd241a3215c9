#pragma once

#include <QByteArray>
#include <QString>

namespace vrek::launcher {

// What the hand-over script needs to know. Paths are as the script's shell wants them
// (native separators for PowerShell).
struct UpdateScriptInputs {
    QString logPath;         // the update log, shared with the launcher
    qint64 launcherPid = 0;  // the process the script waits for
    QString newRoot;         // the unpacked release's top folder
    QString releaseFolder;   // the folder whose files are replaced
    QString tag;             // the release being installed
    QString updateFolder;    // removed when done
    QString launcherPath;    // started again at the end
};

// 'text' with every single quote doubled, the typographic ones PowerShell also takes
// for one (U+2018 to U+201B) included, as PowerShell reads single-quoted strings.
QString powerShellLiteral(const QString& text);
// 'text' with every ' written as '\'', so that sh expands nothing inside it.
QString shellLiteral(const QString& text);

// The hand-over's names, one set for both scripts and the start-up restore. The work
// folder lies inside the release folder (one file system, so that files take their place
// by renames): while it exists, an install is unfinished. In it: the journal (the script's
// process id), the saved old files, the list of added entries, the mark of a committed
// install, the staged new tree, and the script's scratch files.
namespace handOver {
inline constexpr QLatin1String workFolder(".update-work");
inline constexpr QLatin1String journal("journal");
inline constexpr QLatin1String oldFiles("old");
inline constexpr QLatin1String added("added");
inline constexpr QLatin1String committed("committed");
inline constexpr QLatin1String stage("stage");
inline constexpr QLatin1String part("part");
inline constexpr QLatin1String dirList("dirs");
inline constexpr QLatin1String fileList("files");
}  // namespace handOver

QString updateWorkFolderName();

// Where a journal entry (a name relative to the release folder, as the scripts write it)
// may be restored: not empty, not absolute, no ".." and no link among the folders on its
// way; the entry itself may be a link, which is replaced or removed, never followed. The
// scripts' restores apply the same rule in their own words. Empty when it is refused.
QString journalEntryTarget(const QString& releaseFolder, const QString& entry);
// The launcher's path below the release folder.
QString launcherInRelease(const UpdateScriptInputs& inputs);

// The PowerShell command that unpacks the archive into folder when tar.exe cannot.
QString expandArchiveCommand(const QString& archive, const QString& folder);
// The PowerShell command that prints the archive's entry names, one a line.
QString listArchiveCommand(const QString& archive);

// update.ps1: UTF-8 with a byte-order mark, twelve LF-terminated lines.
QByteArray buildUpdatePs1(const UpdateScriptInputs& inputs);
// update.sh: the same steps for a POSIX shell, UTF-8 without a byte-order mark.
QByteArray buildUpdateSh(const UpdateScriptInputs& inputs);

}  // namespace vrek::launcher
