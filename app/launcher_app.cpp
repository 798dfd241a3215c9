#include "app/launcher_app.h"

#include "app/write_failure_messages.h"
#include "description/bounded_read.h"
#include "description/game_description.h"
#include "description/platform.h"
#include "description/settings_file.h"
#include "description/whole_file_write.h"
#include "disc/disc_identity.h"
#include "disc/disc_reason.h"
#include "library/disc_files.h"
#include "library/game_folder.h"
#include "library/game_library.h"
#include "library/game_process.h"
#include "library/launcher_data.h"
#include "library/steam_shortcuts.h"
#include "prepare/prepare_pipeline.h"
#include "runners/bundled_prepare_runner.h"
#include "runners/prepare_runner.h"
#include "runners/shipped_game_runner.h"
#include "update/interrupted_update.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vrek::launcher {

namespace {

const char* const kCurrentDiscKey = "current_disc";
// Written into the game folder when a build starts and removed once the game is recorded:
// a build that failed, was stopped or was cut short by a kill or a power cut leaves it.
const char* const kUnfinishedName = "build-unfinished.json";
constexpr qint64 kUnfinishedBytes = 64 * 1024;

// Refusals, translated where they are given.
const char* const kPreparingPlay =
    QT_TRANSLATE_NOOP("vrek::launcher::LauncherApp", "The game is being prepared; you can play it once it is ready.");
const char* const kPreparingResume = QT_TRANSLATE_NOOP(
    "vrek::launcher::LauncherApp", "The game is being prepared; you can resume a save state once it is ready.");
const char* const kPreparingFolder =
    QT_TRANSLATE_NOOP("vrek::launcher::LauncherApp", "The game folder cannot change while the game is being prepared.");
const char* const kPreparingSubfolder = QT_TRANSLATE_NOOP(
    "vrek::launcher::LauncherApp", "The game's folders cannot change while the game is being prepared.");
const char* const kPreparingRemove = QT_TRANSLATE_NOOP(
    "vrek::launcher::LauncherApp", "This disc is being prepared; you can remove it once the build has ended.");
const char* const kPlayingRemove =
    QT_TRANSLATE_NOOP("vrek::launcher::LauncherApp", "This game is running; you can remove it once it has ended.");
const char* const kPreparingAnother = QT_TRANSLATE_NOOP(
    "vrek::launcher::LauncherApp", "Another disc is being prepared; you can build this one once it is ready.");
const char* const kAlreadyPreparing =
    QT_TRANSLATE_NOOP("vrek::launcher::LauncherApp", "The game is already being prepared.");
// BUILD-ID is a few short lines.
constexpr qint64 kBuildIdBytes = 64 * 1024;

// Tells the keys that the snapshot covers from other keys a caller may write; setSetting tracks
// only the former during a build, since settingsRowValues collects only rows as well.
bool isSettingsRowKey(const GameDescription& description, const QString& key)
{
    const QList<SettingRowSpec> rows = description.allSettingRows();
    return std::any_of(rows.cbegin(), rows.cend(), [&key](const SettingRowSpec& row) { return row.key == key; });
}

// A refused operation: false, with the sentence for the player when one is wanted.
bool refuse(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// A relative folder would name another place once the launcher starts elsewhere.
QString absoluteFolder(const QString& folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

bool isUsableDisc(const GameEntry& entry)
{
    return entry.identity.verdict == DiscVerdict::Supported && discImageComplete(entry.path);
}

// The engine line's id in one BUILD-ID file; empty when it cannot be read or has none.
QString engineIdInFile(const QString& path)
{
    QByteArray bytes;
    if (readBoundedFile(path, bytes, kBuildIdBytes) != BoundedRead::Read)
        return {};
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // The first line that starts with "engine" decides the result, and later lines are not
        // tried. For example, "engine 0123456789abcdef" gives "0123456789ab", while a line with no
        // space gives an empty id.
        if (!line.startsWith(QLatin1String("engine")))
            continue;
        const int space = line.indexOf(QLatin1Char(' '));
        // Besides trimming the ends, simplified drops a trailing carriage return, so a file with
        // Windows line ends gives the same id.
        const QString id = space < 0 ? QString() : line.mid(space + 1).simplified();
        return id.left(12);
    }
    return {};
}

}  // namespace

LauncherApp::LauncherApp(QObject* parent) : QObject(parent) {}

// Children (runner, process, library) go before the data and description they refer to.
LauncherApp::~LauncherApp()
{
    // QObject would delete its children only in its own destructor, after the unique_ptr members
    // are gone, so they are deleted by hand here. A deleted child leaves its parent's list, which
    // rules out a second delete. If load never ran, the pointers are null and delete does nothing.
    delete m_process;
    delete m_runner;
    delete m_library;
}

void LauncherApp::load(const GameDescription& description, const LoadOptions& options)
{
    m_description = std::make_unique<GameDescription>(description);
    m_prepareOptions = options.prepare;
    m_data = std::make_unique<LauncherData>(m_description->app_data_folder);
    m_data->ensureFolders();
    m_library = new GameLibrary(*m_data, this);
    m_gameFolder = std::make_unique<GameFolder>(*m_data, *m_description);
    m_runner = choosePrepareRunner(m_description.get(), m_prepareOptions, this);
    // The object cache is a setting of the pipeline runner itself: the setup page's switch
    // changes it during the run.
    if (auto* bundled = qobject_cast<BundledPrepareRunner*>(m_runner))
        bundled->setObjectCache(m_data->objectCacheEnabled());
    m_process = new GameProcess(*m_description, this);

    m_locale = options.locale;
    // The window, --prepare's progress and --play speak the player's choice from here on.
    speakChosenLanguage();
    if (!options.gameFolder.isEmpty() && !m_gameFolder->hasFolder())
        m_gameFolder->setFolder(absoluteFolder(options.gameFolder));
    refreshSettingsPath();

    connect(m_runner, &PrepareRunner::progress, this, &LauncherApp::onRunnerProgress);
    connect(m_runner, &PrepareRunner::finished, this, &LauncherApp::onRunnerFinished);
    connect(m_runner, &PrepareRunner::failed, this, &LauncherApp::onRunnerFailed);
    connect(m_process, &GameProcess::finished, this, &LauncherApp::onProcessFinished);
    connect(m_library, &GameLibrary::changed, this, &LauncherApp::stateChanged);
    // A disc added or play time counted that launcher.json did not keep: the player is told.
    connect(m_library, &GameLibrary::saveFailed, this,
            [this](const WriteFailure& failure) { reportLauncherDataSave(false, failure); });
}

DiscIdentity LauncherApp::identifyDisc(const QString& imagePath)
{
    // A sheet's .bin stands for the sheet: the library lists discs, not their files.
    const DiscIdentity identity = identifyDiscImage(*m_description, discImageFor(imagePath));
    m_library->add(identity);  // refuses the verdicts that are not this game
    return identity;
}

// The stored choice wins as long as its disc is usable; otherwise the first usable library entry
// stands in. The stored value is not erased here, so an image that returns to its place becomes
// the current disc again.
QString LauncherApp::currentDisc() const
{
    const QString stored = m_data->value(QLatin1String(kCurrentDiscKey)).toString();
    if (!stored.isEmpty()) {
        const std::optional<GameEntry> entry = m_library->find(stored);
        if (entry && isUsableDisc(*entry))
            return stored;
    }
    for (const GameEntry& entry : m_library->entries()) {
        if (isUsableDisc(entry))
            return entry.path;
    }
    return {};
}

void LauncherApp::setCurrentDisc(const QString& imagePath)
{
    // Each save syncs launcher.json to disk; the setup page sets the same disc again at start.
    const QJsonValue stored = m_data->value(QLatin1String(kCurrentDiscKey));
    if (!stored.isString() || stored.toString() != imagePath) {
        m_data->insert(QLatin1String(kCurrentDiscKey), imagePath);
        WriteFailure failure;
        reportLauncherDataSave(m_data->save(&failure), failure);
    }
    Q_EMIT stateChanged();
}

bool LauncherApp::isCurrentDiscReady() const
{
    if (!m_gameFolder->hasFolder())
        return false;
    const QString disc = currentDisc();
    if (disc.isEmpty())
        return false;
    const std::optional<GameEntry> entry = m_library->find(disc);
    // Both the disc's hash and the launcher's version go into the check, so a game prepared by
    // another launcher version does not count as ready.
    return entry && m_gameFolder->isPreparedFor(entry->identity.sha256, launcherVersion());
}

DiscState LauncherApp::discState(const QString& imagePath) const
{
    const std::optional<GameEntry> entry = m_library->find(imagePath);
    if (!entry || !discImageComplete(imagePath))
        return DiscState::Missing;
    if (entry->identity.verdict != DiscVerdict::Supported)
        return DiscState::CannotPrepare;
    if (m_process->isRunning() && m_process->isoPath() == imagePath)
        return DiscState::Playing;
    if (!m_gameFolder->hasFolder())
        return DiscState::NoGameFolder;
    return m_gameFolder->isPreparedFor(entry->identity.sha256, launcherVersion()) ? DiscState::Ready
                                                                                  : DiscState::NotPrepared;
}

bool LauncherApp::canPrepare(const QString& imagePath, QString* error) const
{
    if (!isLibraryDiscToPrepare(imagePath, error))
        return false;
    if (m_runner->isBusy())
        return refuse(error, tr(m_build.disc == imagePath ? kAlreadyPreparing : kPreparingAnother));
    return true;
}

bool LauncherApp::isLibraryDiscToPrepare(const QString& imagePath, QString* error) const
{
    const std::optional<GameEntry> entry = imagePath.isEmpty() ? std::nullopt : m_library->find(imagePath);
    if (!entry)
        return refuse(error, tr("Choose your disc image first."));
    if (!discImageComplete(imagePath))
        return refuse(error, tr("The disc image is no longer where it was."));
    if (entry->identity.verdict != DiscVerdict::Supported)
        return refuse(error, discReason(entry->identity, *m_description));
    return true;
}

bool LauncherApp::canPrepareFor(const QString& target, QString* error) const
{
    return m_runner->canPrepare(target, error);
}

QString LauncherApp::prepareEstimate(const QString& target) const { return m_runner->estimate(target); }

bool LauncherApp::prepare(const QString& imagePath, const QString& target, QString* error)
{
    const std::optional<GameEntry> entry = m_library->find(imagePath);
    if (!entry || entry->identity.verdict != DiscVerdict::Supported)
        return refuse(error, tr("This disc image cannot be prepared."));
    if (!m_gameFolder->hasFolder())
        return refuse(error, tr("Choose where the game should live first."));
    if (m_runner->isBusy())
        return refuse(error, tr(m_build.disc == imagePath ? kAlreadyPreparing : kPreparingAnother));

    m_choicesSnapshot = m_gameFolder->resolvedChoices();
    m_settingsSnapshotPath = m_settingsPath;
    m_settingsSnapshot = settingsRowValues();
    m_settingsChosenMeanwhile.clear();
    WriteFailure folderFailure;
    if (!m_gameFolder->writeSubfolderKeys(&folderFailure) || !m_gameFolder->makeFolders(&folderFailure))
        return refuse(error, gameFolderWriteMessage(folderFailure));

    const QString chosenTarget = target.isEmpty() ? targetName() : target;
    QString runnerError;
    if (!m_runner->start(jobFor(imagePath, entry->identity.sha256, chosenTarget), &runnerError))
        return refuse(error, runnerError);

    m_build = BuildProgress();
    m_build.disc = imagePath;
    m_build.folder = m_gameFolder->folder();
    m_build.estimate = m_runner->estimate(chosenTarget);
    m_build.estimateIsSentence = m_runner->estimateIsSentence(chosenTarget);
    m_preparingTarget = chosenTarget;
    m_preparingSha = entry->identity.sha256;
    noteUnfinishedBuild(m_build.folder, imagePath);
    setCurrentDisc(imagePath);  // emits stateChanged
    return true;
}

// The target must already be resolved, because the binary name is derived from it; the index,
// release tag and job count come from the options given to load.
PrepareJob LauncherApp::jobFor(const QString& imagePath, const QString& discSha256, const QString& target) const
{
    PrepareJob job;
    job.discImage = imagePath;
    job.discSha256 = discSha256;
    job.gameFolder = m_gameFolder->folder();
    job.target = target;
    job.binaryName = targetBinaryName(*m_description, target);
    job.logPath = m_data->logFilePath(QStringLiteral("prepare"));
    job.dataFolder = m_data->folder();
    job.indexUrl = m_prepareOptions.indexUrl;
    job.releaseTag = m_prepareOptions.releaseTag;
    job.jobs = m_prepareOptions.jobs;
    return job;
}

bool LauncherApp::isPreparing() const { return m_runner->isBusy(); }

// The folder holds the game the build replaces: nothing may start it, move it or take the
// disc away until the build has ended.
bool LauncherApp::refuseWhilePreparing(QString* error, const QString& text) const
{
    if (!m_runner->isBusy())
        return false;
    refuse(error, text);
    return true;
}

QString LauncherApp::unfinishedBuild() const { return m_runner->isBusy() ? QString() : m_unfinishedDisc; }

// Read when the folder changes, not at every repaint of a card.
void LauncherApp::readUnfinishedBuild()
{
    m_unfinishedDisc.clear();
    QByteArray bytes;
    if (!m_gameFolder->hasFolder() ||
        readBoundedFile(m_gameFolder->folder() + QLatin1Char('/') + QLatin1String(kUnfinishedName), bytes,
                        kUnfinishedBytes) != BoundedRead::Read)
        return;
    const QJsonValue disc = QJsonDocument::fromJson(bytes).object().value(QLatin1String("disc"));
    if (disc.isString())
        m_unfinishedDisc = disc.toString();
}

// A note that cannot be written only costs the note at the next start; the build goes on.
void LauncherApp::noteUnfinishedBuild(const QString& folder, const QString& disc)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(kUnfinishedName);
    if (m_gameFolder->hasFolder() && folder == m_gameFolder->folder())
        m_unfinishedDisc = disc;
    if (disc.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QJsonObject note;
    note.insert(QLatin1String("disc"), disc);
    note.insert(QLatin1String("disc_sha256"), m_preparingSha);
    writeFileWhole(path, QJsonDocument(note).toJson());
}

void LauncherApp::cancelPreparation()
{
    if (isPreparing())
        m_build.stopAsked = true;
    m_runner->cancel();
}

QString LauncherApp::prepareLogPath() const { return m_runner->logPath(); }

bool LauncherApp::play(const QString& imagePath, QString* error, const QString& saveStatePath)
{
    if (m_process->isRunning())
        return refuse(error, tr("The game is already running."));
    if (refuseWhilePreparing(error, tr(saveStatePath.isEmpty() ? kPreparingPlay : kPreparingResume)))
        return false;
    const PreparedRecord record = m_gameFolder->readPrepared();
    if (!record.exists)
        return refuse(error, tr("The game has not been prepared yet."));
    const QString binary = GameFolder::resolveBinary(record.binary);
    m_gameFolder->makeFolders();
    const std::optional<GameEntry> entry = m_library->find(imagePath);
    const QString disc = m_gameFolder->gameDiscImage(imagePath, entry ? entry->identity.sha256 : record.discSha256);
    if (disc.isEmpty())
        return refuse(error, tr("The game's copy of this disc is missing. Build the game again."));
    const QString log = m_data->logFilePath(QStringLiteral("play"));
    const QStringList arguments = m_gameFolder->runArguments(disc, saveStatePath);
    QString processError;
    if (!m_process->start(binary, disc, arguments, log, &processError))
        return refuse(error, processError);

    setCurrentDisc(imagePath);
    m_playingIso = imagePath;
    m_library->markPlayed(imagePath);
    Q_EMIT stateChanged();
    return true;
}

void LauncherApp::stopGame()
{
    if (m_process->isRunning())
        m_process->stop();
}

bool LauncherApp::canRemoveDisc(const QString& imagePath, QString* error) const
{
    if (m_runner->isBusy() && m_build.disc == imagePath)
        return refuse(error, tr(kPreparingRemove));
    if (m_process->isRunning() && m_process->isoPath() == imagePath)
        return refuse(error, tr(kPlayingRemove));
    return true;
}

bool LauncherApp::removeDisc(const QString& imagePath, QString* error)
{
    if (!canRemoveDisc(imagePath, error))
        return false;
    const std::optional<GameEntry> entry = m_library->find(imagePath);
    m_library->remove(imagePath);
    // The plain copy made for the game goes with the last disc that has its content.
    if (entry && !entry->identity.sha256.isEmpty() && !m_library->hasDiscWithSha256(entry->identity.sha256))
        m_gameFolder->removeDiscCopy(entry->identity.sha256);
    return true;
}

bool LauncherApp::addToSteam(const QString& imagePath, const SteamArtwork& artwork, QString* error)
{
    if (!isLibraryDiscToPrepare(imagePath, error))
        return false;
    SteamShortcut shortcut;
    shortcut.appName = m_description->name;
    shortcut.program = launcherProgram();
    shortcut.discImage = QFileInfo(imagePath).absoluteFilePath();
    shortcut.artwork = artwork;
    // Steam lives under the home of the user it runs for, whatever USERPROFILE says.
    return addSteamShortcut(QDir::homePath(), shortcut, error);
}

QString LauncherApp::launcherProgram() { return QCoreApplication::applicationFilePath(); }

bool LauncherApp::reprepareIfOutdated()
{
    if (!qobject_cast<ShippedGameRunner*>(m_runner))
        return false;
    if (m_runner->isBusy() || m_process->isRunning())
        return false;
    const PreparedRecord record = m_gameFolder->readPrepared();
    if (!record.exists || !m_gameFolder->hasFolder() ||
        m_gameFolder->isPreparedFor(record.discSha256, launcherVersion()))
        return false;
    const std::optional<GameEntry> entry = m_library->find(record.disc);
    if (!entry || !discImageComplete(entry->path) || entry->identity.verdict != DiscVerdict::Supported ||
        entry->identity.sha256 != record.discSha256)
        return false;
    return prepare(record.disc, record.target);
}

bool LauncherApp::setGameFolder(const QString& folder, bool exact, QString* error)
{
    if (refuseWhilePreparing(error, tr(kPreparingFolder)))
        return false;
    const QString absolute = absoluteFolder(folder);
    const QString chosen = exact ? absolute : m_gameFolder->normalizeFolder(absolute);
    // Checked before anything is written there: storing the folder writes its settings file.
    if (!m_gameFolder->mayHoldGame(chosen, error))
        return false;
    WriteFailure failure;
    const bool saved = m_gameFolder->setFolder(chosen, &failure);
    refreshSettingsPath();
    reportLauncherDataSave(saved, failure);
    Q_EMIT foldersChanged();
    Q_EMIT stateChanged();
    return true;
}

bool LauncherApp::makeGameFolder(QString* error)
{
    if (!m_gameFolder->hasFolder() && !setGameFolder(m_gameFolder->defaultFolder(), true, error))
        return false;
    WriteFailure failure;
    return m_gameFolder->makeFolders(&failure) || refuse(error, gameFolderWriteMessage(failure));
}

bool LauncherApp::setSubfolder(const QString& id, const QString& folder, QString* error)
{
    if (refuseWhilePreparing(error, tr(kPreparingSubfolder)))
        return false;
    m_gameFolder->setChoice(id, folder);
    const QString key = m_gameFolder->subfolderKey(id);
    if (!key.isEmpty() && m_gameFolder->hasFolder())
        Q_EMIT settingsChanged(key);
    Q_EMIT foldersChanged();
    return true;
}

QString LauncherApp::setting(const QString& key) const
{
    // An empty value in the file counts as not set, so the row's default applies to it as well; a
    // key that is in neither place gives an empty string.
    if (!m_settingsPath.isEmpty()) {
        const QString value = readSettingValue(m_settingsPath, key);
        if (!value.isEmpty())
            return value;
    }
    for (const SettingRowSpec& row : m_description->allSettingRows()) {
        if (row.key == key)
            return row.default_;
    }
    return {};
}

bool LauncherApp::setSetting(const QString& key, const QString& value, QString* error)
{
    if (!m_gameFolder->hasFolder() || m_settingsPath.isEmpty())
        return refuse(error, tr("Choose where the game lives first."));
    WriteFailure failure;
    if (!writeSettingValue(m_settingsPath, key, value, &failure))
        return refuse(error, gameFolderWriteMessage(failure));
    // A change while the game is being prepared must outlive the build's settings file too.
    if (m_runner->isBusy() && m_settingsPath == m_settingsSnapshotPath && isSettingsRowKey(*m_description, key)) {
        m_settingsSnapshot.insert(key, value);
        m_settingsChosenMeanwhile.insert(key);
    }
    Q_EMIT settingsChanged(key);
    return true;
}

bool LauncherApp::setObjectCache(bool on)
{
    if (auto* bundled = qobject_cast<BundledPrepareRunner*>(m_runner))
        bundled->setObjectCache(on);
    m_data->setObjectCacheEnabled(on);
    return m_data->save();
}

void LauncherApp::saveWindowState(const WindowState& state)
{
    m_data->setWindowState(state);
    WriteFailure failure;
    reportLauncherDataSave(m_data->save(&failure), failure);
}

bool LauncherApp::forgetLauncherData() { return m_data->forget(); }

QString LauncherApp::launcherVersion() { return QStringLiteral(VREK_LAUNCHER_VERSION); }

QString LauncherApp::engineBuildId() { return engineBuildIdIn(QCoreApplication::applicationDirPath()); }

QString LauncherApp::engineBuildIdIn(const QString& applicationFolder)
{
    // The first place fits a macOS bundle, where the program's folder has Resources as a sibling;
    // the second is the program's own folder. A file without a usable id does not end the search.
    for (const char* relative : {"/../Resources/BUILD-ID", "/BUILD-ID"}) {
        const QString id = engineIdInFile(applicationFolder + QLatin1String(relative));
        if (!id.isEmpty())
            return id;
    }
    return {};
}

QString LauncherApp::finishInterruptedUpdate()
{
    const QString logPath = m_data->logFilePath(QStringLiteral("update"));
    // The full qualification is needed: inside the class, the plain name finds this member, which
    // takes no arguments.
    vrek::launcher::finishInterruptedUpdate(QCoreApplication::applicationFilePath(), logPath);
    return logPath;
}

PlayerActivity LauncherApp::playerActivity()
{
    PlayerActivity activity;
    // Both functions hold this object's pointer, so the activity must not be used after the
    // launcher model is gone.
    activity.isBusy = [this] { return m_runner->isBusy() || m_process->isRunning(); };
    // Every start and end of a preparation or a game reports stateChanged.
    activity.watch = [this](QObject* context, std::function<void()> changed) {
        // With context as the receiver, Qt drops the connection when that object is destroyed, and
        // the callback cannot run after it.
        connect(this, &LauncherApp::stateChanged, context, std::move(changed));
    };
    return activity;
}

QString LauncherApp::targetName() const { return currentTarget(*m_description); }

QString LauncherApp::languageChoice() const { return m_data->language(); }

QString LauncherApp::chosenLanguage() const { return resolveLanguage(languageChoice(), m_locale); }

// The translators and the description's own texts together, before anyone hears of it:
// pages made anew read both in the new language.
void LauncherApp::speakChosenLanguage()
{
    installLanguage(chosenLanguage());
    m_description->followLanguage();
}

bool LauncherApp::setLanguageChoice(const QString& choice, QString* error)
{
    m_data->setLanguage(choice);
    speakChosenLanguage();
    Q_EMIT languageChanged();
    WriteFailure failure;
    const bool saved = m_data->save(&failure);
    m_languageNotKept = saved ? QString() : launcherDataSaveMessage(failure);
    if (error != nullptr)
        *error = m_languageNotKept;
    return saved;
}

void LauncherApp::reportLauncherDataSave(bool saved, const WriteFailure& failure)
{
    if (!saved)
        Q_EMIT saveFailed(launcherDataSaveMessage(failure));
}

void LauncherApp::refreshSettingsPath()
{
    m_settingsPath = m_gameFolder->hasFolder() ? m_gameFolder->settingsFilePath() : QString();
    readUnfinishedBuild();
}

// The player's settings rows now in the settings file; defaults are not copied.
QMap<QString, QString> LauncherApp::settingsRowValues() const
{
    QMap<QString, QString> values;
    if (m_settingsPath.isEmpty())
        return values;
    const QString text = readSettingsText(m_settingsPath);
    for (const SettingRowSpec& row : m_description->allSettingRows()) {
        QString value;
        // Rows without a key, and keys that are missing or empty in the file, are left out, so
        // restoring never turns a default into a stored choice.
        if (!row.key.isEmpty() && findSettingValue(text, row.key, value) && !value.isEmpty())
            values.insert(row.key, value);
    }
    return values;
}

// A build writes the settings file whole and drops the player's settings: they go back in,
// except where the new file has a value of its own for a key the player left alone
// while the build ran.
void LauncherApp::restoreSettingsRows()
{
    // Taken out first: a listener of settingsChanged may change a setting meanwhile.
    const QMap<QString, QString> values = std::exchange(m_settingsSnapshot, {});
    const QSet<QString> chosenMeanwhile = std::exchange(m_settingsChosenMeanwhile, {});
    const QString path = m_settingsSnapshotPath;
    if (path.isEmpty())
        return;
    // Read once, before the loop writes: the lookups below see the file as the build left it, not
    // values just put back.
    const QString text = readSettingsText(path);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QString now;
        // Say the snapshot has "1" and the build wrote "2": the file keeps "2" if the player left
        // the key alone. Had the player set "3" meanwhile, the snapshot would hold "3" and it
        // would be written over the "2".
        if (!chosenMeanwhile.contains(it.key()) && findSettingValue(text, it.key(), now) && !now.isEmpty())
            continue;
        // If the player has moved to another folder, the old file is still restored, but without a
        // signal, as the settings on show come from elsewhere.
        if (writeSettingValue(path, it.key(), it.value()) && path == m_settingsPath)
            Q_EMIT settingsChanged(it.key());
    }
}

void LauncherApp::onRunnerProgress(double fraction, qlonglong etaSeconds, const QString& phaseText)
{
    // A fraction outside 0…1 (or not a number) must not turn into a wild bar anywhere.
    m_build.fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    m_build.etaSeconds = etaSeconds;
    m_build.phase = phaseText;
    Q_EMIT prepareProgress(m_build.fraction, etaSeconds, phaseText);
}

void LauncherApp::onRunnerFinished(const QString& binaryPath)
{
    // A late report of a run that already ended has no job to record.
    if (m_build.disc.isEmpty())
        return;
    // The folder cannot change during a build; should it differ all the same, the record
    // still goes where the game was built, and the current folder's files are left alone.
    const QString disc = std::exchange(m_build.disc, {});
    const QString folder = std::exchange(m_build.folder, {});
    const bool sameFolder = m_gameFolder->hasFolder() && m_gameFolder->folder() == folder;
    if (sameFolder) {
        m_gameFolder->applyChoices(m_choicesSnapshot);
        restoreSettingsRows();
    }
    PreparedRecord record;
    record.discSha256 = m_preparingSha;
    record.disc = disc;
    record.target = m_preparingTarget;
    record.binary = binaryPath;
    record.launcherVersion = launcherVersion();
    record.when = QDateTime::currentDateTime();
    WriteFailure failure;
    const bool recorded = writePreparedRecord(
        folder + QLatin1Char('/') + QFileInfo(m_gameFolder->preparedFilePath()).fileName(), record, &failure);
    if (recorded)
        noteUnfinishedBuild(folder, {});
    // Without its record the folder reads as not prepared: the player must hear of it.
    const QString lost = recorded ? QString() : preparedRecordMessage(failure);
    if (!recorded)
        Q_EMIT saveFailed(lost);
    Q_EMIT prepared(binaryPath);
    Q_EMIT stateChanged();
    m_build.detail = lost;
    if (recorded)
        Q_EMIT prepareFinished(binaryPath, disc, folder);
    else
        Q_EMIT prepareFailed(lost, m_runner->logPath(), disc, folder);
}

void LauncherApp::onRunnerFailed(const QString& message, const QString& log)
{
    if (m_build.disc.isEmpty())
        return;
    const QString disc = std::exchange(m_build.disc, {});
    const QString folder = std::exchange(m_build.folder, {});
    if (m_gameFolder->hasFolder() && m_gameFolder->folder() == folder)
        restoreSettingsRows();
    m_build.detail = message;
    Q_EMIT stateChanged();
    Q_EMIT prepareFailed(message, log, disc, folder);
}

// The success flag is ignored: time played before a crash counts like any other.
void LauncherApp::onProcessFinished(bool, qint64 seconds)
{
    if (!m_playingIso.isEmpty())
        m_library->addPlaytime(m_playingIso, seconds);
    // Cleared after the time is credited and before the signal, so listeners no longer see a disc
    // being played.
    m_playingIso.clear();
    Q_EMIT stateChanged();
}

}  // namespace vrek::launcher
