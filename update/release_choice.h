#pragma once

#include <QByteArray>
#include <QString>

#include <QStringList>

#include <functional>
#include <optional>

namespace vrek::launcher {

// The release an update would install.
struct ReleaseChoice {
    QString tag;  // empty: nothing chosen
    QString assetUrl;
    QString checksumUrl;     // the asset's ".sha256" companion, or empty
    QString signatureUrl;    // the asset's ".minisig" companion, or empty
    qint64 assetSize = 0;    // 0 when the listing gives none
    QStringList passedOver;  // why releases listed before the running one were not chosen

    bool chosen() const { return !tag.isEmpty(); }
};

// Orders two tags that share every word between their numbers (win-test-6 < win-test-7,
// v1.9 < v1.10): -1, 0 or 1. Tags of other shapes do not compare (nullopt).
std::optional<int> compareReleaseTags(const QString& a, const QString& b);

// From a release listing (newest first), the first release listed before the running
// version's own that is no draft, carries assetNameOf(tag) and whose tag is not older than
// the running one (a listing's order alone never downgrades). A version that is not listed
// finds nothing. A tag that holds a control character, or would make the asset name a
// path, is passed over. namedRelease, the tag the player asked for, is taken wherever it is
// listed, older or not. Any body is accepted.
ReleaseChoice chooseRelease(const QByteArray& listing, const QString& runningVersion,
                            const std::function<QString(const QString& tag)>& assetNameOf,
                            const QString& namedRelease = {});

// The first word of a ".sha256" file, lower case ("" when it holds none).
QString digestFromChecksumFile(const QByteArray& body);

}  // namespace vrek::launcher
