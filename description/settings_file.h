#pragma once

#include <QString>

namespace vrek::launcher {

struct WriteFailure;

// The game's settings file (korvane.ini): "key = value" lines, [section] headers,
// "#" and ";" comments. The launcher reads single keys and rewrites single lines; lines
// that are not UTF-8 (another program's comment, say) come back byte for byte.

QString readSettingsText(const QString& path);
QString stripSettingComment(const QString& line);
QString settingKeyOf(const QString& line, QString& section);
bool findSettingValue(const QString& text, const QString& key, QString& value);
// Empty when the first line of key is UTF-8 (or there is none); else a sentence for the
// player naming the encoding and the line: its value cannot be read as it was written.
QString unreadableSettingError(const QString& path, const QString& key);
QString readSettingValue(const QString& path, const QString& key, const QString& fallback = {});
QString setSettingInText(const QString& text, const QString& key, const QString& value, bool* changed = nullptr);
bool writeSettingValue(const QString& path, const QString& key, const QString& value, WriteFailure* failure);
bool writeSettingValue(const QString& path, const QString& key, const QString& value, QString* error = nullptr);

// The line end this system writes ("\r\n" on Windows, "\n" elsewhere).
QString settingsLineEnd();

// The same operations with the line end given, so that every system's form stays testable.
QString setSettingInTextWithLineEnd(const QString& text, const QString& key, const QString& value,
                                    const QString& lineEnd, bool* changed = nullptr);
bool writeSettingValueWithLineEnd(const QString& path, const QString& key, const QString& value, const QString& lineEnd,
                                  WriteFailure* failure);
bool writeSettingValueWithLineEnd(const QString& path, const QString& key, const QString& value, const QString& lineEnd,
                                  QString* error = nullptr);

}  // namespace vrek::launcher
