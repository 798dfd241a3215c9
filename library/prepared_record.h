#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace vrek::launcher {

struct WriteFailure;

// The game folder's prepared.json: which disc, target and launcher version the game in
// the folder was prepared from.
struct PreparedRecord {
    bool exists = false;  // read, "binary" not empty and that file exists
    QString discSha256;
    QString disc;
    QString target;
    QString binary;
    QString launcherVersion;
    QDateTime when;  // invalid when missing or malformed
};

// The stored form; an invalid `when` is written as now.
QJsonObject preparedRecordToJson(const PreparedRecord& record);
// Takes the six keys as text; `exists` is left false (it depends on the file system).
PreparedRecord preparedRecordFromJson(const QJsonObject& object);

// Reads path; a missing, unreadable or non-object file gives an empty record.
PreparedRecord readPreparedRecord(const QString& path);
// Replaces the file whole; false (with the writer's detail) when it cannot be written, and
// the old file is then as it was.
bool writePreparedRecord(const QString& path, const PreparedRecord& record, WriteFailure* failure = nullptr);

}  // namespace vrek::launcher
