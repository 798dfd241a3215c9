#pragma once

#include <QByteArray>
#include <QString>

namespace vrek::launcher {

// A failed write as the writer met it: the kind decides what the player is told, the
// detail is free text for the log ("cannot write %1: No space left on device"). Rewording
// a detail must never change the player's message, so nothing reads it to choose one.
struct WriteFailure {
    enum Kind {
        Other,     // the caller's own sentence, or the detail as it stands
        DiskFull,  // the system reported a full disk or quota
    };
    Kind kind = Other;
    QString detail;
};

// Records the failure when one is wanted; false, so that `return failWrite(...)` ends the write.
bool failWrite(WriteFailure* failure, const QString& detail, WriteFailure::Kind kind = WriteFailure::Other);
// For the overloads that keep only the detail: copies it to error when the write failed.
bool keepDetail(bool written, const WriteFailure& failure, QString* error);

// Replaces a file whole, or not at all. Every file the launcher owns goes through here so
// that a full disk or a failed write leaves the old file exactly as it was.
//
// Qt 6.4's QSaveFile in buffered mode reports success when its last flush failed and then
// renames a short file over the target; this writes unbuffered and checks every byte.
bool writeFileWhole(const QString& path, const QByteArray& bytes, WriteFailure* failure);
// The same for callers that keep only the detail.
bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace vrek::launcher
