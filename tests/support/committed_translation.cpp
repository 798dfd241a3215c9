/*
 * Reads the German translation file into a hash on the first lookup and answers later lookups from
 * memory. The key is the context, a line feed and the source text, built the same way by the
 * reader and by the lookup; a change to one needs the same change in the other.
 */
#include "tests/support/committed_translation.h"

#include "description/language.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

namespace vrek::test {

namespace {

// Finished translations by context and source, read once; a plural's forms joined by '|'.
QHash<QString, QString> readCommittedGerman()
{
    QHash<QString, QString> found;
    QFile file(QStringLiteral(VREK_SOURCE_DIR "/translations/korvane_de.ts"));
    // An unreadable file gives an empty hash, so every lookup then returns an empty string.
    if (!file.open(QIODevice::ReadOnly))
        return found;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    QStringList forms;
    bool numerus = false;
    bool finished = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Stored at the closing tag, when source and forms are complete. The context carries over
        // from message to message until the next name element; a repeated key keeps the last
        // entry.
        if (xml.isEndElement() && xml.name() == QLatin1String("message") && finished)
            found.insert(context + QLatin1Char('\n') + source, forms.join(QLatin1Char('|')));
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("message")) {
            numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            forms.clear();
            finished = false;
        } else if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // A type attribute, such as "unfinished", keeps the message out of the hash. A
            // plural's text sits in child elements, on which readElementText() would raise an
            // error, so those are read one by one below.
            finished = xml.attributes().value(QLatin1String("type")).isEmpty();
            if (!numerus)
                forms.append(xml.readElementText());
        } else if (xml.name() == QLatin1String("numerusform")) {
            forms.append(xml.readElementText());
        }
    }
    return found;
}

}  // namespace

QString committedGerman(const QString& context, const QString& source)
{
    static const QHash<QString, QString> file = readCommittedGerman();
    return file.value(context + QLatin1Char('\n') + source);
}

EnglishAfterwards::~EnglishAfterwards() { launcher::installLanguage(QStringLiteral("en")); }

}  // namespace vrek::test
