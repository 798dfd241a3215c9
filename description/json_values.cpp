/*
 * Looks up members by key and converts them without ever failing: absent and mistyped members
 * alike give the fallback, or an empty object, array or list where there is none.
 */
#include "description/json_values.h"

namespace vrek::launcher {

QString stringOf(const QJsonObject& object, const char* key, const QString& fallback)
{
    // An absent key yields an undefined value, which fails the type test just as a wrong type
    // does.
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : fallback;
}

bool boolOf(const QJsonObject& object, const char* key, bool fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isBool() ? value.toBool() : fallback;
}

QJsonObject objectOf(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toObject(); }

QJsonArray arrayOf(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toArray(); }

QStringList stringListOf(const QJsonObject& object, const char* key)
{
    QStringList list;
    for (const QJsonValue& element : arrayOf(object, key))
        list.append(element.toString());
    return list;
}

}  // namespace vrek::launcher
