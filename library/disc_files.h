#pragma once
// A disc as the player keeps it may be several files: a cue sheet and the BIN files it
// names. The library lists discs, so it asks here which files make one up.

#include <QString>
#include <QStringList>

namespace vrek::launcher {

// The image itself and, for a cue sheet, every file it names (absolute, cleaned). A sheet
// that cannot be read or parsed is only itself: identify says what is wrong with it.
QStringList discImageFiles(const QString& path);
// Whether every file of the disc is there.
bool discImageComplete(const QString& path);
// The disc a chosen or dropped file belongs to: for a .bin, the cue sheet beside it that
// names it, when there is one; otherwise the path itself.
QString discImageFor(const QString& path);
// The engine's extensions (".iso" when it names none), then every other container the
// disc image reader knows.
QStringList discImageExtensions(const QStringList& engineExtensions);
// File chooser patterns ("*.iso", ...) of those extensions.
QStringList discImagePatterns(const QStringList& engineExtensions);

}  // namespace vrek::launcher
