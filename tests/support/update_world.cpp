/*
 * Lays out an installed old release, a data folder and a served API folder below one temporary
 * root, and builds the zips and listings an updater is run against. setUp() comes first, as it
 * fills the paths and the description the rest reads. startServer() must precede release() and
 * makeUpdater(), because asset URLs and the API base hold the port.
 */
#include "tests/support/update_world.h"

#include "description/platform.h"
#include "runners/prepare_runner.h"
#include "update/self_updater.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUrl>

namespace vrek::test {

bool StandInProcess::start()
{
    // Gives tests the pid of a real running process; it ends by itself after two minutes.
    m_process.start(QStringLiteral("sleep"), {QStringLiteral("120")});
    return m_process.waitForStarted(5000);
}

void StandInProcess::end()
{
    // Makes end() harmless before start() or when called twice.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    // Waiting also reaps the child, so its pid no longer counts as a running process afterwards.
    m_process.waitForFinished(5000);
}

bool UpdateWorld::setUp(QString* error, const QString& releaseFolderName)
{
    if (!m_temporary.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    root = m_temporary.path();
    if (!description.load(QStringLiteral(VREK_SOURCE_DIR "/titles/korvane-sample.json"), error))
        return false;
    // Needs the loaded description, and the binary name below needs this target.
    platform = vrek::launcher::currentTarget(description);
    dataFolder = root + QStringLiteral("/data/Korvane");
    releaseFolder = root + QLatin1Char('/') + releaseFolderName;
    launcherPath = releaseFolder + QStringLiteral("/launcher");
    serveFolder = root + QStringLiteral("/served/api");
    QDir().mkpath(dataFolder + QStringLiteral("/Logs"));
    QDir().mkpath(serveFolder + QStringLiteral("/assets"));
    const QString binary = vrek::launcher::targetBinaryName(description, platform);
    // The marker "old" tells the installed launcher apart from one unpacked out of a test zip.
    if (!writeFile(launcherPath, standInLauncher(QStringLiteral("old")), true) ||
        !writeFile(releaseFolder + QStringLiteral("/game/") + binary, "old game\n", true)) {
        *error = QStringLiteral("cannot lay out ") + releaseFolder;
        return false;
    }
    return true;
}

QString UpdateWorld::logText() const { return QString::fromUtf8(readFile(logPath())); }

QString UpdateWorld::assetUrl(const QString& name) const
{
    // The name is percent-encoded, so a space becomes %20 and a slash in it cannot split the path.
    return server.url(QStringLiteral("/api/assets/") + QString::fromLatin1(QUrl::toPercentEncoding(name)));
}

bool UpdateWorld::startServer(const QStringList& options, QString* error)
{
    if (!server.start(root + QStringLiteral("/served"), options, error))
        return false;
    apiBase = apiBaseUrl();
    return true;
}

// The marker goes into the launcher, the note and the game, so a test can tell which release each
// installed file came from. An empty topFolder means the bundle's regular folder name; an empty
// result means zip failed.
QByteArray UpdateWorld::makeZip(const QString& marker, bool withGame, const QString& topFolder) const
{
    const QString top = topFolder.isEmpty() ? description.bundleFolderName(platform) : topFolder;
    QTemporaryDir stage(root + QStringLiteral("/stage-XXXXXX"));
    const QString binary = vrek::launcher::targetBinaryName(description, platform);
    writeFile(stage.filePath(top + QStringLiteral("/launcher")), standInLauncher(marker), true);
    writeFile(stage.filePath(top + QStringLiteral("/titles/note.txt")), marker.toUtf8() + '\n');
    if (withGame)
        writeFile(stage.filePath(top + QStringLiteral("/game/") + binary), marker.toUtf8() + " game\n", true);
    QProcess zip;
    // Run inside the stage folder so that entry names start with the top folder. The archive lies
    // beside that folder and so does not pack itself.
    zip.setWorkingDirectory(stage.path());
    zip.start(QStringLiteral("zip"), {QStringLiteral("-qr"), QStringLiteral("release.zip"), top});
    if (!zip.waitForFinished(30000) || zip.exitCode() != 0)
        return {};
    return readFile(stage.filePath(QStringLiteral("release.zip")));
}

// Leaves the entries to a script, for archives that makeZip() with its fixed layout cannot
// produce.
QByteArray UpdateWorld::makeZipOf(const QStringList& entries) const
{
    QTemporaryDir stage(root + QStringLiteral("/stage-XXXXXX"));
    const QString zipPath = stage.filePath(QStringLiteral("release.zip"));
    QProcess python;
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral(VREK_SOURCE_DIR "/tests/update/make_zip.py"), zipPath} + entries);
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {};
    return readFile(zipPath);
}

void UpdateWorld::serveAsset(const QString& name, const QByteArray& content) const
{
    writeFile(serveFolder + QStringLiteral("/assets/") + name, content);
}

QJsonObject UpdateWorld::release(const QString& tag, const QStringList& assetNames, bool draft,
                                 const QJsonObject& sizes) const
{
    QJsonArray assets;
    for (const QString& name : assetNames) {
        // A file that is not there has size 0, so serveAsset() has to run before this unless sizes
        // names the asset. An entry in sizes replaces the real size, which lets a listing disagree
        // with what is served.
        const qint64 served = QFileInfo(serveFolder + QStringLiteral("/assets/") + name).size();
        assets.append(QJsonObject{{QStringLiteral("name"), name},
                                  {QStringLiteral("browser_download_url"), assetUrl(name)},
                                  {QStringLiteral("size"), sizes.contains(name) ? sizes.value(name) : served}});
    }
    return {{QStringLiteral("tag_name"), tag}, {QStringLiteral("draft"), draft}, {QStringLiteral("assets"), assets}};
}

void UpdateWorld::writeListing(const QJsonArray& releases) const
{
    // The listing is a plain file whose path mirrors the API's, repos, then the repository, then
    // releases, so a static server can answer the request.
    writeFile(serveFolder + QStringLiteral("/repos/") + description.repo + QStringLiteral("/releases"),
              QJsonDocument(releases).toJson());
}

std::unique_ptr<vrek::launcher::SelfUpdater> UpdateWorld::makeUpdater(qint64 pid, const QString& version) const
{
    auto updater =
        std::make_unique<vrek::launcher::SelfUpdater>(description, version, platform, updateFolder(), logPath());
    updater->setLauncher(launcherPath, pid);
    updater->setHasWindowSystem(true);
    // Built long before the test releases were signed; the build floor has tests of its own.
    updater->setRunningBuildTime(QStringLiteral("2019-01-01T00:00:00Z"));
    updater->setApiBaseUrl(apiBase);
    return updater;
}

QByteArray sha256Hex(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

QByteArray standInLauncher(const QString& marker)
{
    // With the marker "new", running the script writes its arguments to "new-ran" in its own
    // folder. The file shows which launcher was started and with what, whatever the working folder
    // was.
    return "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/" + marker.toUtf8() + "-ran\"\n";
}

}  // namespace vrek::test
