#pragma once

#include <QByteArray>
#include <QString>

namespace vrek::launcher {

// Outside text (a game's output, a file name, a server's answer) goes into the launcher's
// logs with its control characters escaped as \xHH (\u00HH for C1), so that reading a log
// in a terminal can neither run escape sequences nor forge a line. Tabs are kept.
QString escapedLogLine(const QString& text);

// The same for a raw stream of output bytes that keeps its own line ends: '\n' and "\r\n"
// stay, and every other control byte (a '\r' inside a line too) is escaped.
// C1 characters are caught in their UTF-8 form.
QByteArray escapedLogBytes(const QByteArray& bytes);

}  // namespace vrek::launcher
