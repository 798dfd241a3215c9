/*
 * Turns the record of a prepared game into JSON and back, and keeps it in a file at the path the
 * caller gives. Only readPreparedRecord looks at the disk to set `exists`; the flag is not written
 * out.
 */
#include "library/prepared_record.h"

#include "description/json_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vrek::launcher {

QJsonObject preparedRecordToJson(const PreparedRecord& record)
{
    // ISODate keeps whole seconds and gives a local time no offset, so the text is read back as
    // local time.
    const QDateTime when = record.when.isValid() ? record.when : QDateTime::currentDateTime();
    return QJsonObject{
        {QStringLiteral("disc_sha256"), record.discSha256},
        {QStringLiteral("disc"), record.disc},
        {QStringLiteral("target"), record.target},
        {QStringLiteral("binary"), record.binary},
        {QStringLiteral("launcher_version"), record.launcherVersion},
        {QStringLiteral("when"), when.toString(Qt::ISODate)},
    };
}

PreparedRecord preparedRecordFromJson(const QJsonObject& object)
{
    // A missing key or a value that is not a string becomes empty text, so a partial object still
    // gives a record.
    const auto text = [&object](const char* key) { return object.value(QLatin1String(key)).toString(); };
    PreparedRecord record;
    record.discSha256 = text("disc_sha256");
    record.disc = text("disc");
    record.target = text("target");
    record.binary = text("binary");
    record.launcherVersion = text("launcher_version");
    record.when = QDateTime::fromString(text("when"), Qt::ISODate);
    return record;
}

PreparedRecord readPreparedRecord(const QString& path)
{
    // A damaged record is moved aside by the read: the folder then reads as not prepared.
    QJsonObject object;
    if (readJsonObjectFile(path, object).result != JsonFileRead::Read)
        return {};
    PreparedRecord record = preparedRecordFromJson(object);
    // Worked out anew at each read: once the binary is deleted this turns false, while the other
    // fields stay filled.
    record.exists = !record.binary.isEmpty() && QFileInfo::exists(record.binary);
    return record;
}

bool writePreparedRecord(const QString& path, const PreparedRecord& record, WriteFailure* failure)
{
    return writeJsonObjectFile(path, preparedRecordToJson(record), failure);
}

}  // namespace vrek::launcher
