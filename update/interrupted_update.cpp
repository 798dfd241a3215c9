#include "update/interrupted_update.h"

#include "prepare/path_bounds.h"

#include "update/self_updater.h"
#include "update/update_script.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#ifndef _WIN32
#include <unistd.h>
#include <csignal>
#endif

namespace vrek::launcher {

namespace {

// A script still at work (waiting for this launcher, or copying) is left alone.
bool scriptStillRuns(const QString& work)
{
#ifndef _WIN32
    QFile journal(work + QStringLiteral("/journal"));
    if (!journal.open(QIODevice::ReadOnly))
        return false;
    bool number = false;
    const qint64 pid = QString::fromLatin1(journal.readAll()).trimmed().toLongLong(&number);
    if (!number || pid <= 1 || pid == ::getpid() || ::kill(pid_t(pid), 0) != 0)
        return false;
    // A killed script nobody has reaped yet still answers kill(); it runs no more.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    const int afterName = fields.lastIndexOf(')');
    return afterName < 0 || fields.mid(afterName + 2, 1) != "Z";
#else
    Q_UNUSED(work);
    return false;
#endif
}

bool removeEntry(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return !info.exists() && !info.isSymLink() ? true : QFile::remove(path);
}

// The journal is a file anyone with the folder's rights can edit: an entry that leads out of
// the release folder (through "..", a link or otherwise) is never moved or deleted.
bool journalEntryStaysInside(const QString& release, const QString& target, const QString& logPath)
{
    if (prepare::resolvesInside(release.toStdString(), target.toStdString()))
        return true;
    appendUpdateLog(logPath, QStringLiteral("skipped a journal entry outside %1: %2").arg(release, target));
    return false;
}

// Every saved file goes back over whatever stands in its place.
bool putBackOldFiles(const QString& work, const QString& release, const QString& logPath, QString* detail)
{
    const QString old = work + QStringLiteral("/old");
    QDirIterator it(old, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString saved = it.next();
        const QString target = release + QLatin1Char('/') + QDir(old).relativeFilePath(saved);
        if (!journalEntryStaysInside(release, target, logPath))
            continue;
        const QFileInfo standing(target);
        if ((standing.isDir() && !standing.isSymLink()) || !removeEntry(target) || !QFile::rename(saved, target)) {
            *detail = QStringLiteral("cannot put back %1").arg(target);
            return false;
        }
    }
    return true;
}

// What the install added goes, deepest first; a folder the player has filled since stays.
bool removeAddedEntries(const QString& work, const QString& release, const QString& logPath, QString* detail)
{
    QFile list(work + QStringLiteral("/added"));
    if (!list.exists())
        return true;
    if (!list.open(QIODevice::ReadOnly)) {
        *detail = QStringLiteral("cannot read %1").arg(list.fileName());
        return false;
    }
    QStringList added = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::sort(added.begin(), added.end(), std::greater<QString>());
    for (const QString& entry : added) {
        const QString target = QDir::cleanPath(release + QLatin1Char('/') + entry);
        if (!journalEntryStaysInside(release, target, logPath))
            continue;
        const QFileInfo info(target);
        if (info.isDir() && !info.isSymLink())
            QDir().rmdir(target);
        else if (!removeEntry(target)) {
            *detail = QStringLiteral("cannot remove %1").arg(target);
            return false;
        }
    }
    return true;
}

bool finishIn(const QString& release, const QString& logPath)
{
    const QString work = release + QLatin1Char('/') + updateWorkFolderName();
    if (!QFileInfo(work + QStringLiteral("/journal")).isFile() || scriptStillRuns(work))
        return true;
    // A linked work folder is no script's: clearing it would empty the folder it points to.
    if (QFileInfo(work).isSymLink()) {
        appendUpdateLog(logPath, QStringLiteral("left %1 alone: it is a link").arg(work));
        return true;
    }
    if (QFileInfo::exists(work + QStringLiteral("/committed"))) {
        QDir(work).removeRecursively();
        appendUpdateLog(logPath, QStringLiteral("removed what the installed update left in %1").arg(work));
        return true;
    }
    QString detail;
    if (!putBackOldFiles(work, release, logPath, &detail) || !removeAddedEntries(work, release, logPath, &detail) ||
        !QDir(work).removeRecursively()) {
        appendUpdateLog(logPath, QStringLiteral("an update was cut short and %1; trying again at the next start")
                                     .arg(detail.isEmpty() ? QStringLiteral("its journal stays") : detail));
        return false;
    }
    appendUpdateLog(logPath, QStringLiteral("an update was cut short: restored the old files in %1").arg(release));
    return true;
}

}  // namespace

bool finishInterruptedUpdate(const QString& launcherPath, const QString& logPath)
{
    const QString beside = QFileInfo(QDir::cleanPath(launcherPath)).path();
    bool finished = true;
    for (const QString& release : {beside, QFileInfo(beside).path()})
        finished = finishIn(release, logPath) && finished;
    return finished;
}

}  // namespace vrek::launcher
