/*
 * Formats the text of a run without a window: the remaining time, progress lines that skip
 * repeats, and JSON objects on one line.
 */
#include "entry/headless_output.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace vrek::launcher {

namespace {

// The writer only renders arrays and objects: render [value] and drop the brackets.
QByteArray jsonText(const QJsonValue& value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

}  // namespace

QString headlessTimeText(qlonglong etaSeconds)
{
    if (etaSeconds < 0)
        return {};
    if (etaSeconds <= 59)
        return QCoreApplication::translate("HeadlessProgress", "less than a minute left");
    // Rounds to the nearest minute: 89 seconds give (89 + 30) / 60 = 1, and 90 give 2.
    const qlonglong minutes = (etaSeconds + 30) / 60;
    return QCoreApplication::translate("HeadlessProgress", "about %n minute(s) left", nullptr, int(minutes));
}

QString HeadlessProgressLines::next(double fraction, qlonglong etaSeconds, const QString& phaseText)
{
    const int percent = int(std::floor(fraction * 100.0 + 0.5));
    const QString text = phaseText + QStringLiteral("  ") + headlessTimeText(etaSeconds);
    // A change in either is enough for a new line. m_lastPercent starts at -1, so the first call
    // with a fraction from 0 up prints.
    if (percent == m_lastPercent && text == m_lastText)
        return {};
    m_lastPercent = percent;
    m_lastText = text;
    return QStringLiteral("[%1%] %2\n").arg(percent, 3).arg(text);
}

QByteArray oneLineJsonObject(const JsonMembers& members)
{
    // Joined by hand because QJsonObject sorts its members by name and would lose the given order.
    QByteArray line = "{ ";
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i > 0)
            line += ", ";
        line += jsonText(members.at(i).first);
        line += ": ";
        line += jsonText(members.at(i).second);
    }
    line += " }\n";
    return line;
}

}  // namespace vrek::launcher
