/*
 * Runs the Python server as a child process and learns its port from the first line it prints,
 * then has the release made with that port in its URLs. The server therefore starts over a folder
 * that is still empty, and the URL methods give usable addresses only after a successful start.
 */
#include "tests/support/served_release.h"

#include "tests/support/files.h"

#include <QDir>

namespace vrek::test {

HttpServer::~HttpServer()
{
    // There is no process when start() was never called.
    if (m_process) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool HttpServer::start(const QString& root, const QStringList& options, QString* error)
{
    m_process = std::make_unique<QProcess>();
    // Kept apart so that error output cannot mix with the port line on standard output.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(
        QStringLiteral("python3"),
        QStringList{QStringLiteral(VREK_SOURCE_DIR "/tests/support/http_server.py"), QStringLiteral("--root"), root} +
            options);
    if (!m_process->waitForStarted(10000) || !m_process->waitForReadyRead(10000)) {
        if (error)
            *error = QStringLiteral("http server did not start: ") + m_process->readAllStandardError();
        return false;
    }
    m_port = m_process->readLine().trimmed().toInt();
    // toInt() gives 0 for text that is not a number, so this covers a garbled line as well.
    if (m_port <= 0) {
        if (error)
            *error = QStringLiteral("http server printed no port");
        return false;
    }
    return true;
}

QString HttpServer::url(const QString& path) const
{
    // The path goes in last: it may hold percent escapes such as %20, which a further arg() would
    // take for a place marker.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

bool ServedRelease::start(QString* error, const QStringList& serverOptions)
{
    if (!m_server.start(m_root.path(), serverOptions, error))
        return false;
    QProcess maker;
    maker.setProcessChannelMode(QProcess::MergedChannels);
    maker.start(QStringLiteral(VREK_SOURCE_DIR "/sample/make-release"),
                {m_root.path(), QStringLiteral("--base-url"), baseUrl(), QStringLiteral("--build"),
                 QStringLiteral(VREK_BINARY_DIR)});
    // A maker that could not be started also fails here, since waitForFinished() then returns
    // false.
    if (!maker.waitForFinished(300000) || maker.exitCode() != 0) {
        *error = QStringLiteral("make-release failed: ") + maker.readAll();
        return false;
    }
    return true;
}

QString ServedRelease::disc(const QString& name) const { return m_root.filePath(QStringLiteral("discs/") + name); }

QString ServedRelease::baseUrl() const { return m_server.url(QStringLiteral("/release")); }

QString ServedRelease::indexUrl(const QString& folder) const
{
    return m_server.url(QLatin1Char('/') + folder + QStringLiteral("/releases.json"));
}

bool ServedRelease::makeDamagedCopy(const QString& folder) const
{
    const QString target = m_root.filePath(folder);
    QDir().mkpath(target);
    const QDir release(releaseFolder());
    for (const QString& name : release.entryList(QDir::Files)) {
        QByteArray content = readFile(release.filePath(name));
        // For the folder "damaged", "/release/" in the index becomes "/damaged/", so the copy's
        // index leads to the copy's own files.
        if (name == QLatin1String("releases.json"))
            content.replace("/release/", "/" + folder.toUtf8() + "/");
        else if (name.startsWith(QLatin1String("engine-bundle")))
            content = QByteArray(content.size(), 'x');  // same size, wrong content
        if (!writeFile(target + QLatin1Char('/') + name, content))
            return false;
    }
    return true;
}

}  // namespace vrek::test
