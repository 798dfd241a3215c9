#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace vrek::launcher {

// The release an update would install.
struct ReleaseChoice {
    QString tag;  // empty: nothing chosen
    QString assetUrl;
    QString checksumUrl;   // the asset's ".sha256" companion, or empty
    QString signatureUrl;  // the asset's ".minisig" companion, or empty
    qint64 assetSize = 0;  // 0 when the listing gives none

    bool chosen() const { return !tag.isEmpty(); }
};

// From a release listing (newest first), the first release listed before the running
// version's own that is no draft and carries assetNameOf(tag). Tags are never compared
// as numbers: a version that is not listed finds nothing. A tag that would make the asset
// name a path, or that holds a control character, is passed over. Any body is accepted.
ReleaseChoice chooseRelease(const QByteArray& listing, const QString& runningVersion,
                            const std::function<QString(const QString& tag)>& assetNameOf);

// The first word of a ".sha256" file, lower case ("" when it holds none).
QString digestFromChecksumFile(const QByteArray& body);

}  // namespace vrek::launcher
