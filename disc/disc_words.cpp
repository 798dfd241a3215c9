/*
 * Chooses the badge, headline and details for a judged disc from its verdict. Modified covers
 * several causes, which modifiedWords tells apart by the wording of the stored English reason and
 * by whether a hash was computed. The phrases it looks for come from the sentences in
 * disc_reason.cpp, so the two must change together or a damaged copy would be shown as a changed
 * disc.
 */
#include "disc/disc_words.h"

#include "description/game_description.h"
#include "disc/disc_identity.h"
#include "discimage/disc_image.h"

#include <QFileInfo>

namespace vrek::launcher {

namespace {

const QString kCopyAgain = QStringLiteral("Copy your disc again and choose the new image.");

// The reader's part of a Modified reason: what comes before the description's own sentence.
QString readerPart(const QString& reason, const GameDescription& description)
{
    // The same choice that was made when the reason was written, so the tail matches as long as
    // the description's text is unchanged.
    const QString tail =
        description.modified_reason.isEmpty() ? defaultModifiedReason() : description.modified_reason;
    // "F could not be read from the disc (E). T" with the tail T becomes "F could not be read from
    // the disc (E)." A reason with another ending is kept whole.
    const QString head = reason.endsWith(tail) ? reason.left(reason.size() - tail.size()) : reason;
    return head.trimmed();
}

DiscWords modifiedWords(const DiscIdentity& identity, const GameDescription& description)
{
    // Only a supported entry is hashed; its file failing to read means the copy is short or broken.
    if (!identity.file.isEmpty() &&
        identity.reason.startsWith(QStringLiteral("%1 could not be read from the disc (").arg(identity.file)))
        return {QStringLiteral("Damaged copy"),
                QStringLiteral("This copy of the disc is incomplete or damaged. ") + kCopyAgain,
                readerPart(identity.reason, description)};
    // A missing file is found before any hashing, so the hash is empty. A disc whose content
    // differs has a hash, which keeps a description's own sentence with similar words from
    // matching here.
    if (identity.sha256.isEmpty() && identity.reason.contains(QLatin1String(" is missing from the disc. ")))
        return {QStringLiteral("Changed disc"),
                QStringLiteral("This disc image lacks a file of the original disc. ") + kCopyAgain,
                readerPart(identity.reason, description)};
    // What remains is a disc whose hash differs; its reason is already a sentence for the player
    // and serves as the headline.
    return {QStringLiteral("Changed disc"), identity.reason, {}};
}

}  // namespace

DiscWords discWords(const DiscIdentity& identity, const GameDescription& description)
{
    const QString fileName = QFileInfo(identity.path).fileName();
    switch (identity.verdict) {
    case DiscVerdict::Supported:
        return {};
    case DiscVerdict::OtherRegion:
        return {QStringLiteral("Other edition"), identity.reason, {}};
    case DiscVerdict::Modified:
        return modifiedWords(identity, description);
    case DiscVerdict::NotTheGame:
        return {QStringLiteral("Other game"),
                QStringLiteral("This is not a disc image of %1. Choose a disc image of the game you own.")
                    .arg(description.name),
                identity.reason};
    case DiscVerdict::NotADisc:
        return {QStringLiteral("Not a disc image"),
                QStringLiteral("\"%1\" is not a disc image the launcher can read. It may be damaged or in another "
                               "format; choose a copy of your disc made as %2.")
                    .arg(fileName, QString::fromLatin1(discimage::kReadFormats)),
                identity.reason};
    case DiscVerdict::Unreadable:
        // Leaves the switch for the return below, which also serves a number outside the enum.
        // Without a default label a compiler can warn about a new verdict that has no case.
        break;
    }
    return {QStringLiteral("Cannot be opened"),
            QStringLiteral("\"%1\" could not be opened. Check that the file is still there and that you may read it.")
                .arg(fileName),
            identity.reason};
}

}  // namespace vrek::launcher
