#pragma once

#include <QString>
#include <QtGlobal>

namespace vrek::launcher {

// Opens the folder in the system's file manager; nothing for an empty path.
void openFolder(const QString& path);
// "%1 KB", "%1 MB" or "%1 GB" for a byte count.
QString sizeText(qint64 bytes);
// All files below the folder, hidden ones included.
qint64 folderSize(const QString& path);

}  // namespace vrek::launcher
