#pragma once
// The self-updater's test world: a release folder to replace, a fake release API serving
// a listing and its assets, and a stand-in for the running launcher.

#include "description/game_description.h"
#include "tests/support/files.h"
#include "tests/support/served_release.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vrek::launcher {
class SelfUpdater;
}

namespace vrek::test {

// A child that stands for the running launcher until it is ended.
class StandInProcess {
public:
    ~StandInProcess() { end(); }
    bool start();
    qint64 pid() const { return m_process.processId(); }
    void end();

private:
    QProcess m_process;
};

// One test's world: the sample description, a launcher data folder, a release folder
// laid out like a release download (a stand-in launcher script and game/korvane), and a
// fake release API (a served folder holding the listing and the assets).
class UpdateWorld {
public:
    // releaseFolderName may hold quotes, spaces and "$(...)": the hand-over must cope.
    bool setUp(QString* error, const QString& releaseFolderName = QStringLiteral("Korvane"));

    vrek::launcher::GameDescription description;
    QString platform;
    QString root;  // the temporary folder holding everything
    QString dataFolder;
    QString releaseFolder;
    QString launcherPath;  // the stand-in launcher in the release folder
    QString serveFolder;   // served as /api
    QString apiBase;       // what makeUpdater's updaters take as the release API; the server's once started
    HttpServer server;

    QString updateFolder() const { return dataFolder + QStringLiteral("/update"); }
    QString logPath() const { return dataFolder + QStringLiteral("/Logs/update-test.log"); }
    QString logText() const;
    QString apiBaseUrl() const { return server.url(QStringLiteral("/api")); }
    QString assetUrl(const QString& name) const;
    QString assetName(const QString& tag) const { return description.assetName(tag, platform); }

    // Serves the folder (after the files are written) and points the launcher at it.
    bool startServer(const QStringList& options = {}, QString* error = nullptr);

    // A release zip under topFolder (default: the bundle folder name) holding a stand-in
    // launcher that writes "<marker>-ran" beside itself, and game/korvane when withGame.
    QByteArray makeZip(const QString& marker, bool withGame = true, const QString& topFolder = {}) const;
    // A zip holding exactly these entries ("name=text" files, "name@target" links; names
    // are stored as given, "../x" and "/x" too).
    QByteArray makeZipOf(const QStringList& entries) const;
    // Writes an asset into the served folder.
    void serveAsset(const QString& name, const QByteArray& content) const;
    // {"tag_name", "draft", "assets": [...]} with the named assets at their served URLs;
    // sizes are the served files' own unless given in sizes.
    QJsonObject release(const QString& tag, const QStringList& assetNames, bool draft = false,
                        const QJsonObject& sizes = {}) const;
    void writeListing(const QJsonArray& releases) const;

    // An updater over this world, with the stand-in launcher and the window system assumed.
    std::unique_ptr<vrek::launcher::SelfUpdater> makeUpdater(qint64 pid = 0,
                                                             const QString& version = QStringLiteral("v1.0")) const;

private:
    QTemporaryDir m_temporary;
};

QByteArray sha256Hex(const QByteArray& data);
// A sh script that writes "<marker>-ran" (holding its arguments) beside itself.
QByteArray standInLauncher(const QString& marker);

}  // namespace vrek::test
