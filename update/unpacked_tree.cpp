#include "update/unpacked_tree.h"

#include "app/launcher_data.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vrek::launcher {

namespace {

bool isUnsafeName(const QString& name)
{
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) || name.contains(driveLetter))
        return true;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return name.split(separators).contains(QStringLiteral(".."));
}

bool isWithin(const QString& path, const QString& root)
{
    return path == root || isStrictlyInside(path, root);
}

// Both the link's text and, when it resolves, the real place must stay inside: a chain of
// links that each look harmless can still end outside.
bool linkStaysInside(const QFileInfo& link, const QString& newRoot)
{
    const QString target = link.symLinkTarget();  // absolute, cleaned, not resolved further
    if (target.isEmpty() || !isWithin(QDir::cleanPath(target), newRoot))
        return false;
    const QString real = link.canonicalFilePath();
    const QString realRoot = QFileInfo(newRoot).canonicalFilePath();
    return real.isEmpty() || isWithin(real, realRoot);
}

// Why one entry (not a link) may not be installed; empty when it may.
QString entryFault(const QString& path)
{
#ifndef _WIN32
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("cannot read %1").arg(path);
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is a device, fifo or socket").arg(path);
    // A folder's set-group-id bit may come from the data folder itself and only sets groups.
    if (S_ISREG(status.st_mode) && (status.st_mode & (S_ISUID | S_ISGID)) != 0)
        return QStringLiteral("%1 is set-user-id or set-group-id").arg(path);
#else
    const QFileInfo info(path);
    if (!info.isFile() && !info.isDir())
        return QStringLiteral("%1 is a device, fifo or socket").arg(path);
#endif
    return {};
}

}  // namespace

QString firstUnsafeEntry(const QString& listing)
{
    for (const QString& line : listing.split(QLatin1Char('\n'))) {
        const QString name = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
        if (!name.isEmpty() && isUnsafeName(name))
            return name;
    }
    return {};
}

bool checkUnpackedTree(const QString& unpackFolder, const QString& newRoot, QString* detail)
{
    const QString root = QDir::cleanPath(newRoot);
    QDirIterator it(unpackFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);  // does not descend through links
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QString fault;
        if (info.isSymLink())
            fault = linkStaysInside(info, root) ? QString()
                                                : QStringLiteral("%1 points outside %2").arg(path, root);
        else
            fault = entryFault(path);
        if (!fault.isEmpty()) {
            if (detail)
                *detail = fault;
            return false;
        }
    }
    return true;
}

}  // namespace vrek::launcher
