#pragma once

#include <QMainWindow>
#include <QPointer>

class QAction;
class QScrollArea;
class QStackedWidget;

namespace vrek::launcher {

struct WindowState;

class AboutPage;
class ButtonHints;
class DetailsSheet;
class GameController;
class GamesPage;
class LauncherApp;
class PadNavigator;
class SaveStatesPage;
class SettingsPage;
class SetupPage;
class SheetOverlay;
class Sidebar;

// The launcher's only window: the setup flow, or the sidebar with its four pages.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    enum Page { Games = 0, SaveStates = 1, Settings = 2, About = 3 };
    static constexpr int PageCount = 4;

    explicit MainWindow(LauncherApp& app, QWidget* parent = nullptr);
    ~MainWindow() override;

    void showSetup(const QString& isoPath);
    bool showSetupIfNotReady();
    // Writes a picture of the whole window; an empty path names one in the Logs folder.
    QString saveScreenshot(const QString& path);
    void showPage(int index);
    // Full screen and back (F11); the choice is kept for the next start.
    void setFullScreen(bool on);
    bool isFullScreenChosen() const;

    bool isSetupShown() const;
    int currentPage() const;
    QWidget* currentPageWidget() const;
    // The sidebar and the current page, or the setup flow (without the sidebar until a build).
    QWidget* shell() const { return m_shell; }
    Sidebar* pageList() const { return m_sidebar; }
    DetailsSheet* details() const { return m_detailsSheet; }
    // The dock entry's progress and a notification at a build's end, on the session bus.
    void showBuildsOnDesktop();
    // The question a close asks while a game or a build runs, while it is open.
    SheetOverlay* closePrompt() const;
    // The pages, built on first use.
    GamesPage* games();
    SaveStatesPage* saveStates();
    SettingsPage* settings();
    AboutPage* about();
    SetupPage* setup();

    // Starts reading game controllers (SDL is opened here, not before the window starts);
    // false when this build or this computer reads none.
    bool startGameControllers();
    PadNavigator* padNavigator() const { return m_padNavigator; }
    GameController* gameController() const { return m_gameController; }
    ButtonHints* buttonHints() const { return m_buttonHints; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString sidebarFolder() const;
    QString versionLine() const;
    static QStringList pageNames();
    void addShortcuts();
    void labelShortcuts();
    // Every text in the language just installed: the pages that were built are made anew (the
    // current one at once, the others when next shown), the setup flow too, keeping what the
    // player chose in it; the focus goes back to the control it was on.
    void retranslate();
    void remakePage(int index);
    void remakeSetup();
    void restoreWindowState();
    WindowState currentWindowState() const;
    QSize screenRoom() const;
    void fitToScreen();
    void bringIntoView(QWidget* widget);
    void leaveSetup();
    // During a build the setup flow stands beside the sidebar, in the games page's place, so
    // that the other pages stay in reach; the Games entry leads back to it until it is left.
    void placeSetupBesideSidebar();
    void showSetupBeside(bool shown);
    // Closing while a game or a build runs asks first; false when the close waits for the answer.
    bool mayCloseNow();
    void quitAnyway();
    QWidget* ensurePage(int index);
    QWidget* buildPage(int index);
    QWidget* builtPage(int index) const;
    void forgetPage(int index);

    LauncherApp& m_app;
    QScrollArea* m_windowScroll;
    QWidget* m_shell;
    Sidebar* m_sidebar;
    QStackedWidget* m_content;  // the page stack, or the setup flow
    QStackedWidget* m_pageStack;
    GamesPage* m_gamesPage = nullptr;
    SaveStatesPage* m_saveStatesPage = nullptr;
    SettingsPage* m_settingsPage = nullptr;
    AboutPage* m_aboutPage = nullptr;
    DetailsSheet* m_detailsSheet;
    SetupPage* m_setupPage = nullptr;
    bool m_setupBeside = false;  // the sidebar stays beside the setup flow, shown or behind another page
    QPointer<SheetOverlay> m_closePrompt;
    bool m_closeAnswered = false;  // the player chose to quit, or the session ends
    ButtonHints* m_buttonHints;
    PadNavigator* m_padNavigator;
    GameController* m_gameController = nullptr;
    QAction* m_quitAction = nullptr;
    QAction* m_fullScreenAction = nullptr;
    QAction* m_screenshotAction = nullptr;
    bool m_followsScreen = false;
    bool m_viewPending = false;
};

}  // namespace vrek::launcher
