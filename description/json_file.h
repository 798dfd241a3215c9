#pragma once

#include "description/bounded_read.h"

#include <QJsonObject>
#include <QString>

namespace vrek::launcher {

// Reading a JSON document that the launcher replaces whole (launcher.json, prepared.json).
// Whatever stands at the path and is not a readable JSON object (damaged, over the limit,
// a folder, a link) is never read as empty and written over: it is renamed aside first, to
// <path>.damaged-yyyyMMdd-HHmmss (a link to <path>.link-yyyyMMdd-HHmmss, the link itself,
// never its target), so that the next write makes a new file and the old bytes stay.
enum class JsonFileRead {
    Read,     // object holds the document
    Missing,  // nothing at the path
    SetAside, // something unusable was there and now lies at asidePath
    Stuck,    // something unusable is there and could not be moved: do not write over it
};

struct JsonFileOutcome {
    JsonFileRead result = JsonFileRead::Missing;
    bool wasLink = false;
    QString asidePath;  // SetAside: where it went
    QString detail;     // SetAside / Stuck: what was wrong, a short phrase
};

JsonFileOutcome readJsonObjectFile(const QString& path, QJsonObject& object, qint64 limit = kMaxReadBytes);

}  // namespace vrek::launcher
