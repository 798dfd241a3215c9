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
    QString openedPath() const { return m_openPath; }

    int stateValue() const { return m_state; }
    const DiscIdentity& chosenDisc() const { return m_disc; }
    QMap<QString, QString> pending() const { return m_pendingSettings; }
    QString selectedTarget() const;
    bool isDropHover() const { return m_dropHover; }

    QScrollArea* scrollArea() const { return m_scroll; }
    QLineEdit* discPath() const { return m_discEdit; }
    FlatButton* chooseDisc() const { return m_chooseDiscButton; }
    GameCard* card() const { return m_discCard; }
    QLabel* status() const { return m_discStatus; }
    FolderRow* folderRow() const { return m_gameFolderRow; }
    const QList<FolderRow*>& subfolders() const { return m_subfolderRows; }
    QLabel* note() const { return m_folderNote; }
    const QList<SettingsRow*>& rows() const { return m_settingsRows; }
    FlatButton* advanced() const { return m_advancedButton; }
    QWidget* advancedArea() const { return m_advancedBox; }
    SegmentedControl* targets() const { return m_targetControl; }
    QLabel* targetText() const { return m_targetNote; }
    SwitchControl* objectCache() const { return m_objectCacheSwitch; }
    QLabel* objectCacheText() const { return m_objectCacheNote; }
    ProgressPanel* progress() const { return m_progressPanel; }
    QLabel* error() const { return m_errorLabel; }
    QLabel* hint() const { return m_buildHint; }
    FlatButton* build() const { return m_buildButton; }
    FlatButton* stop() const { return m_stopButton; }
    FlatButton* details() const { return m_detailsButton; }
    FlatButton* tryAgain() const { return m_tryAgainButton; }
    FlatButton* play() const { return m_playButton; }
    FlatButton* leave() const { return m_leaveButton; }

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

    LauncherApp& m_app;
    DetailsSheet& m_detailsSheet;
    PageHeader* m_header = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLineEdit* m_discEdit = nullptr;
    FlatButton* m_chooseDiscButton = nullptr;
    QWidget* m_discCardBox = nullptr;
    QVBoxLayout* m_discCardLayout = nullptr;
    GameCard* m_discCard = nullptr;
    QLabel* m_discStatus = nullptr;
    FolderRow* m_gameFolderRow = nullptr;
    QList<FolderRow*> m_subfolderRows;
    QLabel* m_folderNote = nullptr;
    QList<SettingsRow*> m_settingsRows;
    FlatButton* m_advancedButton = nullptr;
    QWidget* m_advancedBox = nullptr;
    SegmentedControl* m_targetControl = nullptr;
    QLabel* m_targetNote = nullptr;
    SwitchControl* m_objectCacheSwitch = nullptr;
    QLabel* m_objectCacheNote = nullptr;
    ProgressPanel* m_progressPanel = nullptr;
    QLabel* m_errorLabel = nullptr;
    QLabel* m_buildHint = nullptr;
    FlatButton* m_buildButton = nullptr;
    FlatButton* m_stopButton = nullptr;
    FlatButton* m_detailsButton = nullptr;
    FlatButton* m_tryAgainButton = nullptr;
    FlatButton* m_playButton = nullptr;
    FlatButton* m_leaveButton = nullptr;

    DiscIdentity m_disc;
    QMap<QString, QString> m_pendingSettings;
    // Every setting changed on the page since open: the preparation rewrites the settings
    // file, so these are written again when it finishes.
    QMap<QString, QString> m_chosenSettings;
    QString m_errorText;
    QString m_failureLog;
    QString m_openPath;
    int m_state = Idle;
    bool m_dropHover = false;
};

}  // namespace vrek::launcher
