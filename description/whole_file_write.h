#pragma once

#include <QByteArray>
#include <QString>

namespace vrek::launcher {

// Replaces a file whole, or not at all. Every file the launcher owns goes through here so
// that a full disk or a failed write leaves the old file exactly as it was.
//
// Qt 6.4's QSaveFile in buffered mode reports success when its last flush failed and then
// renames a short file over the target; this writes unbuffered and checks every byte.
// The error text is a short detail ("cannot write %1: No space left on device").
bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// True when the detail of a failed write says the disk is full, so that callers can show
// the free-space message instead of a generic one.
bool isDiskFullDetail(const QString& detail);

}  // namespace vrek::launcher
