#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace vrek::launcher {

// "" when unknown (negative), "less than a minute left", or "about N minute(s) left".
QString headlessTimeText(qlonglong etaSeconds);

// Turns progress signals into "[ 43%] phase  time" lines, dropping repeats.
class HeadlessProgressLines {
public:
    // The line to print (with its newline), or empty when it would repeat the last one.
    QString next(double fraction, qlonglong etaSeconds, const QString& phaseText);

private:
    int m_lastPercent = -1;
    QString m_lastText;
};

using JsonMembers = QList<QPair<QString, QJsonValue>>;

// One-line object "{ "a": 1, "b": "x" }\n" with members in the given order. Every name
// and value goes through the JSON writer, so any text stays valid JSON.
QByteArray oneLineJsonObject(const JsonMembers& members);

}  // namespace vrek::launcher
