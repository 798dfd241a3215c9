#pragma once

#include "description/bounded_read.h"
#include "description/whole_file_write.h"

#include <QJsonObject>
#include <QString>

namespace vrek::launcher {

// Reading a JSON document that the launcher replaces whole (launcher.json, prepared.json).
// A file at the path that is not a readable JSON object (damaged, over the limit, a link) is
// never read as empty and written over: it is renamed aside first, to
// <path>.damaged-yyyyMMdd-HHmmss (a link to <path>.link-yyyyMMdd-HHmmss, the link itself,
// never its target), so that the next write makes a new file and the old bytes stay.
// A folder, FIFO or device there is left alone (Stuck).
enum class JsonFileRead {
    Read,      // object holds the document
    Missing,   // nothing at the path
    SetAside,  // something unusable was there and now lies at asidePath
    Stuck,     // something unusable is there and stays: do not write over it
};

struct JsonFileOutcome {
    JsonFileRead result = JsonFileRead::Missing;
    bool wasLink = false;
    QString asidePath;  // SetAside: where it went
    QString detail;     // SetAside / Stuck: what was wrong, a short phrase ("not a regular file")
};

JsonFileOutcome readJsonObjectFile(const QString& path, QJsonObject& object, qint64 limit = kMaxReadBytes);

// Writes the object whole as indented JSON (writeFileWhole). A link at the path is
// refused, never written through: "cannot write %1: it is a link".
bool writeJsonObjectFile(const QString& path, const QJsonObject& object, WriteFailure* failure = nullptr);

}  // namespace vrek::launcher
