#include "tests/support/committed_translation.h"

#include "description/language.h"

#include <QFile>
#include <QXmlStreamReader>

namespace vrek::test {

QString committedGerman(const QString& context, const QString& source)
{
    QFile file(QStringLiteral(VREK_SOURCE_DIR "/translations/korvane_de.ts"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QString name;
    QString text;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            name = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            text = xml.readElementText();
        else if (xml.name() == QLatin1String("translation") && name == context && text == source &&
                 xml.attributes().value(QLatin1String("type")).isEmpty())
            return xml.readElementText();
    }
    return {};
}

EnglishAfterwards::~EnglishAfterwards() { launcher::installLanguage(QStringLiteral("en")); }

}  // namespace vrek::test
