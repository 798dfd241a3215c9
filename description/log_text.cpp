#include "description/log_text.h"

namespace vrek::launcher {

namespace {

bool isControl(char16_t c) { return (c < 0x20 && c != u'\t') || (c >= 0x7f && c <= 0x9f); }

void appendEscape(QByteArray& out, unsigned value, const char* prefix)
{
    static const char hex[] = "0123456789abcdef";
    out += prefix;
    out += hex[(value >> 4) & 0xf];
    out += hex[value & 0xf];
}

}  // namespace

QString escapedLogLine(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && !isControl(text.at(i).unicode()))
        ++i;
    if (i == text.size())
        return text;
    QString out = text.left(i);
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!isControl(c)) {
            out += QChar(c);
            continue;
        }
        QByteArray escape;
        appendEscape(escape, c, c < 0x80 ? "\\x" : "\\u00");
        out += QString::fromLatin1(escape);
    }
    return out;
}

QByteArray escapedLogBytes(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes.at(i));
        // A carriage return before a line feed, or at the end of a read (its line feed may
        // come with the next), is the line end of a Windows program.
        if (c == '\r' && (i + 1 == bytes.size() || bytes.at(i + 1) == '\n')) {
            out += char(c);
            continue;
        }
        // U+0080..U+009F in UTF-8: C2 80..C2 9F.
        if (c == 0xc2 && i + 1 < bytes.size()) {
            const unsigned char next = static_cast<unsigned char>(bytes.at(i + 1));
            if (next >= 0x80 && next <= 0x9f) {
                appendEscape(out, next, "\\u00");
                ++i;
                continue;
            }
        }
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f)
            appendEscape(out, c, "\\x");
        else
            out += char(c);
    }
    return out;
}

}  // namespace vrek::launcher
