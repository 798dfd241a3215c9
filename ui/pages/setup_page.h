#pragma once

#include "disc/disc_identity.h"

#include <QList>
#include <QMap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace vrek::launcher {

class DetailsSheet;
class FlatButton;
class FolderRow;
class GameCard;
class LauncherApp;
class PageHeader;
class ProgressPanel;
class SegmentedControl;
class SettingsRow;
class SwitchControl;

// "under a minute left", "about a minute left", "about %1 minutes left"; empty below 0.
QString timeLeftText(qint64 seconds);

// The whole-window flow from a disc image to a prepared game: disc, folders, settings
// ahead of time, the target computer, then build, watch and play. Every decision is the
// model's; the page keeps a small state machine and says what happens in fixed words.
class SetupPage : public QWidget {
    Q_OBJECT

public:
    enum SetupState { Idle = 0, Building = 1, Failed = 2, Ready = 3 };

    SetupPage(LauncherApp& app, DetailsSheet& details, QWidget* parent = nullptr);

    // Resets the page for a new setup; an empty path starts without a disc. A page whose
    // build is running is left as it is.
    void open(const QString& isoPath);
    QString openedPath() const { return openPath; }

    int stateValue() const { return state; }
    const DiscIdentity& chosenDisc() const { return disc; }
    QMap<QString, QString> pending() const { return pendingSettings; }
    QString selectedTarget() const;
    bool isDropHover() const { return dropHover; }

    QScrollArea* scrollArea() const { return scroll; }
    QLineEdit* discPath() const { return discEdit; }
    FlatButton* chooseDisc() const { return chooseDiscButton; }
    GameCard* card() const { return discCard; }
    QLabel* status() const { return discStatus; }
    FolderRow* folderRow() const { return gameFolderRow; }
    const QList<FolderRow*>& subfolders() const { return subfolderRows; }
    QLabel* note() const { return folderNote; }
    const QList<SettingsRow*>& rows() const { return settingsRows; }
    FlatButton* advanced() const { return advancedButton; }
    QWidget* advancedArea() const { return advancedBox; }
    SegmentedControl* targets() const { return targetControl; }
    QLabel* targetText() const { return targetNote; }
    SwitchControl* objectCache() const { return objectCacheSwitch; }
    QLabel* objectCacheText() const { return objectCacheNote; }
    ProgressPanel* progress() const { return progressPanel; }
    QLabel* error() const { return errorLabel; }
    QLabel* hint() const { return buildHint; }
    FlatButton* build() const { return buildButton; }
    FlatButton* stop() const { return stopButton; }
    FlatButton* details() const { return detailsButton; }
    FlatButton* tryAgain() const { return tryAgainButton; }
    FlatButton* play() const { return playButton; }
    FlatButton* leave() const { return leaveButton; }

Q_SIGNALS:
    void completed();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeDiscSection(QWidget* parent);
    QWidget* makeFolderSection(QWidget* parent);
    QWidget* makeSettingsSection(QWidget* parent);
    QWidget* makeAdvancedSection(QWidget* parent);
    QWidget* makeObjectCacheRow(QWidget* parent);
    QWidget* makeActionArea();
    void connectModel();

    void chooseDiscPath(const QString& path);
    void browseForDisc();
    void updateDiscCard();
    void refreshFolders();
    QString shownGameFolder() const;
    QString subfolderFullPath(const QString& id) const;
    void browseForGameFolder();
    void browseForSubfolder(const QString& id, const QString& label);
    void refreshSettings();
    void settingChanged(const QString& key, const QString& value);
    void flushPendingSettings();
    void rewriteChosenSettings();
    void toggleAdvanced(bool on);
    void setObjectCache(bool on);
    void updateTargetNote();
    void updateControls();
    bool isBuildable(QString* hint) const;
    bool isHostTarget() const;

    void startBuild();
    void onProgress(double fraction, qlonglong etaSeconds, const QString& phaseText);
    void onFailed(const QString& plainText, const QString& log);
    void onFinished(const QString& binaryPath);
    void playGame();
    void leaveSetup();
    void showDetails();
    void showError(const QString& message);
    void clearError();
    void fail(const QString& message);

    LauncherApp& app;
    DetailsSheet& detailsSheet;
    PageHeader* header = nullptr;
    QScrollArea* scroll = nullptr;
    QLineEdit* discEdit = nullptr;
    FlatButton* chooseDiscButton = nullptr;
    QWidget* discCardBox = nullptr;
    QVBoxLayout* discCardLayout = nullptr;
    GameCard* discCard = nullptr;
    QLabel* discStatus = nullptr;
    FolderRow* gameFolderRow = nullptr;
    QList<FolderRow*> subfolderRows;
    QLabel* folderNote = nullptr;
    QList<SettingsRow*> settingsRows;
    FlatButton* advancedButton = nullptr;
    QWidget* advancedBox = nullptr;
    SegmentedControl* targetControl = nullptr;
    QLabel* targetNote = nullptr;
    SwitchControl* objectCacheSwitch = nullptr;
    QLabel* objectCacheNote = nullptr;
    ProgressPanel* progressPanel = nullptr;
    QLabel* errorLabel = nullptr;
    QLabel* buildHint = nullptr;
    FlatButton* buildButton = nullptr;
    FlatButton* stopButton = nullptr;
    FlatButton* detailsButton = nullptr;
    FlatButton* tryAgainButton = nullptr;
    FlatButton* playButton = nullptr;
    FlatButton* leaveButton = nullptr;

    DiscIdentity disc;
    QMap<QString, QString> pendingSettings;
    // Every setting changed on the page since open: the preparation rewrites the settings
    // file, so these are written again when it finishes.
    QMap<QString, QString> chosenSettings;
    QString errorText;
    QString failureLog;
    QString openPath;
    int state = Idle;
    bool dropHover = false;
};

}  // namespace vrek::launcher
