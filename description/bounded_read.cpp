/*
 * Reads a file into memory after checking first the path and then the bytes that arrived, and
 * turns the outcome into an error text for the caller.
 */
#include "description/bounded_read.h"

#include <QFile>
#include <QFileInfo>

namespace vrek::launcher {

BoundedRead readBoundedFile(const QString& path, QByteArray& bytes, qint64 limit)
{
    // Cleared first, so that every outcome but Read leaves the caller an empty array instead of
    // older content.
    bytes.clear();
    const QFileInfo info(path);
    if (!info.exists())
        return BoundedRead::Missing;
    if (!info.isFile())
        return BoundedRead::NotRegular;
    if (info.size() > limit)
        return BoundedRead::TooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return BoundedRead::Unreadable;
    // One byte more than allowed tells a file that grew since it was looked at.
    QByteArray data = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return BoundedRead::Unreadable;
    if (data.size() > limit)
        return BoundedRead::TooLarge;
    bytes = std::move(data);
    return BoundedRead::Read;
}

QString boundedReadError(const QString& path, BoundedRead outcome, qint64 limit)
{
    switch (outcome) {
    case BoundedRead::Read:
        return {};
    case BoundedRead::NotRegular:
        return QStringLiteral("cannot read %1: not a regular file").arg(path);
    case BoundedRead::TooLarge:
        // Shifting by 20 turns bytes into MiB: the default limit of 16777216 shows as 16.
        return QStringLiteral("cannot read %1: larger than %2 MiB").arg(path).arg(limit >> 20);
    case BoundedRead::Missing:
    case BoundedRead::Unreadable:
        break;
    }
    return QStringLiteral("cannot read %1").arg(path);
}

}  // namespace vrek::launcher
