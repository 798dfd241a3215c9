#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace model_test {

// The sample release made once by sample/make-release and served over http on 127.0.0.1
// by tests/support/http_server.py, for the end-to-end tests of one test binary.
class ServedRelease {
public:
    ServedRelease() = default;
    ~ServedRelease();

    // Starts the server, then makes the release with URLs pointing at it.
    bool start(QString* error);

    QString root() const { return m_root.path(); }
    QString disc(const QString& name = QStringLiteral("korvane-sample.iso")) const;
    QString releaseFolder() const { return m_root.filePath(QStringLiteral("release")); }
    QString baseUrl() const;
    QString indexUrl(const QString& folder = QStringLiteral("release")) const;
    // A copy of the release under another folder whose engine bundle is damaged.
    bool makeDamagedCopy(const QString& folder) const;

private:
    QTemporaryDir m_root;
    std::unique_ptr<QProcess> m_server;
    int m_port = 0;
};

struct LauncherRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a launcher executable headless with its own launcher data and home folder.
LauncherRun runLauncher(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
// LOCALAPPDATA and USERPROFILE below base; no simulated runner, no update check.
QProcessEnvironment launcherEnvironment(const QString& base);

}  // namespace model_test
