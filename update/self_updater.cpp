#include "update/self_updater.h"

#include "description/game_description.h"
#include "description/json_file.h"
#include "description/whole_file_write.h"
#include "prepare/download.h"
#include "prepare/minisign.h"
#include "prepare/prepare_log.h"
#include "prepare/release_index.h"
#include "prepare/release_signature.h"
#include "runners/prepare_runner.h"
#include "runners/shipped_game_runner.h"
#include "update/file_digest.h"
#include "update/platform_update.h"
#include "update/running_build.h"
#include "update/unpacked_tree.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace vrek::launcher {

namespace {

const int kListingTimeoutMs = 8000;
const int kDownloadTimeoutMs = 30000;
const int kChecksumTimeoutMs = 15000;
const qint64 kLargestSignature = qint64(prepare::kLargestMinisignFile);
// The listing and the checksum and signature files are held whole in memory.
const qint64 kLargestCompanion = qint64(prepare::kMaxIndexBytes);
const char* const kTooLargeProperty = "vrekTooLarge";

// The transfer timeout only catches silence: a body that never ends is stopped here.
void capReply(QNetworkReply* reply, qint64 maxBytes)
{
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
        if (received <= maxBytes && total <= maxBytes)
            return;
        reply->setProperty(kTooLargeProperty, true);
        reply->abort();
    });
}

bool wasTooLarge(const QNetworkReply* reply) { return reply->property(kTooLargeProperty).toBool(); }

QString tooLargeDetail(const QNetworkReply* reply)
{
    return QStringLiteral("%1 is larger than %2 bytes").arg(reply->url().fileName()).arg(kLargestCompanion);
}

QString notInstalledText()
{
    return SelfUpdater::tr("The update could not be installed. The launcher carries on with this version.");
}

QString notUnpackedText()
{
    return SelfUpdater::tr(
        "The update could not be unpacked. Make sure there is free space on this computer "
        "and try again.");
}

QString notDownloadedText()
{
    return SelfUpdater::tr(
        "The update could not be downloaded. The launcher carries on with this version; "
        "it tries again next time.");
}

QString incompleteText()
{
    return SelfUpdater::tr(
        "The downloaded update was not complete. The launcher carries on with this "
        "version; it tries again next time.");
}

QString downloadingPhase() { return SelfUpdater::tr("Downloading the new version"); }

bool hasUsableWindowSystem()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    const QString name = QGuiApplication::platformName();
    return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

// Each entry stays one dated line: an unpacker's many lines of errors, or a line break
// in a tag from the listing, would otherwise read as entries of their own. Any other
// control character (a terminal escape in a tag or a file name) is written as \xNN, so
// that outside text never reaches a terminal showing the log as it came.
QString oneLine(const QString& text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    const QString joined = text.split(lineBreaks, Qt::SkipEmptyParts).join(QStringLiteral("; "));
    QString clean;
    clean.reserve(joined.size());
    for (QChar c : joined) {
        if (c.category() == QChar::Other_Control)
            clean += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            clean += c;
    }
    return clean;
}

// Nobody else may swap the archive or the unpacked files between the digest check and
// the copy.
bool makePrivateFolder(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    return QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The release must hold these itself: a link may point anywhere, and the copy would
// only set the link down in the release folder.
bool isRealFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

bool isRealFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

// Owner-only whatever the umask or an old file's mode: another user must not rewrite what
// the hand-over runs. The replacement takes the mode of the file it replaces, so that one
// is narrowed first; a failed write leaves the old script as it was.
}  // namespace

bool writeHandOverScript(const QString& path, const QByteArray& content, QString* error)
{
    const QFileDevice::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const QFileInfo existing(path);
    bool ready = true;
    if (existing.isFile()) {
        ready = QFile::setPermissions(path, ownerOnly);
    } else if (!existing.exists() && !existing.isSymLink()) {
        QDir().mkpath(existing.path());
        QFile file(path);
        ready = file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly);
    }
    if (!ready) {
        *error = QStringLiteral("cannot write ") + path;
        return false;
    }
    return writeFileWhole(path, content, error);
}

namespace {

// A record the player can edit: anything unreadable counts as empty.
QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestSignature)
        return {};
    return file.readAll();
}

bool canWriteProbe(const QString& folder)
{
    QFile probe(folder + QStringLiteral("/.update-probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

}  // namespace

bool appendUpdateLog(const QString& logPath, const QString& text)
{
    QDir().mkpath(QFileInfo(logPath).path());
    QFile file(logPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const QString clean = QString::fromStdString(prepare::withoutUrlPassword(oneLine(text).toStdString()));
    const QByteArray line = (stamp + QLatin1Char(' ') + clean + QLatin1Char('\n')).toUtf8();
    return file.write(line) == line.size() && file.flush();
}

QString findReleaseFolder(const QString& launcherPath, const QString& binaryName)
{
    const QString launcher = QDir::cleanPath(launcherPath);
    const QString shipped = findShippedGameFrom(QFileInfo(launcher).path(), binaryName);
    if (shipped.isEmpty())
        return {};
    const QString parent = QFileInfo(QDir::cleanPath(shipped)).path();
    return launcher.startsWith(parent + QLatin1Char('/')) ? parent : QString();
}

QString updateGateRefusal(bool hasWindowSystem, const QString& version, const QString& repo,
                          const QString& releaseFolder)
{
    if (!hasWindowSystem)
        return QStringLiteral("no window system");
    if (version.isEmpty() || repo.isEmpty())
        return QStringLiteral("no version or repository");
    if (releaseFolder.isEmpty())
        return QStringLiteral("not started from a release folder");
    if (!canWriteProbe(releaseFolder))
        return QStringLiteral("%1 is read-only").arg(releaseFolder);
    return {};
}

SelfUpdater::SelfUpdater(const GameDescription& description, const QString& version, const QString& platform,
                         const QString& updateFolder, const QString& logPath, QObject* parent)
    : QObject(parent),
      m_description(description),
      m_version(version),
      m_platform(platform),
      m_updateFolder(updateFolder),
      m_logPath(logPath),
      m_launcherPath(QCoreApplication::applicationFilePath()),
      m_launcherPid(QCoreApplication::applicationPid()),
      m_builtAt(runningBuildTime()),
      m_network(new QNetworkAccessManager(this))
{
}

// A download or unpack cut short by the launcher closing would otherwise stay in the
// data folder until some later update; after a hand-over the script still needs it.
SelfUpdater::~SelfUpdater()
{
    const bool working = m_reply || m_unpacker || m_readingArchive;
    stopWork();
    if (working && !m_handedOver)
        removeUpdateFolder();
}

void SelfUpdater::setLauncher(const QString& launcherPath, qint64 pid)
{
    m_launcherPath = launcherPath;
    m_launcherPid = pid;
}

QString SelfUpdater::releaseFolder() const
{
    return findReleaseFolder(m_launcherPath, targetBinaryName(m_description, m_platform));
}

QString SelfUpdater::scriptPath() const
{
    return QFileInfo(m_updateFolder).path() + QLatin1Char('/') + handOverScriptName();
}

QString SelfUpdater::archivePath() const
{
    return m_updateFolder + QLatin1Char('/') + m_description.assetName(m_choice.tag, m_platform);
}

QString SelfUpdater::unpackFolder() const { return m_updateFolder + QStringLiteral("/unpacked"); }

QString SelfUpdater::newRoot() const
{
    return unpackFolder() + QLatin1Char('/') + m_description.bundleFolderName(m_platform);
}

QString SelfUpdater::launcherPathInRelease() const { return QDir(releaseFolder()).relativeFilePath(m_launcherPath); }

bool SelfUpdater::mayCheck() const
{
    const bool windowSystem = m_windowSystemOverride < 0 ? hasUsableWindowSystem() : m_windowSystemOverride == 1;
    return updateGateRefusal(windowSystem, m_version, m_description.repo, releaseFolder()).isEmpty();
}

void SelfUpdater::log(const QString& text) const { appendUpdateLog(m_logPath, text); }

QNetworkReply* SelfUpdater::get(const QString& url, int timeoutMs, qint64 maxBytes)
{
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Accept", "application/vnd.github+json");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Korvane-Launcher"));
    request.setTransferTimeout(timeoutMs);
    m_reply = m_network->get(request);
    if (maxBytes > 0)
        capReply(m_reply, maxBytes);
    return m_reply;
}

void SelfUpdater::check()
{
    const QString url = QString::fromStdString(prepare::releaseApiBaseUrl(m_apiBaseUrl.toStdString())) +
                        QStringLiteral("/repos/%1/releases?per_page=30").arg(m_description.repo);
    log(QStringLiteral("launcher %1 (%2): checking %3").arg(m_version, m_platform, url));
    QNetworkReply* reply = get(url, kListingTimeoutMs, kLargestCompanion);
    connect(reply, &QNetworkReply::finished, this, &SelfUpdater::onListing);
}

void SelfUpdater::onListing()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    reply->deleteLater();
    if (m_cancelled)
        return;
    if (reply->error() != QNetworkReply::NoError) {
        log(QStringLiteral("no answer (%1); carrying on")
                .arg(wasTooLarge(reply) ? tooLargeDetail(reply) : reply->errorString()));
        Q_EMIT noUpdate();
        return;
    }
    m_choice = chooseRelease(
        reply->readAll(), m_version, [this](const QString& tag) { return m_description.assetName(tag, m_platform); },
        m_namedRelease);
    for (const QString& note : m_choice.passedOver)
        log(note);
    if (!m_choice.chosen()) {
        log(QStringLiteral("up to date"));
        Q_EMIT noUpdate();
        return;
    }
    log(QStringLiteral("update %1: %2 (%3 bytes)")
            .arg(m_choice.tag, m_choice.assetUrl, QString::number(m_choice.assetSize)));
    Q_EMIT updateAvailable(m_choice.tag);
}

void SelfUpdater::startDownload()
{
    if (!m_choice.chosen()) {
        fail(notInstalledText(), QStringLiteral("nothing to install"));
        return;
    }
    const QString dataFolder = QFileInfo(m_updateFolder).path();
    if (isWritableByOthers(dataFolder)) {
        fail(notInstalledText(), dataFolder + QStringLiteral(" is writable by other users"));
        return;
    }
    removeUpdateFolder();
    const bool madeAnew = makePrivateFolder(m_updateFolder);
    m_file.setFileName(archivePath());
    m_writeFailed = false;
    m_tooLarge = false;
    m_prehash.reset();
    if (!madeAnew || !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(notUnpackedText(), QStringLiteral("cannot write ") + m_file.fileName());
        return;
    }
    Q_EMIT progress(0, m_choice.assetSize >= 1 ? m_choice.assetSize : -1, downloadingPhase());
    QNetworkReply* reply = get(m_choice.assetUrl, kDownloadTimeoutMs);
    connect(reply, &QNetworkReply::readyRead, this, &SelfUpdater::onDownloadData);
    connect(reply, &QNetworkReply::downloadProgress, this, &SelfUpdater::onDownloadProgress);
    connect(reply, &QNetworkReply::finished, this, &SelfUpdater::onDownloadFinished);
}

void SelfUpdater::onDownloadData()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (m_cancelled || !m_file.isOpen())
        return;
    const QByteArray data = reply->readAll();
    // A server that keeps sending must not fill the disk: the listed size is a limit.
    if (m_file.size() + data.size() > archiveLimit()) {
        m_tooLarge = true;
        reply->abort();
        return;
    }
    if (m_file.write(data) != data.size())
        m_writeFailed = true;
}

void SelfUpdater::onDownloadProgress(qint64 received, qint64 total)
{
    if (m_cancelled)
        return;
    const qint64 shownTotal = total >= 1 ? total : (m_choice.assetSize >= 1 ? m_choice.assetSize : -1);
    Q_EMIT progress(received, shownTotal, downloadingPhase());
}

void SelfUpdater::onDownloadFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    reply->deleteLater();
    if (m_cancelled) {
        m_file.close();
        return;
    }
    const QByteArray rest = m_tooLarge ? QByteArray() : reply->readAll();
    if (m_file.size() + rest.size() > archiveLimit())
        m_tooLarge = true;
    else if (m_file.write(rest) != rest.size())
        m_writeFailed = true;
    const bool flushed = m_file.flush();
    m_file.close();
    if (m_tooLarge) {
        fail(incompleteText(),
             m_choice.assetSize >= 1
                 ? QStringLiteral("more than the %1 bytes the release lists").arg(m_choice.assetSize)
                 : QStringLiteral("more than %1 bytes, and the release lists no size").arg(m_unlistedArchiveLimit));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        fail(notDownloadedText(), reply->errorString());
        return;
    }
    // A full disk is not a bad download: say so instead of blaming the release.
    if (m_writeFailed || !flushed) {
        fail(notUnpackedText(), QStringLiteral("cannot write ") + m_file.fileName());
        return;
    }
    const qint64 size = QFileInfo(m_file.fileName()).size();
    if (m_choice.assetSize >= 1 && size != m_choice.assetSize) {
        fail(incompleteText(), QStringLiteral("%1 bytes, the release lists %2").arg(size).arg(m_choice.assetSize));
        return;
    }
    if (m_choice.checksumUrl.isEmpty()) {
        verify(QString());
        return;
    }
    QNetworkReply* checksum = get(m_choice.checksumUrl, kChecksumTimeoutMs, kLargestCompanion);
    connect(checksum, &QNetworkReply::finished, this, &SelfUpdater::onChecksumFinished);
}

// The companion reply that just finished; null once cancelled or when it failed (then the
// failure is already reported).
QNetworkReply* SelfUpdater::finishedCompanion()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    reply->deleteLater();
    if (m_cancelled)
        return nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        fail(notDownloadedText(), wasTooLarge(reply) ? tooLargeDetail(reply) : reply->errorString());
        return nullptr;
    }
    return reply;
}

void SelfUpdater::onChecksumFinished()
{
    if (QNetworkReply* reply = finishedCompanion())
        verify(digestFromChecksumFile(reply->readAll()));
}

// Whatever reads the archive runs on a worker thread: a large one would stop the window
// answering. Closing the launcher stops the read within a block.
void SelfUpdater::readArchiveOffThread(FileWorkTask::Work work)
{
    m_readingArchive = true;
    FileWorkTask::Work finishing = [this, work = std::move(work)](const std::atomic<bool>& stop) {
        std::function<void()> answer = work(stop);
        return std::function<void()>([this, answer] {
            m_readingArchive = false;
            answer();
        });
    };
    if (!m_archiveWork.start(this, finishing)) {
        const std::atomic<bool> never{false};
        finishing(never)();  // no thread to be had: read here instead
    }
}

// With the publisher's key, the signature's hash is taken in the same read as the digest.
void SelfUpdater::verify(const QString& expectedDigest)
{
    Q_EMIT progress(-1, -1, tr("Checking the download"));
    const QString path = archivePath();
    const bool withPrehash = !m_description.minisign_public_key.isEmpty();
    readArchiveOffThread([this, path, withPrehash, expectedDigest](const std::atomic<bool>& stop) {
        const FileDigests digests = fileDigests(path, withPrehash, &stop);
        return std::function<void()>([this, digests, expectedDigest] { checkDigest(digests, expectedDigest); });
    });
}

// An empty expected digest never matches: nothing is installed unchecked.
void SelfUpdater::checkDigest(const FileDigests& digests, const QString& expectedDigest)
{
    if (m_cancelled)
        return;
    const QString& actual = digests.sha256;
    if (actual.isEmpty()) {
        fail(notUnpackedText(), QStringLiteral("cannot read ") + archivePath());
        return;
    }
    if (actual != expectedDigest) {
        fail(incompleteText(), QStringLiteral("checksum %1, the release lists %2").arg(actual, expectedDigest));
        return;
    }
    log(QStringLiteral("checksum ok"));
    if (m_description.minisign_public_key.isEmpty()) {
        unpack();
        return;
    }
    m_prehash = digests.prehash;
    fetchSignature();
}

// With the publisher's key, the digest only proves the download whole; the signature
// proves who made it.
void SelfUpdater::fetchSignature()
{
    if (m_choice.signatureUrl.isEmpty()) {
        fail(notInstalledText(), QStringLiteral("release %1 has no %2.minisig")
                                     .arg(m_choice.tag, m_description.assetName(m_choice.tag, m_platform)));
        return;
    }
    QNetworkReply* reply = get(m_choice.signatureUrl, kChecksumTimeoutMs, kLargestCompanion);
    connect(reply, &QNetworkReply::finished, this, &SelfUpdater::onSignatureFinished);
}

void SelfUpdater::onSignatureFinished()
{
    if (QNetworkReply* reply = finishedCompanion())
        checkSignature(reply->read(kLargestSignature + 1));
}

// A prehashed signature is checked against the hash taken with the digest; a legacy one
// needs the whole archive, read off the GUI thread.
void SelfUpdater::checkSignature(const QByteArray& signature)
{
    prepare::MinisignKey key;
    std::string detail;
    const std::string label = m_description.assetName(m_choice.tag, m_platform).toStdString();
    if (signature.size() > kLargestSignature) {
        fail(notInstalledText(), QStringLiteral("%1.minisig is too large").arg(QString::fromStdString(label)));
        return;
    }
    if (!prepare::parseMinisignKey(m_description.minisign_public_key.toStdString(), key, detail)) {
        fail(notInstalledText(), QString::fromStdString(detail));
        return;
    }
    const std::string path = archivePath().toStdString();
    const std::string text = signature.toStdString();
    const std::optional<prepare::MinisignPrehash> prehash = m_prehash;
    readArchiveOffThread([this, key, path, text, label, prehash](const std::atomic<bool>& stop) {
        prepare::SignedRelease release;
        std::string why;
        const bool verified =
            prepare::verifySignedFile(key, path, text, label, release, why, &stop, prehash ? &*prehash : nullptr);
        const QString keyId = QString::fromStdString(prepare::minisignKeyIdText(key.key_id));
        return std::function<void()>([this, verified, release, why, keyId] {
            signatureChecked(verified, release, QString::fromStdString(why), keyId);
        });
    });
}

void SelfUpdater::signatureChecked(bool verified, const prepare::SignedRelease& release, const QString& detail,
                                   const QString& keyId)
{
    if (m_cancelled)
        return;
    if (!verified) {
        fail(notInstalledText(), detail);
        return;
    }
    const QString tag = QString::fromStdString(release.tag);
    const QString signedAt = QString::fromStdString(release.signed_at);
    if (tag != m_choice.tag) {
        fail(notInstalledText(),
             QStringLiteral("signed by key %1 for release %2, not %3").arg(keyId, tag, m_choice.tag));
        return;
    }
    std::string why;
    if (!prepare::checkSigningTime(release.signed_at, QDateTime::currentSecsSinceEpoch(), &why)) {
        fail(notInstalledText(), QStringLiteral("release %1: %2").arg(tag, QString::fromStdString(why)));
        return;
    }
    const QString floor = signingFloorRefusal(signedAt);
    if (!floor.isEmpty()) {
        fail(notInstalledText(), floor);
        return;
    }
    QString writeError;
    if (!recordSigningTime(signedAt, writeError)) {
        fail(notInstalledText(), writeError);
        return;
    }
    log(QStringLiteral("signature ok: key %1, release %2 signed %3").arg(keyId, tag, signedAt));
    unpack();
}

namespace {

// A floor is only a floor when it is a time that has come: one recorded by an older
// launcher that took any time must not shut out every later release.
bool isUsableFloor(const QString& time)
{
    return prepare::checkSigningTime(time.toStdString(), QDateTime::currentSecsSinceEpoch(), nullptr);
}

}  // namespace

// Nothing signed before the running version, or before this build was made, is installed
// unless the player named it.
QString SelfUpdater::signingFloorRefusal(const QString& signedAt) const
{
    if (!m_namedRelease.isEmpty() && m_namedRelease == m_choice.tag)
        return {};
    const QString running =
        QJsonDocument::fromJson(readWholeFile(signingRecordPath())).object().value(m_version).toString();
    if (isUsableFloor(running) && signedAt < running)
        return QStringLiteral("release %1 was signed %2, before the running %3 (signed %4)")
            .arg(m_choice.tag, signedAt, m_version, running);
    if (isUsableFloor(m_builtAt) && signedAt < m_builtAt)
        return QStringLiteral("release %1 was signed %2, before this build of %3 (built %4)")
            .arg(m_choice.tag, signedAt, m_version, m_builtAt);
    return {};
}

QString SelfUpdater::signingRecordPath() const
{
    return QFileInfo(m_updateFolder).path() + QStringLiteral("/signed-releases.json");
}

// Kept beside the launcher data: the running version's signing time is the floor for the
// next update. Only the running version's entry and the new one are kept; the new one
// counts only once that version runs, so a hand-over that fails changes nothing.
bool SelfUpdater::recordSigningTime(const QString& signedAt, QString& detail) const
{
    // A damaged record or a link is kept aside, never written over or through.
    QJsonObject old;
    const JsonFileOutcome read = readJsonObjectFile(signingRecordPath(), old);
    if (read.result == JsonFileRead::Stuck) {
        detail = QStringLiteral("cannot write %1: %2").arg(signingRecordPath(), read.detail);
        return false;
    }
    QJsonObject record;
    if (isUsableFloor(old.value(m_version).toString()))
        record.insert(m_version, old.value(m_version));
    record.insert(m_choice.tag, signedAt);
    WriteFailure failure;
    const bool written = writeJsonObjectFile(signingRecordPath(), record, &failure);
    detail = failure.detail;
    return written;
}

// Each unpacker first lists the archive: a listing that fails means it cannot read the
// format, and only then does the last resort get its try. A refusal is never retried:
// unzip would strip the "../" that bsdtar refused and install the entry anyway.
void SelfUpdater::unpack()
{
    Q_EMIT progress(-1, -1, tr("Unpacking the new version"));
    QDir(unpackFolder()).removeRecursively();
    QDir().mkpath(unpackFolder());

    m_unpackCommand = {};
    if (!m_usePowerShell)
        m_unpackCommand = firstUnpackCommand(archivePath(), unpackFolder());
    if (m_unpackCommand.program.isEmpty()) {
        m_usePowerShell = true;
        m_unpackCommand = lastUnpackCommand(archivePath(), unpackFolder());
    }
    log(QStringLiteral("unpacking with %1").arg(m_unpackCommand.program));
    m_listing = true;
    startUnpacker(m_unpackCommand.listArguments);
}

void SelfUpdater::startUnpacker(const QStringList& arguments)
{
    auto* unpacker = new QProcess(this);
    m_unpacker = unpacker;
    unpacker->setStandardInputFile(QProcess::nullDevice());
    if (!m_listing)
        unpacker->setStandardOutputFile(QProcess::nullDevice());
    connect(unpacker, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) { onUnpackerFinished(exitCode, status); });
    connect(unpacker, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) { onUnpackerError(error); });
    unpacker->start(m_unpackCommand.program, arguments);
}

void SelfUpdater::onUnpackerFinished(int exitCode, int exitStatus)
{
    auto* unpacker = qobject_cast<QProcess*>(sender());
    if (unpacker)
        unpacker->deleteLater();
    if (m_cancelled)
        return;
    if (exitStatus != QProcess::NormalExit || exitCode != 0) {
        const QString errors =
            unpacker ? QString::fromLocal8Bit(unpacker->readAllStandardError()).trimmed() : QString();
        log(QStringLiteral("unpacking failed (exit %1): %2").arg(exitCode).arg(errors));
        unpackerFailed();
        return;
    }
    if (m_listing) {
        listed(unpacker ? QString::fromLocal8Bit(unpacker->readAllStandardOutput()) : QString());
        return;
    }
    unpacked();
}

void SelfUpdater::onUnpackerError(int error)
{
    if (m_cancelled || error != QProcess::FailedToStart)
        return;
    auto* unpacker = qobject_cast<QProcess*>(sender());
    log(QStringLiteral("unpacker did not start: %1").arg(unpacker ? unpacker->errorString() : QString()));
    if (unpacker)
        unpacker->deleteLater();
    unpackerFailed();
}

void SelfUpdater::unpackerFailed()
{
    if (m_listing && !m_usePowerShell) {
        m_usePowerShell = true;
        unpack();
        return;
    }
    fail(notUnpackedText(), QStringLiteral("no %1 under %2").arg(launcherPathInRelease(), newRoot()));
}

void SelfUpdater::listed(const QString& listing)
{
    const QString unsafe = firstUnsafeEntry(listing);
    if (!unsafe.isEmpty()) {
        fail(notInstalledText(), QStringLiteral("unsafe entry %1").arg(unsafe));
        return;
    }
    m_listing = false;
    startUnpacker(m_unpackCommand.arguments);
}

void SelfUpdater::unpacked()
{
    QString fault;
    // Only the new root is handed over; without it the check below says what is missing.
    if (QFileInfo(newRoot()).isDir() && !checkUnpackedTree(newRoot(), &fault)) {
        fail(notInstalledText(), fault);
        return;
    }
    const QString launcherInRelease = launcherPathInRelease();
    if (!isRealFile(newRoot() + QLatin1Char('/') + launcherInRelease) ||
        !isRealFolder(newRoot() + QStringLiteral("/game"))) {
        fail(notUnpackedText(), QStringLiteral("no %1 under %2").arg(launcherInRelease, newRoot()));
        return;
    }
    QFile::remove(archivePath());
    startCopy();
}

UpdateScriptInputs SelfUpdater::handOverInputs(const QString& release) const
{
    UpdateScriptInputs inputs;
    inputs.logPath = m_logPath;
    inputs.launcherPid = m_launcherPid;
    inputs.newRoot = newRoot();
    inputs.releaseFolder = release;
    inputs.tag = m_choice.tag;
    inputs.updateFolder = m_updateFolder;
    inputs.launcherPath = m_launcherPath;
    return inputs;
}

void SelfUpdater::startCopy()
{
    const QString release = releaseFolder();
    const QString script = scriptPath();
    QString writeError = QStringLiteral("cannot write ") + script;
    if (release.isEmpty() || !writeHandOverScript(script, buildHandOverScript(handOverInputs(release)), &writeError)) {
        fail(notInstalledText(), writeError);
        return;
    }
    log(QStringLiteral("handing over to %1").arg(QDir::toNativeSeparators(script)));
    if (!startHandOver(script, QFileInfo(m_updateFolder).path())) {
        fail(notInstalledText(), QStringLiteral("cannot start ") + handOverProgramName());
        return;
    }
    m_handedOver = true;
    Q_EMIT progress(-1, -1, tr("Restarting"));
    Q_EMIT restartRequired();
}

void SelfUpdater::fail(const QString& text, const QString& detail)
{
    log(QStringLiteral("FAILED: ") + detail);
    m_file.close();
    removeUpdateFolder();
    Q_EMIT failed(text);
}

void SelfUpdater::removeUpdateFolder() const { QDir(m_updateFolder).removeRecursively(); }

void SelfUpdater::cancel()
{
    stopWork();
    log(QStringLiteral("cancelled by the player"));
    removeUpdateFolder();
}

void SelfUpdater::stopWork()
{
    m_cancelled = true;
    m_archiveWork.cancel();
    if (m_reply)
        m_reply->abort();
    if (m_unpacker && m_unpacker->state() != QProcess::NotRunning) {
        m_unpacker->kill();
        m_unpacker->waitForFinished(2000);
    }
    m_file.close();
}

}  // namespace vrek::launcher
