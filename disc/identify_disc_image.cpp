/*
 * Judges a disc image in stages, each of which can settle the verdict: open the image, list its
 * root directory, match a fingerprint's file, look for the required files, then hash the matched
 * file or report another edition. The helpers fill one DiscIdentity, which identifyDiscImage
 * returns with whatever was learned up to the stage that ended it. The order matters, because
 * later reasons rely on fields set earlier.
 */
#include "description/game_description.h"
#include "disc/disc_identity.h"
#include "disc/disc_image_device.h"
#include "disc/disc_reason.h"
#include "disc/iso_reader.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace vrek::launcher {

namespace {

// The names arrive in upper case from listRootDirectory, so lookups must convert theirs too.
// Directories are included, although hashRootFile accepts only files.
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
    // The candidates point into the description, and so does the result; it is valid only while
    // the description lives unchanged.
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

// Gives the first missing name as the description spells it, or an empty string when all are
// present.
QString missingRequiredFile(const GameDescription& description, const QSet<QString>& names)
{
    for (const QString& required : description.required_files) {
        if (!names.contains(required.toUpper()))
            return required;
    }
    return {};
}

void judgeUnopenableImage(DiscIdentity& identity, const GameDescription& description, const QString& fileName,
                          const QString& error)
{
    identity.verdict = DiscVerdict::Unreadable;
    setDiscReason(identity, description, disc_reason::kUnopenable, {fileName, error});
}

void judgeUnreadableImage(DiscIdentity& identity, const GameDescription& description, const QString& fileName,
                          const QString& error)
{
    identity.verdict = DiscVerdict::NotADisc;
    setDiscReason(identity, description, disc_reason::kNotADisc, {fileName, error});
}

void judgeSupportedEntry(DiscIdentity& identity, const GameDescription& description, const DiscFingerprint& entry)
{
    QString error;
    // Opens the image again by its path. An empty hash means the file could not be read, which is
    // kept apart from a hash that differs.
    identity.sha256 = hashRootFile(identity.path, entry.file, &error);
    if (identity.sha256.isEmpty()) {
        identity.verdict = DiscVerdict::Modified;
        setDiscReason(identity, description, disc_reason::kFileUnreadable, {entry.file, error});
    } else if (entry.sha256.isEmpty() || identity.sha256 == entry.sha256) {
        // An entry without a hash accepts any content, and the computed hash is still kept. The
        // comparison is case-sensitive and hexDigest gives lower case, so the entry's hash has to
        // be lower case to match.
        identity.verdict = DiscVerdict::Supported;
    } else {
        identity.verdict = DiscVerdict::Modified;
        setDiscReason(identity, description, disc_reason::kChanged);
    }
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
    // A missing file keeps size 0 and goes on, so that the open below supplies the reason.
    identity.size = info.exists() ? info.size() : 0;
    const QString fileName = info.fileName();

    // A name whose bytes are not UTF-8 reached here with U+FFFD in their place (Qt decodes
    // file names as UTF-8): the file it names cannot be opened by this path.
    if (imagePath.contains(QChar::ReplacementCharacter) && !info.exists() && !info.isSymLink()) {
        // A file whose name really contains U+FFFD exists under this path and is judged like any
        // other. A symbolic link also goes on, even when its target is missing.
        identity.verdict = DiscVerdict::Unreadable;
        setDiscReason(identity, description, disc_reason::kNameNotText, {fileName});
        return identity;
    }
    // Which step failed, not its error text, tells an unopenable file from one that is no disc.
    QList<IsoRootEntry> entries;
    {
        // The block closes this device before volumeIdentifier and hashRootFile open the same path
        // again.
        DiscImageDevice image;
        QString error;
        bool unopenable = false;
        if (!openDiscImage(image, imagePath, &error, &unopenable)) {
            if (unopenable)
                judgeUnopenableImage(identity, description, fileName, error);
            else
                judgeUnreadableImage(identity, description, fileName, error);
            return identity;
        }
        if (!listRootDirectory(image, entries, &error)) {
            // The container opened but holds no readable ISO 9660 root directory, so the verdict
            // is NotADisc, not Unreadable.
            judgeUnreadableImage(identity, description, fileName, error);
            return identity;
        }
    }
    const QSet<QString> names = rootNames(entries);
    const DiscFingerprint* entry = matchFingerprint(description, names);
    // Read before the match is tested, so that a disc of another game also reports its volume
    // name.
    identity.volume = volumeIdentifier(imagePath);
    if (!entry) {
        identity.verdict = DiscVerdict::NotTheGame;
        setDiscReason(identity, description, disc_reason::kNotTheGame, {fileName});
        return identity;
    }
    // Must come before the reasons below: kOtherRegion finds its entry through identity.file.
    copyEntry(identity, *entry);
    // Checked before the edition, so an unsupported edition that lacks a required file is
    // Modified, not OtherRegion.
    const QString missing = missingRequiredFile(description, names);
    if (!missing.isEmpty()) {
        identity.verdict = DiscVerdict::Modified;
        setDiscReason(identity, description, disc_reason::kFileMissing, {missing});
        return identity;
    }
    if (entry->supported) {
        // Only a supported edition is hashed; for the others sha256 stays empty.
        judgeSupportedEntry(identity, description, *entry);
    } else {
        identity.verdict = DiscVerdict::OtherRegion;
        setDiscReason(identity, description, disc_reason::kOtherRegion);
    }
    return identity;
}

}  // namespace vrek::launcher
