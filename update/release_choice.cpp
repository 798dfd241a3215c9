#include "update/release_choice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace vrek::launcher {

namespace {

// Fills the asset fields from one release's assets; false when its asset is not there.
bool takeAssets(const QJsonObject& release, const QString& wantedName, ReleaseChoice* choice)
{
    const QString checksumName = wantedName + QStringLiteral(".sha256");
    bool found = false;
    for (const QJsonValue& value : release.value(QLatin1String("assets")).toArray()) {
        const QJsonObject asset = value.toObject();
        const QString name = asset.value(QLatin1String("name")).toString();
        const QString url = asset.value(QLatin1String("browser_download_url")).toString();
        if (name == wantedName && !url.isEmpty()) {
            choice->assetUrl = url;
            // A fraction or a number past 64 bits counts as not given.
            choice->assetSize = asset.value(QLatin1String("size")).toInteger(0);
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
    const QJsonArray releases = QJsonDocument::fromJson(listing).array();
    qsizetype running = -1;
    for (qsizetype i = 0; i < releases.size() && running < 0; ++i) {
        if (releases.at(i).toObject().value(QLatin1String("tag_name")).toString() == runningVersion)
            running = i;
    }
    for (qsizetype i = 0; i < running; ++i) {
        const QJsonObject release = releases.at(i).toObject();
        if (release.value(QLatin1String("draft")).toBool(false))
            continue;
        ReleaseChoice choice;
        choice.tag = release.value(QLatin1String("tag_name")).toString();
        const QString wanted = assetNameOf(choice.tag);
        if (!choice.tag.isEmpty() && isPlainFileName(wanted) && takeAssets(release, wanted, &choice))
            return choice;
    }
    return {};
}

QString digestFromChecksumFile(const QByteArray& body)
{
    const QString text = QString::fromUtf8(body).simplified();
    return text.section(QLatin1Char(' '), 0, 0).toLower();
}

}  // namespace vrek::launcher
