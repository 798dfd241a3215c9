#pragma once

#include <QMainWindow>

class QStackedWidget;

namespace vrek::launcher {

class AboutPage;
class DetailsSheet;
class GamesPage;
class LauncherApp;
class SaveStatesPage;
class SettingsPage;
class SetupPage;
class Sidebar;

// The launcher's only window: the setup flow, or the sidebar with its four pages.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    enum Page { Games = 0, SaveStates = 1, Settings = 2, About = 3 };
    static constexpr int PageCount = 4;

    explicit MainWindow(LauncherApp& app, QWidget* parent = nullptr);

    void showSetup(const QString& isoPath);
    bool showSetupIfNotReady();
    // Writes a picture of the whole window; an empty path names one in the Logs folder.
    QString saveScreenshot(const QString& path);
    void showPage(int index);

    bool isSetupShown() const;
    int currentPage() const;
    Sidebar* pageList() const { return sidebar; }
    GamesPage* games() const { return gamesPage; }
    SaveStatesPage* saveStates() const { return saveStatesPage; }
    SettingsPage* settings() const { return settingsPage; }
    AboutPage* about() const { return aboutPage; }
    SetupPage* setup() const { return setupPage; }
    DetailsSheet* details() const { return detailsSheet; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString sidebarFolder() const;
    QString versionLine() const;
    void addShortcuts();
    void restoreWindowState();
    void leaveSetup();

    LauncherApp& app;
    QStackedWidget* rootStack;
    QWidget* shell;
    Sidebar* sidebar;
    QWidget* content;
    QStackedWidget* pageStack;
    GamesPage* gamesPage;
    SaveStatesPage* saveStatesPage;
    SettingsPage* settingsPage;
    AboutPage* aboutPage;
    DetailsSheet* detailsSheet;
    SetupPage* setupPage;
};

}  // namespace vrek::launcher
