/*
 * Builds the command lines that list and unpack an update archive, and starts the script that
 * takes over from the launcher. One half is compiled for Windows, the other for the remaining
 * systems, and both define the same functions. An unpack command is only described here; running
 * it is up to the caller, who gets an empty program when the first choice is not installed.
 * Outside Windows the code also checks through /proc whether a script from an earlier run is still
 * alive.
 */
#include "update/platform_update.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#include <csignal>
#endif

namespace vrek::launcher {

#ifdef _WIN32

namespace {

QString systemTar()
{
    // The full path keeps a different tar.exe on PATH from being picked up.
    QString root = qEnvironmentVariable("SystemRoot");
    if (root.isEmpty())
        root = QStringLiteral("C:\\Windows");
    return root + QStringLiteral("\\System32\\tar.exe");
}

}  // namespace

UnpackCommand firstUnpackCommand(const QString& archive, const QString& folder)
{
    const QString tar = systemTar();
    if (!QFileInfo::exists(tar))
        return {};
    return {tar,
            {QStringLiteral("-tf"), QDir::toNativeSeparators(archive)},
            {QStringLiteral("-xf"), QDir::toNativeSeparators(archive), QStringLiteral("-C"),
             QDir::toNativeSeparators(folder)}};
}

UnpackCommand lastUnpackCommand(const QString& archive, const QString& folder)
{
    // -Command has to stay last, since PowerShell takes what follows it as the command text. With
    // -NonInteractive a prompt fails instead of waiting for an answer nobody can give.
    const QStringList options = {QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"),
                                 QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"),
                                 QStringLiteral("-Command")};
    const QString list = listArchiveCommand(QDir::toNativeSeparators(archive));
    const QString expand = expandArchiveCommand(QDir::toNativeSeparators(archive), QDir::toNativeSeparators(folder));
    return {QStringLiteral("powershell.exe"), options + QStringList{list}, options + QStringList{expand}};
}

// The profile's access lists guard it; Qt reads no access list by default.
bool isWritableByOthers(const QString&) { return false; }

QString handOverScriptName() { return QStringLiteral("update.ps1"); }

QByteArray buildHandOverScript(const UpdateScriptInputs& inputs)
{
    // The inputs are const, so the separators are changed in a copy: C:/Games/new becomes
    // C:\Games\new before the script text is built.
    UpdateScriptInputs native = inputs;
    for (QString* path :
         {&native.logPath, &native.newRoot, &native.releaseFolder, &native.updateFolder, &native.launcherPath})
        *path = QDir::toNativeSeparators(*path);
    return buildUpdatePs1(native);
}

bool handOverScriptRuns(qint64, const QDateTime&) { return false; }

QString handOverProgramName() { return QStringLiteral("powershell.exe"); }

bool startHandOver(const QString& scriptPath, const QString& workingFolder)
{
    QProcess process;
    process.setProgram(handOverProgramName());
    // -File has to be the last option: PowerShell hands anything after the script path to the
    // script itself.
    process.setArguments({QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"),
                          QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"), QStringLiteral("-WindowStyle"),
                          QStringLiteral("Hidden"), QStringLiteral("-File"), QDir::toNativeSeparators(scriptPath)});
    process.setWorkingDirectory(workingFolder);
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
    // True means only that the process was started; it tells nothing about how the script ends.
    return process.startDetached();
}

#else

UnpackCommand firstUnpackCommand(const QString& archive, const QString& folder)
{
    const QString bsdtar = QStandardPaths::findExecutable(QStringLiteral("bsdtar"));
    if (bsdtar.isEmpty())
        return {};
    // Run as root, bsdtar would otherwise give the files the owners stored in the archive.
    return {bsdtar,
            {QStringLiteral("-tf"), archive},
            {QStringLiteral("--no-same-owner"), QStringLiteral("-xf"), archive, QStringLiteral("-C"), folder}};
}

// -o overwrites without asking, as a question from unzip would have no one to answer it. -Z1
// prints bare entry names, one a line.
UnpackCommand lastUnpackCommand(const QString& archive, const QString& folder)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    // A missing unzip is left to the start failure, which the updater reports.
    return {unzip.isEmpty() ? QStringLiteral("unzip") : unzip,
            {QStringLiteral("-Z1"), archive},
            {QStringLiteral("-o"), QStringLiteral("-qq"), archive, QStringLiteral("-d"), folder}};
}

bool isWritableByOthers(const QString& folder) { return QFileInfo(folder).permission(QFile::WriteOther); }

QString handOverScriptName() { return QStringLiteral("update.sh"); }

QByteArray buildHandOverScript(const UpdateScriptInputs& inputs) { return buildUpdateSh(inputs); }

namespace {

// A file that cannot be opened reads as empty, so a process that ends between two checks simply
// fails the next one.
QByteArray readProcFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(1 << 16) : QByteArray();
}

// When the process began, from its start in clock ticks after boot (the 22nd field of
// /proc/<pid>/stat, counted after the name, which may hold spaces) and the boot time.
QDateTime processStart(const QByteArray& stat)
{
    // The last ')' is searched because the name may contain one too. Skipping ") " makes the
    // state, field 3, index 0, so field 22 is index 19; value() gives an empty entry when the line
    // is too short, and ticksRead stays false.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    bool ticksRead = false;
    const qint64 ticks = fields.value(19).toLongLong(&ticksRead);
    qint64 boot = -1;
    for (const QByteArray& line : readProcFile(QStringLiteral("/proc/stat")).split('\n'))
        if (line.startsWith("btime "))
            boot = line.mid(6).trimmed().toLongLong();
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (!ticksRead || boot < 0 || perSecond <= 0)
        return {};
    // With boot at 1000 s, 250 ticks and 100 ticks a second, this is 1000000 + 2500 = 1002500 ms.
    return QDateTime::fromMSecsSinceEpoch(boot * 1000 + ticks * 1000 / perSecond, Qt::UTC);
}

}  // namespace

bool handOverScriptRuns(qint64 pid, const QDateTime& journalWritten)
{
    // Signal 0 only asks whether the process exists. Zero and negative ids must not get through,
    // since kill() takes them as process groups, and 1 is the init process.
    if (pid <= 1 || ::kill(pid_t(pid), 0) != 0)
        return false;
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    const QByteArray stat = readProcFile(proc + QStringLiteral("/stat"));
    const int afterName = stat.lastIndexOf(')');
    // A killed script nobody has reaped yet still answers kill(); it runs no more.
    if (afterName < 0 || stat.mid(afterName + 2, 1) == "Z")
        return false;
    // The arguments are separated by NUL bytes. The first is the program itself and is skipped:
    // for "sh /data/update.sh" the match comes from the second, by file name alone.
    const QList<QByteArray> arguments = readProcFile(proc + QStringLiteral("/cmdline")).split('\0');
    const bool namesScript = std::any_of(
        arguments.begin() + std::min<qsizetype>(1, arguments.size()), arguments.end(), [](const QByteArray& argument) {
            return QFileInfo(QFile::decodeName(argument)).fileName() == handOverScriptName();
        });
    // The script was running when its journal was written, so a process that began clearly later
    // has merely been given the same id.
    const QDateTime started = processStart(stat);
    // The boot time has whole seconds: a second's slack.
    return namesScript && started.isValid() && journalWritten.isValid() && started <= journalWritten.addSecs(1);
}

// Used for messages only; startHandOver() runs /bin/sh by its full path.
QString handOverProgramName() { return QStringLiteral("sh"); }

bool startHandOver(const QString& scriptPath, const QString& workingFolder)
{
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    // The script is passed as an argument to sh, so it needs no execute permission.
    process.setArguments({scriptPath});
    process.setWorkingDirectory(workingFolder);
    // With all three streams on the null device, the script does not depend on a terminal or pipe
    // that may close with the launcher.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

#endif

}  // namespace vrek::launcher
