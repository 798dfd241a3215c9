#pragma once
// The German translation of a source text as the committed translations/korvane_de.ts holds
// it, so that a test compares what the translator shows with the file, not with itself.

#include <QString>

namespace vrek::test {

// Empty when the file has no finished translation for the text under that context.
QString committedGerman(const QString& context, const QString& source);

}  // namespace vrek::test
