/*
 * Converts verdicts to and from the texts stored for them, and builds the line that names a disc's
 * edition. discEdition and discSummary share editionParts, so they differ only in the file name
 * that discSummary puts at the end.
 */
#include "disc/disc_identity.h"

#include "description/game_description.h"

#include <QFileInfo>
#include <QStringList>

#include <array>

namespace vrek::launcher {

namespace {

// Indexed by the enumerator's number, so the order must follow DiscVerdict. "unreadable" must stay
// last: verdictName falls back to the last entry and verdictFromName stops its search just before
// it.
constexpr std::array<const char*, 6> kVerdictNames{"supported",    "other_region", "modified",
                                                   "not_the_game", "not_a_disc",   "unreadable"};

}  // namespace

QString verdictName(DiscVerdict verdict)
{
    const auto index = static_cast<std::size_t>(verdict);
    // A number outside the enum, such as 9 or a negative one (huge once unsigned), gives
    // "unreadable" instead of an access past the table.
    if (index >= kVerdictNames.size())
        return QString::fromLatin1(kVerdictNames.back());
    return QString::fromLatin1(kVerdictNames[index]);
}

DiscVerdict verdictFromName(const QString& name)
{
    for (int i = 0; i < int(DiscVerdict::Unreadable); ++i) {
        if (name == QLatin1String(kVerdictNames[std::size_t(i)]))
            return static_cast<DiscVerdict>(i);
    }
    return DiscVerdict::Unreadable;
}

namespace {
// The description's own label for the edition, in the language in use, when it names it;
// else the label kept with the disc.
QString regionLabelFor(const DiscIdentity& identity, const GameDescription* description)
{
    if (description != nullptr) {
        for (const DiscFingerprint& known : description->fingerprints()) {
            // Region and id must both match. An entry without a label does not end the search, so
            // the label kept with the disc can still be used.
            if (known.region == identity.region && known.id == identity.id && !known.region_label.isEmpty())
                return known.region_label;
        }
    }
    return identity.regionLabel;
}

QStringList editionParts(const DiscIdentity& identity, const GameDescription* description)
{
    QStringList parts;
    if (!identity.region.isEmpty()) {
        const QString label = regionLabelFor(identity, description);
        parts << (label.isEmpty() ? identity.region : QStringLiteral("%1 (%2)").arg(identity.region, label));
    }
    if (!identity.id.isEmpty())
        parts << identity.id;
    return parts;
}
}  // namespace

QString discSummary(const DiscIdentity& identity, const GameDescription* description)
{
    return (editionParts(identity, description) << QFileInfo(identity.path).fileName())
        .join(QStringLiteral(" \u00b7 "));
}

QString discEdition(const DiscIdentity& identity, const GameDescription* description)
{
    return editionParts(identity, description).join(QStringLiteral(" \u00b7 "));
}

}  // namespace vrek::launcher
