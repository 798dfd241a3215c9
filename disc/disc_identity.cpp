#include "disc/disc_identity.h"

#include <QFileInfo>
#include <QStringList>

#include <array>

namespace vrek::launcher {

namespace {

constexpr std::array<const char*, 6> kVerdictNames{"supported",    "other_region", "modified",
                                                   "not_the_game", "not_a_disc",   "unreadable"};

}  // namespace

QString verdictName(DiscVerdict verdict)
{
    const auto index = static_cast<std::size_t>(verdict);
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
QStringList editionParts(const DiscIdentity& identity)
{
    QStringList parts;
    if (!identity.region.isEmpty()) {
        parts << (identity.regionLabel.isEmpty()
                      ? identity.region
                      : QStringLiteral("%1 (%2)").arg(identity.region, identity.regionLabel));
    }
    if (!identity.id.isEmpty())
        parts << identity.id;
    return parts;
}
}  // namespace

QString discSummary(const DiscIdentity& identity)
{
    return (editionParts(identity) << QFileInfo(identity.path).fileName()).join(QStringLiteral(" \u00b7 "));
}

QString discEdition(const DiscIdentity& identity) { return editionParts(identity).join(QStringLiteral(" \u00b7 ")); }

}  // namespace vrek::launcher
