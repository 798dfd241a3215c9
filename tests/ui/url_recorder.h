#pragma once
// Opened file:// URLs recorded instead of shown, for the pages that reveal files.

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

namespace vrek::test {

// Takes the place of the system's file manager for file:// URLs while it lives.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "record"); }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;

public Q_SLOTS:
    void record(const QUrl& url) { opened.append(url); }
};

}  // namespace vrek::test
