#pragma once
// Releases served over http on 127.0.0.1 by tests/support/http_server.py: the server over
// any folder, and the sample release made by sample/make-release with URLs pointing at it.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vrek::test {

// tests/support/http_server.py over one folder, on a port the OS chose; stopped with the object.
class HttpServer {
public:
    HttpServer() = default;
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    bool start(const QString& root, const QStringList& options = {}, QString* error = nullptr);
    int port() const { return m_port; }
    // The URL of path (which starts with "/") on this server.
    QString url(const QString& path) const;

private:
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

// The sample release, made once per test binary for its end-to-end tests.
class ServedRelease {
public:
    // Starts the server (with http_server.py's options), then makes the release with URLs
    // pointing at it.
    bool start(QString* error, const QStringList& serverOptions = {});

    QString root() const { return m_root.path(); }
    QString disc(const QString& name = QStringLiteral("korvane-sample.iso")) const;
    QString releaseFolder() const { return m_root.filePath(QStringLiteral("release")); }
    QString baseUrl() const;
    QString indexUrl(const QString& folder = QStringLiteral("release")) const;
    // A copy of the release under another folder whose engine bundle is damaged.
    bool makeDamagedCopy(const QString& folder) const;

private:
    QTemporaryDir m_root;
    HttpServer m_server;
};

}  // namespace vrek::test
