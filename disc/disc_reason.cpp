/*
 * Builds the sentence that explains a verdict from a kind, its arguments and the game description.
 * setDiscReason stores kind and arguments together with the English sentence; discReason later
 * rebuilds the sentence from the same parts through the translator and falls back to the stored
 * one. Both go through sentenceFor, which looks the kind up in kSentences and decides what fills
 * the placeholders.
 */
#include "disc/disc_reason.h"

#include "description/game_description.h"
#include "disc/disc_identity.h"
#include "discimage/disc_image.h"

#include <QCoreApplication>

#include <cstring>

namespace vrek::launcher {

namespace {

// The disc image reader's list of formats, which it keeps in English.
const char* const kReadFormats = QT_TRANSLATE_NOOP("DiscReason", "ISO 9660, BIN/CUE, CHD, CSO and ZSO");

// `text` is the source string for the translator; it is null for the kind whose whole sentence
// comes from the description.
struct Sentence {
    const char* kind;
    int arguments;
    const char* text;
};

// Each kind's English sentence and how many arguments the library keeps for it; the rest of
// what a sentence says comes from the description when it is said.
constexpr Sentence kSentences[] = {
    {disc_reason::kNameNotText, 1,
     QT_TRANSLATE_NOOP("DiscReason",
                       "The name \"%1\" holds bytes that are not UTF-8 text, so the launcher cannot "
                       "open it. Rename the file and choose it again.")},
    {disc_reason::kUnopenable, 2, QT_TRANSLATE_NOOP("DiscReason", "\"%1\" could not be opened (%2).")},
    {disc_reason::kNotADisc, 2,
     QT_TRANSLATE_NOOP("DiscReason",
                       "\"%1\" cannot be read as a disc image (%2). It may be a damaged download or a "
                       "different format (disc images are read as %3).")},
    {disc_reason::kNotTheGame, 1,
     QT_TRANSLATE_NOOP("DiscReason",
                       "This is not a %1 disc image. \"%2\" has no %3 on it. "
                       "Choose a disc image of the game you own.")},
    {disc_reason::kFileUnreadable, 2, QT_TRANSLATE_NOOP("DiscReason", "%1 could not be read from the disc (%2). %3")},
    {disc_reason::kFileMissing, 1, QT_TRANSLATE_NOOP("DiscReason", "%1 is missing from the disc. %2")},
    {disc_reason::kChanged, 0, nullptr},
    {disc_reason::kOtherRegion, 0, QT_TRANSLATE_NOOP("DiscReason", "This version prepares only the %1 disc (%2).")},
};

// The result points into the static table and stays valid. An empty or unknown kind gives null,
// which sentenceFor turns into an empty sentence.
const Sentence* sentenceOf(const QString& kind)
{
    for (const Sentence& sentence : kSentences) {
        if (kind == QLatin1String(sentence.kind))
            return &sentence;
    }
    return nullptr;
}

QString said(const char* text, bool translated)
{
    // QT_TRANSLATE_NOOP only marks a text for extraction; the lookup happens here, so the context
    // must be the same "DiscReason" as in the marks.
    return translated ? QCoreApplication::translate("DiscReason", text) : QString::fromUtf8(text);
}

QString readFormats(bool translated)
{
    // Translated only while the reader's list is the one translated here.
    return std::strcmp(kReadFormats, discimage::kReadFormats) == 0 ? said(kReadFormats, translated)
                                                                   : QString::fromUtf8(discimage::kReadFormats);
}

// "A or B or C": each pair is one translated text, so no language is handed an English "or".
QString eitherOf(const QList<DiscFingerprint>& fingerprints, bool translated)
{
    QString list;
    for (const DiscFingerprint& fingerprint : fingerprints) {
        // For files A, B and C the list grows from "A" to "A or B" to "A or B or C". A single file
        // stands alone, and no fingerprints give an empty string.
        list = list.isEmpty()
                   ? fingerprint.file
                   : said(QT_TRANSLATE_NOOP("DiscReason", "%1 or %2"), translated).arg(list, fingerprint.file);
    }
    return list;
}

QString modifiedReason(const GameDescription& description, bool readerOnly)
{
    // An empty result leaves a blank at the end of the two file sentences, which discReason trims.
    if (readerOnly)
        return {};
    return description.modified_reason.isEmpty() ? defaultModifiedReason() : description.modified_reason;
}

// Empty when the kind is unknown or the arguments do not fit it.
QString sentenceFor(const QString& kind, const QStringList& arguments, const GameDescription& description,
                    const QString& file, bool translated, bool readerOnly = false)
{
    const Sentence* sentence = sentenceOf(kind);
    // The count must match exactly, because stored arguments may not fit the kind: kUnopenable
    // with one argument would otherwise lose the error text in its brackets.
    if (!sentence || arguments.size() != sentence->arguments)
        return {};
    // value() gives an empty string past the end of the list, so kinds with fewer than two
    // arguments need no check of their own.
    const QString a = arguments.value(0);
    const QString b = arguments.value(1);
    // Answered before the table's text is used, since this kind has none.
    if (kind == QLatin1String(disc_reason::kChanged))
        return modifiedReason(description, readerOnly);
    const QString text = said(sentence->text, translated);
    if (kind == QLatin1String(disc_reason::kNotADisc))
        return text.arg(a, b, readFormats(translated));
    if (kind == QLatin1String(disc_reason::kNotTheGame))
        return text.arg(description.name, a, eitherOf(description.fingerprints(), translated));
    if (kind == QLatin1String(disc_reason::kFileUnreadable))
        return text.arg(a, b, modifiedReason(description, readerOnly));
    if (kind == QLatin1String(disc_reason::kFileMissing))
        return text.arg(a, modifiedReason(description, readerOnly));
    if (kind == QLatin1String(disc_reason::kOtherRegion)) {
        // The entry is found again by the file name kept in the identity. When the description no
        // longer lists that file, the empty result lets discReason use the stored sentence.
        const DiscFingerprint* entry = description.findFingerprint(file);
        if (!entry)
            return {};
        // An entry's own reason goes ahead of the general sentence and is used as the description
        // gives it.
        if (!entry->reason.isEmpty())
            return entry->reason;
        // These are the label and id of the main fingerprint, the edition that is prepared, not
        // those of the disc being judged.
        return text.arg(description.fingerprint.region_label, description.fingerprint.id);
    }
    // Only kNameNotText, with one argument, and kUnopenable, with two, get this far. A new kind
    // that needs texts from the description must be handled above.
    return arguments.size() == 1 ? text.arg(a) : text.arg(a, b);
}

}  // namespace

void setDiscReason(DiscIdentity& identity, const GameDescription& description, const char* kind,
                   const QStringList& arguments)
{
    // For kOtherRegion identity.file must already be set, since sentenceFor finds the entry
    // through it.
    identity.reasonKind = QLatin1String(kind);
    identity.reasonArguments = arguments;
    identity.reason = sentenceFor(identity.reasonKind, arguments, description, identity.file, false);
}

QString discReason(const DiscIdentity& identity, const GameDescription& description, bool readerOnly)
{
    const QString text =
        sentenceFor(identity.reasonKind, identity.reasonArguments, description, identity.file, true, readerOnly);
    return text.isEmpty() ? identity.reason : text.trimmed();
}

QString discReadFormats() { return readFormats(true); }

}  // namespace vrek::launcher
