#include "ui/main_window.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "library/game_folder.h"
#include "library/game_process.h"
#include "library/launcher_data.h"
#include "ui/pages/about_page.h"
#include "ui/pages/games_page.h"
#include "ui/pages/save_states_page.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/setup_page.h"
#include "ui/theme/apply_theme.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/file_helpers.h"
#include "ui/widgets/sidebar.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QPixmap>
#include <QStackedWidget>

namespace vrek::launcher {

namespace {

constexpr int kMinWidth = 1024;
constexpr int kMinHeight = 640;

QHBoxLayout* flatRow(QWidget* owner)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

}  // namespace

MainWindow::MainWindow(LauncherApp& model, QWidget* parent) : QMainWindow(parent), app(model)
{
    setWindowTitle(app.description().name);
    setMinimumSize(kMinWidth, kMinHeight);

    auto* central = new QWidget(this);
    rootStack = new QStackedWidget(central);
    flatRow(central)->addWidget(rootStack);
    setCentralWidget(central);
    detailsSheet = new DetailsSheet(central);

    shell = new QWidget(rootStack);
    auto* shellLayout = flatRow(shell);
    shellLayout->setSpacing(0);

    sidebar = new Sidebar(
        app.description().name, versionLine(),
        {QStringLiteral("Games"), QStringLiteral("Save States"), QStringLiteral("Settings"), QStringLiteral("About")},
        shell);
    sidebar->setFolder(sidebarFolder());

    content = new QWidget(shell);
    pageStack = new QStackedWidget(content);
    flatRow(content)->addWidget(pageStack);
    for (int page = 0; page < PageCount; ++page)
        pageStack->addWidget(new QWidget(pageStack));

    shellLayout->addWidget(sidebar, 0);
    shellLayout->addWidget(content, 1);
    rootStack->addWidget(shell);

    connect(sidebar, &Sidebar::selected, this, &MainWindow::showPage);
    connect(sidebar, &Sidebar::openRequested, this, [this] { openFolder(sidebarFolder()); });
    connect(&app, &LauncherApp::foldersChanged, this, [this] { sidebar->setFolder(sidebarFolder()); });
    connect(&LauncherTheme::instance(), &LauncherTheme::changed, this, [] { applyTheme(); });
    addShortcuts();

    restoreWindowState();
    rootStack->setCurrentWidget(shell);
}

QString MainWindow::versionLine() const
{
    QString line = QStringLiteral("Launcher %1").arg(LauncherApp::launcherVersion());
    const QString engine = LauncherApp::engineBuildId();
    if (!engine.isEmpty())
        line += QStringLiteral(" \u00b7 engine %1").arg(engine.left(7));
    return line;
}

QString MainWindow::sidebarFolder() const
{
    return app.gameFolder().hasFolder() ? app.gameFolder().folder() : app.data().folder();
}

void MainWindow::addShortcuts()
{
    for (int page = 0; page < PageCount; ++page) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(page + 1)));
        connect(action, &QAction::triggered, this, [this, page] {
            if (!isSetupShown())
                showPage(page);
        });
        addAction(action);
    }
    auto* screenshot = new QAction(QStringLiteral("Save a screenshot"), this);
    screenshot->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    connect(screenshot, &QAction::triggered, this, [this] { saveScreenshot(QString()); });
    addAction(screenshot);
}

// The stored page is built once the shell is first seen, so that a window that opens on
// the setup flow builds nothing it does not show.
void MainWindow::restoreWindowState()
{
    const WindowState state = app.data().windowState();
    resize(qMax(state.width, kMinWidth), qMax(state.height, kMinHeight));
    const int page = qBound(0, state.page, PageCount - 1);
    pageStack->setCurrentIndex(page);
    sidebar->setCurrentIndex(page);
    shell->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == shell && event->type() == QEvent::Show)
        ensurePage(pageStack->currentIndex());
    return QMainWindow::eventFilter(watched, event);
}

// Pages are built when first shown, in place of their empty stand-ins: the window opens on
// one page, and building all of them (with the setup flow) up front nearly doubled the time
// to its first picture.
QWidget* MainWindow::ensurePage(int index)
{
    QWidget* page = builtPage(index);
    if (page != nullptr)
        return page;
    page = buildPage(index);
    QWidget* standIn = pageStack->widget(index);
    const int current = pageStack->currentIndex();
    pageStack->insertWidget(index, page);
    pageStack->removeWidget(standIn);
    delete standIn;
    pageStack->setCurrentIndex(current);
    return page;
}

QWidget* MainWindow::buildPage(int index)
{
    switch (index) {
    case Games:
        gamesPage = new GamesPage(app, pageStack);
        connect(gamesPage, &GamesPage::setupRequested, this, &MainWindow::showSetup);
        return gamesPage;
    case SaveStates:
        saveStatesPage = new SaveStatesPage(app, pageStack);
        return saveStatesPage;
    case Settings:
        settingsPage = new SettingsPage(app, pageStack);
        connect(settingsPage, &SettingsPage::folderRequested, this, [this] { showSetup(app.currentDisc()); });
        return settingsPage;
    default:
        aboutPage = new AboutPage(app, *detailsSheet, pageStack);
        return aboutPage;
    }
}

QWidget* MainWindow::builtPage(int index) const
{
    switch (index) {
    case Games:
        return gamesPage;
    case SaveStates:
        return saveStatesPage;
    case Settings:
        return settingsPage;
    default:
        return aboutPage;
    }
}

GamesPage* MainWindow::games()
{
    ensurePage(Games);
    return gamesPage;
}

SaveStatesPage* MainWindow::saveStates()
{
    ensurePage(SaveStates);
    return saveStatesPage;
}

SettingsPage* MainWindow::settings()
{
    ensurePage(Settings);
    return settingsPage;
}

AboutPage* MainWindow::about()
{
    ensurePage(About);
    return aboutPage;
}

SetupPage* MainWindow::setup()
{
    if (setupPage == nullptr) {
        setupPage = new SetupPage(app, *detailsSheet, rootStack);
        rootStack->insertWidget(0, setupPage);
        connect(setupPage, &SetupPage::completed, this, &MainWindow::leaveSetup);
    }
    return setupPage;
}

void MainWindow::showPage(int index)
{
    ensurePage(index);
    pageStack->setCurrentIndex(index);
    sidebar->setCurrentIndex(index);
    if (index == Settings)
        settingsPage->reload();
    else if (index == SaveStates)
        saveStatesPage->refresh();
}

int MainWindow::currentPage() const { return pageStack->currentIndex(); }

QWidget* MainWindow::currentPageWidget() const { return pageStack->currentWidget(); }

bool MainWindow::isSetupShown() const { return setupPage != nullptr && rootStack->currentWidget() == setupPage; }

void MainWindow::showSetup(const QString& isoPath)
{
    setup()->open(isoPath);
    rootStack->setCurrentWidget(setupPage);
}

bool MainWindow::showSetupIfNotReady()
{
    if (app.isCurrentDiscReady())
        return false;
    showSetup(app.currentDisc());
    return true;
}

void MainWindow::leaveSetup()
{
    rootStack->setCurrentWidget(shell);
    showPage(pageStack->currentIndex());
}

QString MainWindow::saveScreenshot(const QString& path)
{
    QString target = path;
    if (target.isEmpty()) {
        const QString logs = app.data().logsFolder();
        QDir().mkpath(logs);
        target = logs + QStringLiteral("/screenshot-") +
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".png");
    }
    grab(rect()).save(target, "PNG");
    return target;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    WindowState state;
    state.width = width();
    state.height = height();
    state.page = pageStack->currentIndex();
    app.data().setWindowState(state);
    app.data().save();
    if (app.process().isRunning())
        app.process().stop();
    QMainWindow::closeEvent(event);
}

}  // namespace vrek::launcher
