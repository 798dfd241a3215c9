#pragma once

#include "app/disc_state.h"
#include "description/language.h"
#include "runners/prepare_runner.h"
#include "update/player_activity.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace vrek::launcher {

class GameDescription;
class LauncherData;
class GameLibrary;
class GameFolder;
class GameProcess;
struct DiscIdentity;
struct SteamArtwork;
struct WindowState;
struct WriteFailure;

// What start-up hands the model for the whole run; the entry reads it once, from the command
// line and the launcher's environment, so nothing below looks at the environment itself.
struct LoadOptions {
    PrepareOptions prepare;
    QString gameFolder;        // taken as the game folder when none is stored yet
    LocaleEnvironment locale;  // what the "system" language follows
};

// The preparation that runs, as the model knows it, so that a view made at any moment
// shows the build as it is. Disc and folder are the job's; both empty while none runs.
struct BuildProgress {
    QString disc;
    QString folder;
    QString phase;
    double fraction = 0.0;
    qlonglong etaSeconds = -1;        // -1: not known
    QString estimate;                 // the runner's estimate at the start ("about 2 minutes")
    bool estimateIsSentence = false;  // estimate is a whole sentence, shown as it stands
    QString detail;                   // the last failure's sentence once a build has ended badly
    bool stopAsked = false;           // the player asked this build to stop (from any page)
};

// The model behind the window and the headless prepare command: the loaded description,
// the launcher's data, the library, the game folder, the prepare runner and the running
// game, and the few actions a player takes. Lives on the GUI thread; every refusal is a
// false result with one sentence for the player in the error out-parameter. The window
// talks to it alone: a preparation's progress and outcome arrive as its own signals, once
// its bookkeeping in the game folder is done.
class LauncherApp : public QObject {
    Q_OBJECT
public:
    explicit LauncherApp(QObject* parent = nullptr);
    ~LauncherApp() override;

    // Takes a copy of the description, then builds data, library, folder, runner, process.
    // The prepare options go into every preparation of the run.
    void load(const GameDescription& description, const LoadOptions& options = {});

    DiscIdentity identifyDisc(const QString& imagePath);

    QString currentDisc() const;
    void setCurrentDisc(const QString& imagePath);
    bool isCurrentDiscReady() const;
    DiscState discState(const QString& imagePath) const;

    bool canPrepare(const QString& imagePath, QString* error = nullptr) const;
    // Whether this launcher can build for the target here, and about how long it takes.
    bool canPrepareFor(const QString& target, QString* error = nullptr) const;
    QString prepareEstimate(const QString& target) const;
    // An empty target means this computer's target.
    bool prepare(const QString& imagePath, const QString& target = {}, QString* error = nullptr);
    bool isPreparing() const;
    // The running build (disc, folder, phase, fraction, time left), or the last one's end.
    const BuildProgress& build() const { return m_build; }
    // The disc whose last build in the game folder did not finish (it failed, was stopped, or
    // the launcher or the machine went away meanwhile); empty when the folder shows none or
    // a build runs.
    QString unfinishedBuild() const;
    // Asks the running preparation to stop; it then ends with prepareFailed.
    void cancelPreparation();
    // The log that best tells of the current or last preparation.
    QString prepareLogPath() const;
    bool play(const QString& imagePath, QString* error = nullptr, const QString& saveStatePath = {});
    // Stops the running game, if any; its end is reported as for any game that ends.
    void stopGame();
    // Takes the disc out of the library (its image stays where it is); refused while that
    // disc plays or is being prepared.
    bool removeDisc(const QString& imagePath, QString* error = nullptr);
    bool canRemoveDisc(const QString& imagePath, QString* error = nullptr) const;
    // A shortcut in every Steam user's library that starts this launcher on the disc with
    // --play; the disc must be one this launcher can prepare.
    bool addToSteam(const QString& imagePath, const SteamArtwork& artwork, QString* error = nullptr);
    // The launcher program a shortcut starts.
    static QString launcherProgram();
    // Re-prepares a shipped game prepared by another launcher version; true when started.
    bool reprepareIfOutdated();

    // Refused (nothing stored) when the folder holds files of its own and is no game folder.
    bool setGameFolder(const QString& folder, bool exact = false, QString* error = nullptr);
    // Takes the default game folder as it stands when none is chosen, then makes it and
    // its sub-folders.
    bool makeGameFolder(QString* error = nullptr);
    // Refused while a game is being prepared, like a change of the game folder.
    bool setSubfolder(const QString& id, const QString& folder, QString* error = nullptr);
    QString setting(const QString& key) const;
    bool setSetting(const QString& key, const QString& value, QString* error = nullptr);
    // Reusing compiled units applies to the next build at once; false when launcher.json
    // could not keep the choice for the next start.
    bool setObjectCache(bool on);
    // Kept in launcher.json for the next start; a failed save is not worth a word at close.
    void saveWindowState(const WindowState& state);
    // The stored language choice: "system", "en" or "de".
    QString languageChoice() const;
    // The language the choice and the locale give, as start-up installs it.
    QString chosenLanguage() const;
    const LocaleEnvironment& localeEnvironment() const { return m_locale; }
    // Speaks the chosen language at once (languageChanged, and every widget hears
    // QEvent::LanguageChange) and keeps the choice; false with a sentence when launcher.json
    // could not keep it (the language still changes for this run).
    bool setLanguageChoice(const QString& choice, QString* error = nullptr);
    // The sentence of the last choice launcher.json could not keep; empty once one was kept.
    QString languageNotKept() const { return m_languageNotKept; }
    // Deletes the launcher's own data folder (never the game folder); false when it stays.
    bool forgetLauncherData();

    static QString launcherVersion();
    // The engine build id from BUILD-ID beside the launcher, or empty.
    static QString engineBuildId();
    // The same search below a given application folder.
    static QString engineBuildIdIn(const QString& applicationFolder);
    QString targetName() const;

    // Finishes an update cut short by a crash, so that two versions never stay mixed;
    // returns the update log's path for the check that follows.
    QString finishInterruptedUpdate();
    // Busy while a game or a preparation runs; the update offer waits for neither.
    PlayerActivity playerActivity();

    // Empty when no game folder is chosen.
    QString settingsPath() const { return m_settingsPath; }
    QString playingIso() const { return m_playingIso; }
    QString preparingIso() const { return m_build.disc; }

    const GameDescription& description() const { return *m_description; }
    LauncherData& data() const { return *m_data; }
    GameLibrary& library() const { return *m_library; }
    GameFolder& gameFolder() const { return *m_gameFolder; }
    PrepareRunner& runner() const { return *m_runner; }
    const PrepareOptions& prepareOptions() const { return m_prepareOptions; }
    GameProcess& process() const { return *m_process; }

Q_SIGNALS:
    void foldersChanged();
    void settingsChanged(const QString& key);
    void stateChanged();
    void prepared(const QString& binaryPath);
    // The running preparation's progress, as the runner reports it.
    void prepareProgress(double fraction, qlonglong etaSeconds, const QString& phaseText);
    // Exactly one of these ends every preparation that prepare started, after prepared.json,
    // the sub-folder keys and the settings rows are written: whatever a listener then writes
    // into the settings file stays. A game built but not recorded ends with prepareFailed.
    // Disc and folder are the job's, whatever is current now.
    void prepareFailed(const QString& message, const QString& log, const QString& disc, const QString& folder);
    void prepareFinished(const QString& binaryPath, const QString& disc, const QString& folder);
    // launcher.json or the game folder's prepared.json could not be written; the sentence
    // says what is lost and, on a full disk, that space must be freed.
    void saveFailed(const QString& message);
    // The language changed at run time; the texts the model hands out follow it.
    void languageChanged();

private:
    // Also reads the game folder's note of a build that did not finish.
    void refreshSettingsPath();
    void readUnfinishedBuild();
    // The disc is in the library, still where it was, and this game's supported disc.
    bool isLibraryDiscToPrepare(const QString& imagePath, QString* error) const;
    void reportLauncherDataSave(bool saved, const WriteFailure& failure);
    void speakChosenLanguage();
    PrepareJob jobFor(const QString& imagePath, const QString& discSha256, const QString& target) const;
    QMap<QString, QString> settingsRowValues() const;
    void restoreSettingsRows();
    bool refuseWhilePreparing(QString* error, const QString& text) const;
    // An empty disc takes the note away.
    void noteUnfinishedBuild(const QString& folder, const QString& disc);
    void onRunnerProgress(double fraction, qlonglong etaSeconds, const QString& phaseText);
    void onRunnerFinished(const QString& binaryPath);
    void onRunnerFailed(const QString& message, const QString& log);
    void onProcessFinished(bool ok, qint64 seconds);

    std::unique_ptr<GameDescription> m_description;
    std::unique_ptr<LauncherData> m_data;
    GameLibrary* m_library = nullptr;  // child QObject
    std::unique_ptr<GameFolder> m_gameFolder;
    PrepareRunner* m_runner = nullptr;  // child QObject
    PrepareOptions m_prepareOptions;
    GameProcess* m_process = nullptr;  // child QObject
    QString m_settingsPath;
    LocaleEnvironment m_locale;
    QString m_languageNotKept;
    QString m_unfinishedDisc;  // the game folder's note of a build that did not finish
    QString m_playingIso;
    BuildProgress m_build;
    QString m_preparingTarget;
    QString m_preparingSha;
    QMap<QString, QString> m_choicesSnapshot;
    // The settings rows' values in the prepared folder's settings file when the
    // preparation started (and changed since): a build writes that file whole.
    QString m_settingsSnapshotPath;
    QMap<QString, QString> m_settingsSnapshot;
    QSet<QString> m_settingsChosenMeanwhile;  // rows the player set while the build ran
};

}  // namespace vrek::launcher
