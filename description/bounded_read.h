#pragma once

#include <QByteArray>
#include <QString>

namespace vrek::launcher {

// Reading a file that the player or another program can replace (the game description,
// launcher.json, prepared.json, the settings file): only a regular file is opened, and only
// up to a limit, so that a FIFO, a device or a runaway file can neither keep the launcher
// waiting nor exhaust its memory.

inline constexpr qint64 kMaxReadBytes = 16 << 20;

enum class BoundedRead {
    Read,        // bytes hold the whole file
    Missing,     // nothing at the path
    NotRegular,  // a folder, FIFO, device or socket
    TooLarge,    // more than the limit
    Unreadable,  // it exists but cannot be opened or read
};

BoundedRead readBoundedFile(const QString& path, QByteArray& bytes, qint64 limit = kMaxReadBytes);

// "cannot read %1" with the reason for the outcomes other than Read.
QString boundedReadError(const QString& path, BoundedRead outcome, qint64 limit = kMaxReadBytes);

}  // namespace vrek::launcher
