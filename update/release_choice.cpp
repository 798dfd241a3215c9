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

// Runs of digits and runs of anything else, in order.
QStringList tagParts(const QString& tag)
{
    QStringList parts;
    for (QChar c : tag) {
        if (parts.isEmpty() || parts.last().back().isDigit() != c.isDigit())
            parts.append(QString());
        parts.last() += c;
    }
    return parts;
}

int compareNumbers(QString a, QString b)
{
    while (a.size() > 1 && a.front() == QLatin1Char('0'))
        a.remove(0, 1);
    while (b.size() > 1 && b.front() == QLatin1Char('0'))
        b.remove(0, 1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a == b ? 0 : (a < b ? -1 : 1);
}

// Pure Unicode digits only: other digit characters would not compare by their text.
bool isAsciiDigits(const QString& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

}  // namespace

std::optional<int> compareReleaseTags(const QString& a, const QString& b)
{
    const QStringList left = tagParts(a);
    const QStringList right = tagParts(b);
    if (left.size() != right.size())
        return std::nullopt;
    int order = 0;
    for (qsizetype i = 0; i < left.size(); ++i) {
        const bool number = isAsciiDigits(left[i]);
        if (number != isAsciiDigits(right[i]) || (!number && left[i] != right[i]))
            return std::nullopt;
        if (number && order == 0)
            order = compareNumbers(left[i], right[i]);
    }
    return order;
}

namespace {

// Why a listed release cannot be the update; empty when it can, with its assets taken.
QString refusal(const prepare::ListedRelease& release, const QString& runningVersion, bool named,
                const std::function<QString(const QString& tag)>& assetNameOf, ReleaseChoice* choice)
{
    const QString tag = fromUtf8(release.tag);
    if (release.draft)
        return QStringLiteral("a draft");
    if (tag.isEmpty() || hasControlCharacter(tag))
        return QStringLiteral("its tag is not plain text");
    const std::optional<int> order = compareReleaseTags(tag, runningVersion);
    if (!named && order && *order <= 0)
        return QStringLiteral("not newer than the running %1").arg(runningVersion);
    const QString wanted = assetNameOf(tag);
    if (!isPlainFileName(wanted) || !takeAssets(release, wanted, choice))
        return QStringLiteral("no asset for this computer");
    choice->tag = tag;
    return {};
}

}  // namespace

ReleaseChoice chooseRelease(const QByteArray& listing, const QString& runningVersion,
                            const std::function<QString(const QString& tag)>& assetNameOf, const QString& namedRelease)
{
    if (runningVersion.isEmpty())
        return {};
    std::vector<prepare::ListedRelease> releases;
    std::string ignored;
    if (!prepare::readReleaseListing(listing.toStdString(), releases, ignored))
        return {};
    const std::string version = runningVersion.toStdString();
    const std::string named = namedRelease.toStdString();
    const auto running =
        std::find_if(releases.cbegin(), releases.cend(),
                     [&version](const prepare::ListedRelease& release) { return release.tag == version; });
    if (running == releases.cend())
        return {};
    ReleaseChoice result;
    for (auto it = releases.cbegin(); it != releases.cend(); ++it) {
        const bool isNamed = !named.empty() && it->tag == named;
        if (!isNamed && (!named.empty() || it >= running))
            continue;
        ReleaseChoice choice;
        const QString why = refusal(*it, runningVersion, isNamed, assetNameOf, &choice);
        if (why.isEmpty()) {
            choice.passedOver = result.passedOver;
            return choice;
        }
        result.passedOver << QStringLiteral("passed over %1: %2").arg(fromUtf8(it->tag), why);
    }
    return result;
}

QString digestFromChecksumFile(const QByteArray& body)
{
    const std::vector<prepare::ChecksumLine> lines = prepare::readChecksumList(body.toStdString());
    return lines.empty() ? QString() : fromUtf8(lines.front().sha256).toLower();
}

}  // namespace vrek::launcher
