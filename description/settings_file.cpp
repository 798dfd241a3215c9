#include "description/settings_file.h"

#include "description/whole_file_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

namespace vrek::launcher {

namespace {

// Lines split at LF; the CRs that end a line (CR LF pairs, or a file that ends in CR)
// belong to the line end, not to the line.
QStringList splitLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1) == QLatin1Char('\r'))
            --end;
        line.truncate(end);
    }
    return lines;
}

// `valid` is false when the data is not UTF-8: its text then holds replacement characters.
QString decodeUtf8(const QByteArray& data, bool& valid)
{
    // The decoder drops a leading byte-order mark, which would otherwise become
    // part of the first key.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(data);
    valid = !decoder.hasError();
    return text;
}

// The file's text, empty when it is missing or cannot be read. False when the text cannot
// stand for the file in a rewrite: the file exists but cannot be read (rewriting it from
// nothing would lose every other setting), or it is not UTF-8 (its other lines would not
// come back as they were). Only regular files are opened: a FIFO would keep the launcher
// waiting for a writer.
bool readExistingSettingsText(const QString& path, QString& text)
{
    text.clear();
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    if (!info.isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    bool valid = false;
    text = decodeUtf8(data, valid);
    return valid;
}

// Rewrites the first line of the key, or appends the key at the top level; true when the
// lines changed.
bool setSettingInLines(QStringList& lines, const QString& key, const QString& value)
{
    QString section;
    for (QString& line : lines) {
        if (settingKeyOf(line, section) != key)
            continue;
        // The name keeps its spelling; indentation and a trailing comment go.
        const QString rewritten =
            line.left(line.indexOf(QLatin1Char('='))).trimmed() + QStringLiteral(" = ") + value;
        const bool differs = rewritten != line;
        line = rewritten;
        return differs;
    }
    // New keys are full keys, so they must land outside any section.
    if (!lines.isEmpty() && !section.isEmpty())
        lines.append(QStringLiteral("[]"));
    lines.append(key + QStringLiteral(" = ") + value);
    return true;
}

// A key that would not read back as itself: the reader trims names, ends them at "=",
// cuts comments at "#" or ";", may take a "[" line for a header and splits at line
// breaks. Written anyway, it would never be found and be appended again at every write.
bool settingsFileCanHoldKey(const QString& key)
{
    static const QString kBreaksTheSyntax = QStringLiteral("=#;[\n\r");
    if (key != key.trimmed())
        return false;
    for (const QChar c : key) {
        if (kBreaksTheSyntax.contains(c))
            return false;
    }
    return true;
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

}  // namespace

QString settingsLineEnd()
{
#if defined(_WIN32)
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

QString readSettingsText(const QString& path)
{
    QString text;
    readExistingSettingsText(path, text);
    return text;
}

QString stripSettingComment(const QString& line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char('#') || line.at(i) == QLatin1Char(';'))
            return line.left(i);
    }
    return line;
}

QString settingKeyOf(const QString& line, QString& section)
{
    const QString content = stripSettingComment(line).trimmed();
    if (content.startsWith(QLatin1Char('[')) && content.endsWith(QLatin1Char(']'))) {
        section = content.mid(1, content.size() - 2).trimmed();
        return {};
    }
    const qsizetype equals = content.indexOf(QLatin1Char('='));
    if (equals < 0)
        return {};
    const QString name = content.left(equals).trimmed();
    if (section.isEmpty() || name.contains(QLatin1Char('.')))
        return name;
    return section + QLatin1Char('.') + name;
}

bool findSettingValue(const QString& text, const QString& key, QString& value)
{
    if (key.isEmpty())
        return false;
    QString section;
    for (const QString& line : splitLines(text)) {
        if (settingKeyOf(line, section) != key)
            continue;
        const QString content = stripSettingComment(line);
        value = content.mid(content.indexOf(QLatin1Char('=')) + 1).trimmed();
        return true;
    }
    return false;
}

QString readSettingValue(const QString& path, const QString& key, const QString& fallback)
{
    QString value;
    return findSettingValue(readSettingsText(path), key, value) ? value : fallback;
}

QString setSettingInTextWithLineEnd(const QString& text, const QString& key, const QString& value,
                                    const QString& lineEnd, bool* changed)
{
    QStringList lines = splitLines(text);
    if (lines.last().isEmpty())
        lines.removeLast();
    const bool differs = !key.isEmpty() && setSettingInLines(lines, key, value);
    if (changed)
        *changed = differs;

    QString result;
    for (const QString& line : lines)
        result += line + lineEnd;
    return result;
}

QString setSettingInText(const QString& text, const QString& key, const QString& value,
                         bool* changed)
{
    return setSettingInTextWithLineEnd(text, key, value, settingsLineEnd(), changed);
}

bool writeSettingValueWithLineEnd(const QString& path, const QString& key, const QString& value,
                                  const QString& lineEnd, QString* error)
{
    // The file knows no escaping: a line break would end the value and let the rest of it
    // (a folder name, say) become lines and keys of its own.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return fail(error, QStringLiteral("cannot write a line break into %1").arg(path));
    if (!settingsFileCanHoldKey(key))
        return fail(error, QStringLiteral("cannot write the key \"%1\" into %2").arg(key, path));
    QString current;
    if (!readExistingSettingsText(path, current))
        return fail(error, QStringLiteral("cannot write %1").arg(path));
    const QByteArray bytes =
        setSettingInTextWithLineEnd(current, key, value, lineEnd).toUtf8();

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(error, QStringLiteral("cannot create the folder of %1").arg(path));
    return writeFileWhole(path, bytes, error);
}

bool writeSettingValue(const QString& path, const QString& key, const QString& value,
                       QString* error)
{
    return writeSettingValueWithLineEnd(path, key, value, settingsLineEnd(), error);
}

}  // namespace vrek::launcher
