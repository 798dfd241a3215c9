#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vrek::launcher {

// Typed reads of JSON members: a member of the wrong type counts as missing, so a
// hand-edited file can never make a read fail.

QString stringOf(const QJsonObject& object, const char* key, const QString& fallback = {});
bool boolOf(const QJsonObject& object, const char* key, bool fallback);
QJsonObject objectOf(const QJsonObject& object, const char* key);
QJsonArray arrayOf(const QJsonObject& object, const char* key);
// One entry per array element, in order; an element that is not a string is kept empty.
QStringList stringListOf(const QJsonObject& object, const char* key);

}  // namespace vrek::launcher
