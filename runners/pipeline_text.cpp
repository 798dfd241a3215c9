/*
 * Looks up pipeline texts in the "Pipeline" translation context and fills a phase text's
 * placeholders after translating, so a translation may reorder them.
 */
#include "runners/pipeline_text.h"

#include "prepare/pipeline_types.h"

#include <QCoreApplication>

namespace vrek::launcher {

QString pipelineText(const char* text) { return QCoreApplication::translate("Pipeline", text); }

QString pipelineText(const std::string& text) { return pipelineText(text.c_str()); }

QString pipelineText(const prepare::PhaseText& text)
{
    // One pass, so that a value is never read as a placeholder itself.
    const QString source = QCoreApplication::translate("Pipeline", text.source);
    QString shown;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar next = i + 1 < source.size() ? source.at(i + 1) : QChar();
        const int index = next.digitValue() - 1;
        // A non-digit gives index -2 and '0' gives -1, so both stay as written. With one argument,
        // "%1" is replaced, "%2" is shown literally, and "%10" becomes the argument followed by 0.
        if (source.at(i) == QLatin1Char('%') && index >= 0 && std::size_t(index) < text.arguments.size()) {
            shown += QString::fromStdString(text.arguments[std::size_t(index)]);
            ++i;
        } else {
            shown += source.at(i);
        }
    }
    return shown;
}

}  // namespace vrek::launcher
