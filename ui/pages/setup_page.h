#pragma once

#include <QMap>
#include <QWidget>

class QScrollArea;

namespace vrek::launcher {

class AdvancedSection;
class BuildPanel;
class DetailsSheet;
class DiscSection;
class FolderSection;
class LauncherApp;
class PageHeader;
class SettingsSection;
struct DiscIdentity;

// The whole-window flow from a disc image to a prepared game: disc, folders, settings
// ahead of time, the target computer, then build, watch and play. Every decision is the
// model's; the sections (ui/pages/setup/) hold the controls, and the page keeps a small
// state machine over them and says what happens in fixed words.
class SetupPage : public QWidget {
    Q_OBJECT

public:
    enum SetupState { Idle = 0, Building = 1, Failed = 2, Ready = 3 };

    SetupPage(LauncherApp& app, DetailsSheet& details, QWidget* parent = nullptr);

    // Resets the page for a new setup; an empty path starts without a disc. While a build
    // runs the page shows that build instead, whichever disc it was asked for.
    void open(const QString& isoPath);
    QString openedPath() const { return m_openPath; }

    int stateValue() const { return m_state; }
    const DiscIdentity& chosenDisc() const;
    // Settings changed on the page that wait for a game folder.
    QMap<QString, QString> pending() const;
    QString selectedTarget() const;
    bool isDropHover() const { return m_dropHover; }
    // Builds at once what the page leaves until after its first paint (the settings rows).
    void finishBuilding();
    // A page made anew (in another language) in place of old: the same disc, choices, target,
    // failure or finished build; a running build it takes up from the model as any page does.
    void takeOver(const SetupPage& old);

Q_SIGNALS:
    void completed();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeSections();
    void connectSections();
    void connectModel();

    void refreshFolders();
    // Takes up a build the model runs, whoever started it.
    void followModelBuild();
    void showUnfinishedBuild();
    void updateControls();
    bool isBuildable(QString* error) const;

    void startBuild();
    void onProgress(double fraction, qlonglong etaSeconds, const QString& phaseText);
    void onFailed(const QString& plainText, const QString& log, const QString& disc);
    void onFinished(const QString& binaryPath);
    void showReady();
    void playGame();
    void leaveSetup();
    void showDetails();
    // A neutral note (a Stop the player asked for) is shown in the muted colour.
    void showError(const QString& message, bool neutral = false);
    void clearError();
    void fail(const QString& message, bool neutral = false);

    LauncherApp& m_app;
    DetailsSheet& m_detailsSheet;
    PageHeader* m_header = nullptr;
    QScrollArea* m_scroll = nullptr;
    DiscSection* m_discSection = nullptr;
    FolderSection* m_folderSection = nullptr;
    SettingsSection* m_settingsSection = nullptr;
    AdvancedSection* m_advancedSection = nullptr;
    BuildPanel* m_buildPanel = nullptr;

    QString m_errorText;
    bool m_errorNeutral = false;
    QString m_failureLog;
    QString m_openPath;
    int m_state = Idle;
    bool m_dropHover = false;
    bool m_finishQueued = false;
};

}  // namespace vrek::launcher
