#include "disc/disc_words.h"

#include "description/game_description.h"
#include "disc/disc_identity.h"
#include "disc/disc_reason.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vrek::launcher {

namespace {

QString words(const char* text) { return QCoreApplication::translate("DiscWords", text); }

QString readerPart(const DiscIdentity& identity, const GameDescription& description)
{
    return discReason(identity, description, true);
}

DiscWords modifiedWords(const DiscIdentity& identity, const GameDescription& description)
{
    // Only a supported entry is hashed; its file failing to read means the copy is short or broken.
    if (identity.reasonKind == QLatin1String(disc_reason::kFileUnreadable))
        return {words(QT_TRANSLATE_NOOP("DiscWords", "Damaged copy")),
                words(QT_TRANSLATE_NOOP("DiscWords",
                                        "This copy of the disc is incomplete or damaged. Copy your "
                                        "disc again and choose the new image.")),
                readerPart(identity, description)};
    if (identity.reasonKind == QLatin1String(disc_reason::kFileMissing))
        return {words(QT_TRANSLATE_NOOP("DiscWords", "Changed disc")),
                words(QT_TRANSLATE_NOOP("DiscWords",
                                        "This disc image lacks a file of the original disc. Copy your "
                                        "disc again and choose the new image.")),
                readerPart(identity, description)};
    return {words("Changed disc"), discReason(identity, description), {}};
}

}  // namespace

DiscWords discWords(const DiscIdentity& identity, const GameDescription& description)
{
    const QString fileName = QFileInfo(identity.path).fileName();
    switch (identity.verdict) {
    case DiscVerdict::Supported:
        return {};
    case DiscVerdict::OtherRegion:
        return {words(QT_TRANSLATE_NOOP("DiscWords", "Other edition")), discReason(identity, description), {}};
    case DiscVerdict::Modified:
        return modifiedWords(identity, description);
    case DiscVerdict::NotTheGame:
        return {words(QT_TRANSLATE_NOOP("DiscWords", "Other game")),
                words(QT_TRANSLATE_NOOP("DiscWords",
                                        "This is not a disc image of %1. Choose a disc image of the "
                                        "game you own."))
                    .arg(description.name),
                discReason(identity, description)};
    case DiscVerdict::NotADisc:
        return {words(QT_TRANSLATE_NOOP("DiscWords", "Not a disc image")),
                words(QT_TRANSLATE_NOOP("DiscWords",
                                        "\"%1\" is not a disc image the launcher can read. It may be "
                                        "damaged or in another format; choose a copy of your disc "
                                        "made as %2."))
                    .arg(fileName, discReadFormats()),
                discReason(identity, description)};
    case DiscVerdict::Unreadable:
        break;
    }
    return {words(QT_TRANSLATE_NOOP("DiscWords", "Cannot be opened")),
            words(QT_TRANSLATE_NOOP("DiscWords",
                                    "\"%1\" could not be opened. Check that the file is still there "
                                    "and that you may read it."))
                .arg(fileName),
            discReason(identity, description)};
}

}  // namespace vrek::launcher
