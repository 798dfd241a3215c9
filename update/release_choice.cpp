#include "update/release_choice.h"

#include "prepare/release_listing.h"

#include <algorithm>
#include <limits>

namespace vrek::launcher {

namespace {

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// A size past what a file can hold here counts as not given.
qint64 listedSize(std::uint64_t size)
{
    return size <= std::uint64_t(std::numeric_limits<qint64>::max()) ? qint64(size) : 0;
}

// Fills the asset fields from one release's assets; false when its asset is not there.
bool takeAssets(const prepare::ListedRelease& release, const QString& wantedName, ReleaseChoice* choice)
{
    const QString checksumName = wantedName + QStringLiteral(".sha256");
    bool found = false;
    for (const prepare::ListedAsset& asset : release.assets) {
        const QString name = fromUtf8(asset.name);
        // The API's own address of an asset answers with JSON, not the archive.
        const QString url = fromUtf8(asset.download_url);
        if (name == wantedName && !url.isEmpty()) {
            choice->assetUrl = url;
            choice->assetSize = listedSize(asset.size);
            found = true;
        } else if (name == checksumName) {
            choice->checksumUrl = url;
        } else if (name == wantedName + QStringLiteral(".minisig")) {
            choice->signatureUrl = url;
        }
    }
    return found;
}

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The archive is saved under this name, so a tag must not turn it into a path; the tag
// is also written into the log and the hand-over script, where a line break would start
// a line of its own.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !hasControlCharacter(name);
}

}  // namespace

ReleaseChoice chooseRelease(const QByteArray& listing, const QString& runningVersion,
                            const std::function<QString(const QString& tag)>& assetNameOf)
{
    if (runningVersion.isEmpty())
        return {};
    std::vector<prepare::ListedRelease> releases;
    std::string ignored;
    if (!prepare::readReleaseListing(listing.toStdString(), releases, ignored))
        return {};
    const std::string version = runningVersion.toStdString();
    const auto running =
        std::find_if(releases.cbegin(), releases.cend(),
                     [&version](const prepare::ListedRelease& release) { return release.tag == version; });
    if (running == releases.cend())
        return {};
    for (auto it = releases.cbegin(); it != running; ++it) {
        if (it->draft)
            continue;
        ReleaseChoice choice;
        choice.tag = fromUtf8(it->tag);
        const QString wanted = assetNameOf(choice.tag);
        if (!choice.tag.isEmpty() && isPlainFileName(wanted) && takeAssets(*it, wanted, &choice))
            return choice;
    }
    return {};
}

QString digestFromChecksumFile(const QByteArray& body)
{
    const std::vector<prepare::ChecksumLine> lines = prepare::readChecksumList(body.toStdString());
    return lines.empty() ? QString() : fromUtf8(lines.front().sha256).toLower();
}

}  // namespace vrek::launcher
