#include "description/settings_file.h"

#include "description/bounded_read.h"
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

// One line of the file as it was written, and as text. A line that is not UTF-8 (a
// Latin-1 comment, say) keeps its bytes for the rewrite; its text, with replacement
// characters, serves only to find its key.
struct SettingsLine {
    QByteArray raw;
    QString text;
    bool utf8 = true;
};

QString decodeLine(const QByteArray& raw, bool& valid)
{
    // A U+FEFF inside the text is a character like any other; only the file's own mark goes.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(raw);
    valid = !decoder.hasError();
    return text;
}

// Split at LF; the CRs that end a line belong to the line end.
QList<SettingsLine> splitByteLines(QByteArray data)
{
    QList<SettingsLine> lines;
    for (QByteArray& raw : data.split('\n')) {
        qsizetype end = raw.size();
        while (end > 0 && raw.at(end - 1) == '\r')
            --end;
        raw.truncate(end);
        SettingsLine line;
        line.text = decodeLine(raw, line.utf8);
        line.raw = std::move(raw);
        lines.append(std::move(line));
    }
    return lines;
}

// The file's lines; none when it is missing. False when the lines cannot stand for the
// file in a rewrite: it exists but cannot be read (rewriting it from nothing would lose
// every other setting). Only regular files are opened: a FIFO would keep the launcher
// waiting for a writer.
bool readExistingSettingsLines(const QString& path, QList<SettingsLine>& lines)
{
    lines.clear();
    QByteArray data;
    const BoundedRead read = readBoundedFile(path, data);
    if (read == BoundedRead::Missing)
        return true;
    if (read != BoundedRead::Read)
        return false;
    // A byte-order mark would otherwise become part of the first key.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    lines = splitByteLines(data);
    return true;
}

QString joinedText(const QList<SettingsLine>& lines)
{
    QStringList texts;
    for (const SettingsLine& line : lines)
        texts.append(line.text);
    return texts.join(QLatin1Char('\n'));
}

// Rewrites the first line of the key, or appends the key at the top level; true when the
// lines changed.
bool setSettingInLines(QList<SettingsLine>& lines, const QString& key, const QString& value)
{
    QString section;
    for (SettingsLine& line : lines) {
        if (settingKeyOf(line.text, section) != key)
            continue;
        // The name keeps its spelling (its very bytes); indentation and a trailing comment go.
        const QByteArray rewritten = line.raw.left(line.raw.indexOf('=')).trimmed() + " = " + value.toUtf8();
        const bool differs = rewritten != line.raw;
        line.raw = rewritten;
        line.text = decodeLine(rewritten, line.utf8);
        return differs;
    }
    // New keys are full keys, so they must land outside any section.
    if (!lines.isEmpty() && !section.isEmpty())
        lines.append({QByteArrayLiteral("[]"), QStringLiteral("[]"), true});
    const QString added = key + QStringLiteral(" = ") + value;
    lines.append({added.toUtf8(), added, true});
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

QByteArray setSettingInByteLines(QList<SettingsLine> lines, const QString& key, const QString& value,
                                 const QString& lineEnd, bool* changed)
{
    if (!lines.isEmpty() && lines.last().raw.isEmpty())
        lines.removeLast();
    const bool differs = !key.isEmpty() && setSettingInLines(lines, key, value);
    if (changed)
        *changed = differs;
    const QByteArray end = lineEnd.toUtf8();
    QByteArray result;
    for (const SettingsLine& line : lines)
        result += line.raw + end;
    return result;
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
    QList<SettingsLine> lines;
    readExistingSettingsLines(path, lines);
    return joinedText(lines);
}

QString unreadableSettingError(const QString& path, const QString& key)
{
    QList<SettingsLine> lines;
    readExistingSettingsLines(path, lines);
    QString section;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (settingKeyOf(lines.at(i).text, section) != key)
            continue;
        if (lines.at(i).utf8)
            return {};
        return QStringLiteral(
                   "Line %1 of %2 is not UTF-8 text, so its %3 cannot be read. Save the file as "
                   "UTF-8, or remove that line, and try again.")
            .arg(i + 1)
            .arg(QDir::toNativeSeparators(path), key);
    }
    return {};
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
    bool valid = true;  // the bytes came from text: always UTF-8
    return decodeLine(setSettingInByteLines(splitByteLines(text.toUtf8()), key, value, lineEnd, changed), valid);
}

QString setSettingInText(const QString& text, const QString& key, const QString& value, bool* changed)
{
    return setSettingInTextWithLineEnd(text, key, value, settingsLineEnd(), changed);
}

bool writeSettingValueWithLineEnd(const QString& path, const QString& key, const QString& value, const QString& lineEnd,
                                  WriteFailure* failure)
{
    // The file knows no escaping: a line break would end the value and let the rest of it
    // (a folder name, say) become lines and keys of its own.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return failWrite(failure, QStringLiteral("cannot write a line break into %1").arg(path));
    if (!settingsFileCanHoldKey(key))
        return failWrite(failure, QStringLiteral("cannot write the key \"%1\" into %2").arg(key, path));
    QList<SettingsLine> current;
    if (!readExistingSettingsLines(path, current))
        return failWrite(failure, QStringLiteral("cannot write %1").arg(path));
    const QByteArray bytes = setSettingInByteLines(std::move(current), key, value, lineEnd, nullptr);

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return failWrite(failure, QStringLiteral("cannot create the folder of %1").arg(path));
    return writeFileWhole(path, bytes, failure);
}

bool writeSettingValueWithLineEnd(const QString& path, const QString& key, const QString& value, const QString& lineEnd,
                                  QString* error)
{
    WriteFailure failure;
    return keepDetail(writeSettingValueWithLineEnd(path, key, value, lineEnd, &failure), failure, error);
}

bool writeSettingValue(const QString& path, const QString& key, const QString& value, WriteFailure* failure)
{
    return writeSettingValueWithLineEnd(path, key, value, settingsLineEnd(), failure);
}

bool writeSettingValue(const QString& path, const QString& key, const QString& value, QString* error)
{
    return writeSettingValueWithLineEnd(path, key, value, settingsLineEnd(), error);
}

}  // namespace vrek::launcher
