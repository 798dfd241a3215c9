/*
 * Runs a local web server and a release maker for end-to-end tests, and runs a launcher program to
 * collect its exit code and output. ServedRelease::start launches the server first, because the
 * release's URLs need the port it prints, and then fills the same temporary folder that is being
 * served. The URL helpers are built from that port, so they are meaningful after a successful
 * start. launcherEnvironment prepares the variables that a caller can hand to runLauncher.
 */
#include "tests/support/release_fixture.h"

#include "tests/support/model_fixtures.h"

#include <QDir>
#include <QFile>

namespace model_test {

ServedRelease::~ServedRelease()
{
    // Null when start was never called. The wait is bounded at 5 seconds; a server still running
    // after that is killed by QProcess's own destructor, which runs before m_root removes the
    // served folder.
    if (m_server) {
        m_server->terminate();
        m_server->waitForFinished(5000);
    }
}

bool ServedRelease::start(QString* error)
{
    m_server = std::make_unique<QProcess>();
    m_server->start(QStringLiteral("python3"), {QStringLiteral(VREK_SOURCE_DIR "/tests/support/http_server.py"),
                                                QStringLiteral("--root"), m_root.path()});
    // Being started is not enough: the port arrives on standard output, so this also waits for the
    // first bytes there.
    if (!m_server->waitForStarted(10000) || !m_server->waitForReadyRead(10000)) {
        *error = QStringLiteral("http server did not start: ") + m_server->readAllStandardError();
        return false;
    }
    // toInt gives 0 for text that is not a number, so the check below catches both a garbled line
    // and a bad port.
    m_port = m_server->readLine().trimmed().toInt();
    if (m_port <= 0) {
        *error = QStringLiteral("http server printed no port");
        return false;
    }
    QProcess maker;
    maker.setProcessChannelMode(QProcess::MergedChannels);
    maker.start(QStringLiteral(VREK_SOURCE_DIR "/sample/make-release"),
                {m_root.path(), QStringLiteral("--base-url"), baseUrl(), QStringLiteral("--build"),
                 QStringLiteral(VREK_BINARY_DIR)});
    if (!maker.waitForFinished(300000) || maker.exitCode() != 0) {
        *error = QStringLiteral("make-release failed: ") + maker.readAll();
        return false;
    }
    return true;
}

QString ServedRelease::disc(const QString& name) const { return m_root.filePath(QStringLiteral("discs/") + name); }

QString ServedRelease::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/release").arg(m_port); }

QString ServedRelease::indexUrl(const QString& folder) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2/releases.json").arg(m_port).arg(folder);
}

bool ServedRelease::makeDamagedCopy(const QString& folder) const
{
    const QString target = m_root.filePath(folder);
    QDir().mkpath(target);
    const QDir release(releaseFolder());
    // Copies plain files at the top level of the release; subfolders are not entered.
    for (const QString& name : release.entryList(QDir::Files)) {
        QByteArray content = readFile(release.filePath(name));
        // The index is redirected to the copy: for folder "bad", "/release/" becomes "/bad/", so
        // its links lead to the damaged bundle and not to the intact one.
        if (name == QLatin1String("releases.json"))
            content.replace("/release/", "/" + folder.toUtf8() + "/");
        else if (name.startsWith(QLatin1String("engine-bundle")))
            content = QByteArray(content.size(), 'x');  // same size, wrong content
        if (!writeFile(target + QLatin1Char('/') + name, content))
            return false;
    }
    return true;
}

LauncherRun runLauncher(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    LauncherRun run;
    // Also false when the program could not be started. The result then keeps exitCode -1 and
    // empty output, while a crash gives -2, so a test can tell the two apart.
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QProcessEnvironment launcherEnvironment(const QString& base)
{
    // Starts from the caller's environment so that PATH and the like still work, then overrides or
    // removes the launcher's variables, so settings in a developer's shell do not leak into a run.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LOCALAPPDATA"), base + QStringLiteral("/AppData"));
    environment.insert(QStringLiteral("USERPROFILE"), base + QStringLiteral("/home"));
    environment.insert(QStringLiteral("VREK_LAUNCHER_NO_UPDATE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("VREK_LAUNCHER_FAKE_PREPARE"));
    environment.remove(QStringLiteral("VREK_LAUNCHER_GAME_FOLDER"));
    environment.remove(QStringLiteral("VREK_LAUNCHER_MANIFEST"));
    return environment;
}

}  // namespace model_test
