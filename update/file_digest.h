#pragma once

#include <QString>

namespace vrek::launcher {

// SHA-256 of a file as 64 lower-case hex digits; empty when it cannot be read. It runs
// on the GUI thread, so it uses the pipeline's hashing (SHA extensions, reading ahead)
// rather than QCryptographicHash, which is about ten times slower.
QString fileSha256Hex(const QString& path);

}  // namespace vrek::launcher
