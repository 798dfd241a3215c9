/*
 * Judges an archive in two stages: its listed names as plain text, then the unpacked tree through
 * the pipeline's own check, whose reason is passed back as a QString.
 */
#include "update/unpacked_tree.h"

#include "prepare/tree_check.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace vrek::launcher {

namespace {

bool isUnsafeName(const QString& name)
{
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) || name.contains(driveLetter))
        return true;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // Whole components are compared, split at either slash: "a\..\b" is refused, while "a..b"
    // passes.
    return name.split(separators).contains(QStringLiteral(".."));
}

}  // namespace

QString firstUnsafeEntry(const QString& listing)
{
    for (const QString& line : listing.split(QLatin1Char('\n'))) {
        // A listing with CRLF line ends would otherwise leave a carriage return on each name, and
        // "a/.." would no longer match.
        const QString name = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
        if (!name.isEmpty() && isUnsafeName(name))
            return name;
    }
    return {};
}

bool checkUnpackedTree(const QString& newRoot, QString* detail)
{
    std::string why;
    if (vrek::prepare::checkUnpackedTree(QFile::encodeName(QDir::cleanPath(newRoot)).toStdString(), why))
        return true;
    if (detail)
        *detail = QString::fromStdString(why);
    return false;
}

}  // namespace vrek::launcher
