#include "description/game_description.h"
#include "disc/disc_identity.h"
#include "disc/disc_image_device.h"
#include "disc/iso_reader.h"
#include "discimage/disc_image.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace vrek::launcher {

namespace {

QString modifiedReason(const GameDescription& description)
{
    return description.modified_reason.isEmpty() ? defaultModifiedReason() : description.modified_reason;
}

QSet<QString> rootNames(const QList<IsoRootEntry>& entries)
{
    QSet<QString> names;
    for (const IsoRootEntry& entry : entries)
        names.insert(entry.name);
    return names;
}

// The first fingerprint, main one first, whose file is on the disc; looked up again by
// name so that entries naming the same file resolve to the first of them.
const DiscFingerprint* matchFingerprint(const GameDescription& description, const QSet<QString>& names)
{
    QList<const DiscFingerprint*> candidates{&description.fingerprint};
    for (const DiscFingerprint& alternate : description.alternates)
        candidates << &alternate;
    for (const DiscFingerprint* candidate : candidates) {
        if (names.contains(candidate->file.toUpper())) {
            const DiscFingerprint* first = description.findFingerprint(candidate->file);
            return first ? first : candidate;
        }
    }
    return nullptr;
}

QString missingRequiredFile(const GameDescription& description, const QSet<QString>& names)
{
    for (const QString& required : description.required_files) {
        if (!names.contains(required.toUpper()))
            return required;
    }
    return {};
}

void judgeUnopenableImage(DiscIdentity& identity, const QString& fileName, const QString& error)
{
    identity.verdict = DiscVerdict::Unreadable;
    identity.reason = QStringLiteral("\"%1\" could not be opened (%2).").arg(fileName, error);
}

void judgeUnreadableImage(DiscIdentity& identity, const QString& fileName, const QString& error)
{
    identity.verdict = DiscVerdict::NotADisc;
    identity.reason = QStringLiteral(
                          "\"%1\" cannot be read as a disc image (%2). It may be a damaged download or a "
                          "different format (disc images are read as %3).")
                          .arg(fileName, error, QString::fromLatin1(discimage::kReadFormats));
}

void judgeForeignDisc(DiscIdentity& identity, const GameDescription& description, const QString& fileName)
{
    QStringList files;
    for (const DiscFingerprint& candidate : description.fingerprints())
        files << candidate.file;
    identity.verdict = DiscVerdict::NotTheGame;
    identity.reason = QStringLiteral(
                          "This is not a %1 disc image. \"%2\" has no %3 on it. "
                          "Choose a disc image of the game you own.")
                          .arg(description.name, fileName, files.join(QStringLiteral(" or ")));
}

void judgeSupportedEntry(DiscIdentity& identity, const GameDescription& description, const DiscFingerprint& entry)
{
    QString error;
    identity.sha256 = hashRootFile(identity.path, entry.file, &error);
    if (identity.sha256.isEmpty()) {
        identity.verdict = DiscVerdict::Modified;
        identity.reason = QStringLiteral("%1 could not be read from the disc (%2). ").arg(entry.file, error) +
                          modifiedReason(description);
    } else if (entry.sha256.isEmpty() || identity.sha256 == entry.sha256) {
        identity.verdict = DiscVerdict::Supported;
    } else {
        identity.verdict = DiscVerdict::Modified;
        identity.reason = modifiedReason(description);
    }
}

void judgeOtherRegion(DiscIdentity& identity, const GameDescription& description, const DiscFingerprint& entry)
{
    identity.verdict = DiscVerdict::OtherRegion;
    identity.reason = !entry.reason.isEmpty()
                          ? QString(entry.reason)
                          : QStringLiteral("This version prepares only the %1 disc (%2).")
                                .arg(description.fingerprint.region_label, description.fingerprint.id);
}

void copyEntry(DiscIdentity& identity, const DiscFingerprint& entry)
{
    identity.file = entry.file;
    identity.region = entry.region;
    identity.regionLabel = entry.region_label;
    identity.id = entry.id;
}

}  // namespace

DiscIdentity identifyDiscImage(const GameDescription& description, const QString& imagePath)
{
    DiscIdentity identity;
    identity.path = imagePath;
    const QFileInfo info(imagePath);
    identity.size = info.exists() ? info.size() : 0;
    const QString fileName = info.fileName();

    // A name whose bytes are not UTF-8 reached here with U+FFFD in their place (Qt decodes
    // file names as UTF-8): the file it names cannot be opened by this path.
    if (imagePath.contains(QChar::ReplacementCharacter) && !info.exists() && !info.isSymLink()) {
        identity.verdict = DiscVerdict::Unreadable;
        identity.reason = QStringLiteral(
                              "The name \"%1\" holds bytes that are not UTF-8 text, so the launcher cannot "
                              "open it. Rename the file and choose it again.")
                              .arg(fileName);
        return identity;
    }
    // Which step failed, not its error text, tells an unopenable file from one that is no disc.
    QList<IsoRootEntry> entries;
    {
        DiscImageDevice image;
        QString error;
        bool unopenable = false;
        if (!openDiscImage(image, imagePath, &error, &unopenable)) {
            if (unopenable)
                judgeUnopenableImage(identity, fileName, error);
            else
                judgeUnreadableImage(identity, fileName, error);
            return identity;
        }
        if (!listRootDirectory(image, entries, &error)) {
            judgeUnreadableImage(identity, fileName, error);
            return identity;
        }
    }
    const QSet<QString> names = rootNames(entries);
    const DiscFingerprint* entry = matchFingerprint(description, names);
    identity.volume = volumeIdentifier(imagePath);
    if (!entry) {
        judgeForeignDisc(identity, description, fileName);
        return identity;
    }
    copyEntry(identity, *entry);
    const QString missing = missingRequiredFile(description, names);
    if (!missing.isEmpty()) {
        identity.verdict = DiscVerdict::Modified;
        identity.reason = QStringLiteral("%1 is missing from the disc. ").arg(missing) + modifiedReason(description);
        return identity;
    }
    if (entry->supported)
        judgeSupportedEntry(identity, description, *entry);
    else
        judgeOtherRegion(identity, description, *entry);
    return identity;
}

}  // namespace vrek::launcher
