/*
 * Small file system helpers: opening a folder in the desktop's file manager, wording a byte count
 * and adding up a folder's files.
 */
#include "ui/widgets/file_helpers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDirIterator>
#include <QFileInfo>
#include <QUrl>

namespace vrek::launcher {

void openFolder(const QString& path)
{
    if (path.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString sizeText(qint64 bytes)
{
    constexpr qint64 kMiB = 1024 * 1024;
    constexpr qint64 kGiB = kMiB * 1024;
    // KB and MB are whole numbers rounded down, so 1023 bytes read "0 KB" and 1536 bytes "1 KB";
    // GB keeps one decimal.
    if (bytes < kMiB)
        return QCoreApplication::translate("FileSizes", "%1 KB").arg(bytes / 1024);
    if (bytes >= kGiB)
        return QCoreApplication::translate("FileSizes", "%1 GB").arg(double(bytes) / double(kGiB), 0, 'f', 1);
    return QCoreApplication::translate("FileSizes", "%1 MB").arg(bytes / kMiB);
}

qint64 folderSize(const QString& path)
{
    // The walk runs in the caller's thread and returns when the whole tree is read; an empty or
    // absent folder gives 0.
    qint64 total = 0;
    // Links are not followed, so a link to a parent folder cannot make the walk endless.
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

}  // namespace vrek::launcher
