#include "update/interrupted_update.h"

#include "update/platform_update.h"
#include "update/self_updater.h"
#include "update/update_script.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace vrek::launcher {

namespace {

// A script still at work (waiting for this launcher, or copying) is left alone; a journal
// whose process id now belongs to another process (after a power cut) is not.
bool scriptStillRuns(const QString& work)
{
    const QString path = work + QLatin1Char('/') + handOver::journal;
    QFile journal(path);
    if (!journal.open(QIODevice::ReadOnly))
        return false;
    bool number = false;
    const qint64 pid = QString::fromLatin1(journal.read(64)).trimmed().toLongLong(&number);
    return number && pid != QCoreApplication::applicationPid() &&
           handOverScriptRuns(pid, QFileInfo(path).lastModified());
}

bool removeEntry(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return !info.exists() && !info.isSymLink() ? true : QFile::remove(path);
}

// The journal is a file anyone with the folder's rights can edit: an entry that leads out of
// the release folder (absolute, through "..", or a link on its way) is never moved or deleted.
QString journalEntryInside(const QString& release, const QString& entry, const QString& logPath)
{
    const QString target = journalEntryTarget(release, entry);
    if (target.isEmpty())
        appendUpdateLog(logPath, QStringLiteral("skipped a journal entry outside %1: %2")
                                     .arg(release, entry.startsWith(QLatin1String("./")) ? entry.mid(2) : entry));
    return target;
}

// Every saved file goes back over whatever stands in its place.
bool putBackOldFiles(const QString& work, const QString& release, const QString& logPath, QString* detail)
{
    const QString old = work + QLatin1Char('/') + handOver::oldFiles;
    // Walking a linked one would move the files it points to into the release.
    if (QFileInfo(old).isSymLink()) {
        appendUpdateLog(logPath, QStringLiteral("left %1 alone: it is a link").arg(old));
        return true;
    }
    QDirIterator it(old, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString saved = it.next();
        const QString target = journalEntryInside(release, QDir(old).relativeFilePath(saved), logPath);
        if (target.isEmpty())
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
    QFile list(work + QLatin1Char('/') + handOver::added);
    if (!list.exists())
        return true;
    if (!list.open(QIODevice::ReadOnly)) {
        *detail = QStringLiteral("cannot read %1").arg(list.fileName());
        return false;
    }
    QStringList added = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::sort(added.begin(), added.end(), std::greater<QString>());
    for (const QString& entry : added) {
        const QString target = journalEntryInside(release, entry, logPath);
        if (target.isEmpty())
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
    const QString work = release + QLatin1Char('/') + handOver::workFolder;
    if (!QFileInfo(work + QLatin1Char('/') + handOver::journal).isFile() || scriptStillRuns(work))
        return true;
    // A linked work folder is no script's: clearing it would empty the folder it points to.
    if (QFileInfo(work).isSymLink()) {
        appendUpdateLog(logPath, QStringLiteral("left %1 alone: it is a link").arg(work));
        return true;
    }
    if (QFileInfo::exists(work + QLatin1Char('/') + handOver::committed)) {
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
