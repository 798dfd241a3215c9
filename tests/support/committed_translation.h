#pragma once
// The German translation of a source text as the committed translations/korvane_de.ts holds
// it, so that a test compares what the translator shows with the file, not with itself.

#include <QString>

namespace vrek::test {

// Empty when the file has no finished translation for the text under that context; a
// plural's forms come joined by '|'.
QString committedGerman(const QString& context, const QString& source);

// Puts English back at the end of a scope, whatever the test did in it, so that the next
// test reads the source texts.
struct EnglishAfterwards {
    EnglishAfterwards() = default;
    EnglishAfterwards(const EnglishAfterwards&) = delete;
    EnglishAfterwards& operator=(const EnglishAfterwards&) = delete;
    ~EnglishAfterwards();
};

}  // namespace vrek::test
