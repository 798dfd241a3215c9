#include "description/json_file.h"

#include "description/whole_file_write.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace vrek::launcher {

namespace {

// The first free name of <path>.<kind>-<local time>[-N]: two damaged files within one
// second keep each other.
QString freeAsideName(const QString& path, const QString& kind)
{
    const QString stem = path + QLatin1Char('.') + kind + QLatin1Char('-') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem;
    for (int n = 2; QFileInfo(name).exists() || QFileInfo(name).isSymLink(); ++n)
        name = stem + QLatin1Char('-') + QString::number(n);
    return name;
}

JsonFileOutcome setAside(const QString& path, bool link, const QString& detail)
{
    JsonFileOutcome outcome;
    outcome.wasLink = link;
    outcome.detail = detail;
    const QString aside = freeAsideName(path, link ? QStringLiteral("link") : QStringLiteral("damaged"));
    // A rename moves a link itself, never what it points to.
    if (QFile::rename(path, aside)) {
        outcome.result = JsonFileRead::SetAside;
        outcome.asidePath = aside;
    } else {
        outcome.result = JsonFileRead::Stuck;
    }
    return outcome;
}

}  // namespace

JsonFileOutcome readJsonObjectFile(const QString& path, QJsonObject& object, qint64 limit)
{
    object = QJsonObject();
    const QFileInfo info(path);
    // Checked before exists(): a dangling link does not exist, yet a write would make its target.
    if (info.isSymLink())
        return setAside(path, true, QStringLiteral("a link"));
    QByteArray bytes;
    const BoundedRead read = readBoundedFile(path, bytes, limit);
    switch (read) {
    case BoundedRead::Read:
        break;
    case BoundedRead::Missing:
        return {};
    case BoundedRead::NotRegular: {
        // A folder, FIFO or device is the player's doing: left where it is, and not replaced.
        JsonFileOutcome stuck;
        stuck.result = JsonFileRead::Stuck;
        stuck.detail = QStringLiteral("not a regular file");
        return stuck;
    }
    case BoundedRead::TooLarge:
        return setAside(path, false, QStringLiteral("larger than %1 MiB").arg(limit >> 20));
    case BoundedRead::Unreadable:
        return setAside(path, false, QStringLiteral("unreadable"));
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return setAside(path, false, QStringLiteral("not JSON (%1)").arg(error.errorString()));
    if (!document.isObject())
        return setAside(path, false, QStringLiteral("not a JSON object"));
    object = document.object();
    JsonFileOutcome outcome;
    outcome.result = JsonFileRead::Read;
    return outcome;
}

bool writeJsonObjectFile(const QString& path, const QJsonObject& object, WriteFailure* failure)
{
    // QSaveFile writes through a link to whatever it names.
    if (QFileInfo(path).isSymLink())
        return failWrite(failure, QStringLiteral("cannot write %1: it is a link").arg(path));
    return writeFileWhole(path, QJsonDocument(object).toJson(QJsonDocument::Indented), failure);
}

}  // namespace vrek::launcher
