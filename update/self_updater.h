#pragma once

#include "prepare/pipeline_types.h"
#include "update/file_digest.h"
#include "update/platform_update.h"
#include "update/release_choice.h"
#include "update/update_script.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QProcess;

namespace vrek::launcher {

class GameDescription;

// Appends one dated line ("yyyy-MM-ddTHH:mm:ss text", URL passwords masked) to the update
// log; false when it could not be written.
bool appendUpdateLog(const QString& logPath, const QString& text);

// Writes the hand-over script owner-only, whole or not at all; the detail names the reason.
bool writeHandOverScript(const QString& path, const QByteArray& content, QString* error);

// The release folder: the parent of the shipped "game" folder found beside the launcher,
// provided the launcher lies inside it; empty otherwise.
QString findReleaseFolder(const QString& launcherPath, const QString& binaryName);

// Why the update check must not run, given the facts the caller knows; empty when it may.
// Tries, in order: a window system, version and repository, the release folder, and a probe
// file written there. Updates turned off at start (--no-update, VREK_LAUNCHER_NO_UPDATE)
// never get this far.
QString updateGateRefusal(bool hasWindowSystem, const QString& version, const QString& repo,
                          const QString& releaseFolder);

// Looks for a newer launcher in the description's release listing, downloads and
// verifies it, unpacks it and hands over to a script that replaces the release folder's
// files once this launcher has quit. Lives for one start; everything runs on the GUI
// thread through the event loop, but for the reads of the archive (its digest and its
// signature), which a worker thread does. A failure or a cancel removes the update folder.
// When the description carries the publisher's key, the archive's ".minisig" must verify
// for the chosen tag, signed no earlier than the running version and its build, before it
// is unpacked.
class SelfUpdater : public QObject {
    Q_OBJECT
public:
    SelfUpdater(const GameDescription& description, const QString& version, const QString& platform,
                const QString& updateFolder, const QString& logPath, QObject* parent = nullptr);
    ~SelfUpdater() override;

    bool mayCheck() const;
    void check();
    void startDownload();
    void cancel();
    void log(const QString& text) const;

    // Defaults: this process's file and id. Tests hand over for another launcher.
    void setLauncher(const QString& launcherPath, qint64 pid);
    // Tests on the offscreen platform stand in for a real window system.
    void setHasWindowSystem(bool present) { m_windowSystemOverride = present ? 1 : 0; }
    // When the running build was made (default: this build's time); tests give their own.
    void setRunningBuildTime(const QString& builtAt) { m_builtAt = builtAt; }
    // The release the player asked for: taken even when it is older than the running one.
    void setNamedRelease(const QString& tag) { m_namedRelease = tag; }
    QString namedRelease() const { return m_namedRelease; }
    // The most an archive the release lists no size for may bring; tests lower it.
    void setUnlistedArchiveLimit(qint64 bytes) { m_unlistedArchiveLimit = bytes; }
    // The release API's base URL as start-up read it; empty: GitHub's.
    void setApiBaseUrl(const QString& url) { m_apiBaseUrl = url; }

    QString tag() const { return m_choice.tag; }
    QString releaseFolder() const;
    QString updateFolder() const { return m_updateFolder; }
    QString logPath() const { return m_logPath; }
    QString scriptPath() const;

Q_SIGNALS:
    void noUpdate();
    void updateAvailable(const QString& tag);
    void progress(qlonglong done, qlonglong total, const QString& phase);
    void restartRequired();
    void failed(const QString& text);

private:
    // The listed size, else the unlisted ceiling.
    qint64 archiveLimit() const { return m_choice.assetSize >= 1 ? m_choice.assetSize : m_unlistedArchiveLimit; }
    // maxBytes 0: no cap (the archive keeps its own, from the listed size).
    QNetworkReply* get(const QString& url, int timeoutMs, qint64 maxBytes = 0);
    void onListing();
    void onDownloadData();
    void onDownloadProgress(qint64 received, qint64 total);
    void onDownloadFinished();
    QNetworkReply* finishedCompanion();
    void onChecksumFinished();
    void readArchiveOffThread(FileWorkTask::Work work);
    void verify(const QString& expectedDigest);
    void checkDigest(const FileDigests& digests, const QString& expectedDigest);
    void fetchSignature();
    void onSignatureFinished();
    void checkSignature(const QByteArray& signature);
    void signatureChecked(bool verified, const prepare::SignedRelease& release, const QString& detail,
                          const QString& keyId);
    bool recordSigningTime(const QString& signedAt, QString& detail) const;
    QString signingFloorRefusal(const QString& signedAt) const;
    QString signingRecordPath() const;
    void unpack();
    void startUnpacker(const QStringList& arguments);
    void onUnpackerFinished(int exitCode, int exitStatus);
    void onUnpackerError(int error);
    void unpackerFailed();
    void listed(const QString& listing);
    void unpacked();
    UpdateScriptInputs handOverInputs(const QString& release) const;
    void startCopy();
    void fail(const QString& text, const QString& detail);
    void removeUpdateFolder() const;
    void stopWork();

    QString archivePath() const;
    QString unpackFolder() const;
    QString newRoot() const;
    QString launcherPathInRelease() const;

    const GameDescription& m_description;
    QString m_version;
    QString m_platform;
    QString m_updateFolder;
    QString m_logPath;
    QString m_apiBaseUrl;
    QString m_launcherPath;
    qint64 m_launcherPid = 0;
    QString m_builtAt;
    QString m_namedRelease;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QPointer<QProcess> m_unpacker;
    FileWorkTask m_archiveWork;
    bool m_readingArchive = false;                      // hashed or its signature checked
    std::optional<prepare::MinisignPrehash> m_prehash;  // taken with the digest when there is a key
    QFile m_file;
    bool m_writeFailed = false;
    qint64 m_unlistedArchiveLimit = qint64(prepare::kUnlistedAssetMaxBytes);
    bool m_tooLarge = false;  // more arrived than the release lists: the transfer was stopped
    ReleaseChoice m_choice;
    bool m_cancelled = false;
    bool m_handedOver = false;
    int m_windowSystemOverride = -1;  // -1: ask the application
    bool m_usePowerShell = false;     // the last-resort unpacker: PowerShell, or unzip
    UnpackCommand m_unpackCommand;
    bool m_listing = false;  // the unpacker running lists the archive; else it extracts
};

}  // namespace vrek::launcher
