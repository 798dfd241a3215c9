#pragma once

#include "update/update_script.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vrek::launcher {

// The system's side of the self-update: which programs unpack the archive, which script
// hands over and how it starts. Windows uses tar.exe, PowerShell and robocopy; other
// systems bsdtar, unzip and sh.

// One unpacker: its listing (one entry name a line), which also tells whether it can read
// the archive at all, and its extraction.
struct UnpackCommand {
    QString program;  // empty: the program is not on this computer
    QStringList listArguments;
    QStringList arguments;
};

// The first try (tar.exe in System32, or bsdtar on PATH).
UnpackCommand firstUnpackCommand(const QString& archive, const QString& folder);
// The last resort when the first is missing or cannot read the archive (PowerShell's
// Expand-Archive, or unzip).
UnpackCommand lastUnpackCommand(const QString& archive, const QString& folder);

// True when users other than this one may add, rename or replace files in folder: the
// script and the verified files waiting beside it would then not be safe to hand over.
bool isWritableByOthers(const QString& folder);

// True when pid is a live hand-over script that was already running when its journal was
// written (journalWritten): its command line names the script, and it started no later.
// A pid that another process took after a power cut is not. Where the system cannot
// tell (Windows for now), false: the start-up restore then puts the old files back.
bool handOverScriptRuns(qint64 pid, const QDateTime& journalWritten);

// "update.ps1" or "update.sh", written in the launcher data folder.
QString handOverScriptName();
QByteArray buildHandOverScript(const UpdateScriptInputs& inputs);
// The program named in the "cannot start" detail.
QString handOverProgramName();
// Starts the script detached from the launcher, without a console window.
bool startHandOver(const QString& scriptPath, const QString& workingFolder);

}  // namespace vrek::launcher
