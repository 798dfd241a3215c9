#include "update/file_digest.h"

#include "prepare/sha256.h"

namespace vrek::launcher {

// The pipeline takes paths as UTF-8 on every system.
QString fileSha256Hex(const QString& path) { return QString::fromStdString(prepare::sha256File(path.toStdString())); }

}  // namespace vrek::launcher
