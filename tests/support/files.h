#pragma once
// Whole-file reads and writes for test set-up: the folders on the way are made, and a
// failed write is reported rather than left for a later check to puzzle over.

#include <QByteArray>
#include <QString>

namespace vrek::test {

// Replaces the file with content; executable adds the owner's and group's execute bits.
bool writeFile(const QString& path, const QByteArray& content, bool executable = false);
// The file's bytes, or empty when it cannot be read.
QByteArray readFile(const QString& path);

}  // namespace vrek::test
