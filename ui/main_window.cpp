#include "ui/main_window.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "library/game_folder.h"
#include "library/game_process.h"
#include "library/launcher_data.h"
#include "ui/build_notifier.h"
#include "ui/game_controller.h"
#include "ui/pad_navigator.h"
#include "ui/pages/about_page.h"
#include "ui/pages/games_page.h"
#include "ui/pages/save_states_page.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/setup_page.h"
#include "ui/theme/apply_theme.h"
#include "ui/theme/launcher_theme.h"
#include "ui/theme/text_floor.h"
#include "ui/widgets/button_hints.h"
#include "ui/widgets/confirm_sheet.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/file_helpers.h"
#include "ui/widgets/sheet_overlay.h"
#include "ui/widgets/sidebar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QSessionManager>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

namespace vrek::launcher {

namespace {

constexpr int kMinWidth = 1024;
constexpr int kMinHeight = 640;

// Passing the owner to the constructor installs the layout on it, so the owner also deletes it.
// Only the margins are cleared here; spacing is left to the caller.
QHBoxLayout* flatRow(QWidget* owner)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

}  // namespace

MainWindow::MainWindow(LauncherApp& model, QWidget* parent) : QMainWindow(parent), m_app(model)
{
    setWindowTitle(m_app.description().name);

    // Below the designed size (a small screen, a large scale factor) the window still fits
    // its screen and the whole of it scrolls instead, so that every control stays reachable.
    auto* central = new QWidget(this);
    m_windowScroll = new QScrollArea(central);
    m_windowScroll->setObjectName(QStringLiteral("window_scroll"));
    m_windowScroll->setWidgetResizable(true);
    m_windowScroll->setFrameShape(QFrame::NoFrame);
    m_windowScroll->setFocusPolicy(Qt::NoFocus);
    // The setup flow lives beside the sidebar for its whole life, the sidebar hidden while the
    // flow has the whole window: a widget moved to another parent loses the focus and gets it
    // back, and a screen reader would hear both.
    m_shell = new QWidget;
    m_shell->setMinimumSize(kMinWidth, kMinHeight);
    m_windowScroll->setWidget(m_shell);
    // The controller's hints sit under the pages, never over them; hidden, they take no room.
    m_buttonHints = new ButtonHints(central);
    m_buttonHints->hide();
    auto* centralColumn = new QVBoxLayout(central);
    centralColumn->setContentsMargins(0, 0, 0, 0);
    centralColumn->setSpacing(0);
    centralColumn->addWidget(m_windowScroll, 1);
    centralColumn->addWidget(m_buttonHints);
    setCentralWidget(central);
    m_detailsSheet = new DetailsSheet(central);
    m_padNavigator = new PadNavigator(m_app, *this, *m_buttonHints);

    auto* shellLayout = flatRow(m_shell);
    shellLayout->setSpacing(0);

    m_sidebar = new Sidebar(m_app.description().name, versionLine(), pageNames(), m_shell);
    m_sidebar->setFolder(sidebarFolder(), m_app.gameFolder().hasFolder());

    m_content = new QStackedWidget(m_shell);
    m_pageStack = new QStackedWidget(m_content);
    m_content->addWidget(m_pageStack);
    for (int page = 0; page < PageCount; ++page)
        m_pageStack->addWidget(new QWidget(m_pageStack));

    shellLayout->addWidget(m_sidebar, 0);
    shellLayout->addWidget(m_content, 1);

    connect(m_sidebar, &Sidebar::selected, this, &MainWindow::showPage);
    connect(m_sidebar, &Sidebar::openRequested, this, [this] { openFolder(sidebarFolder()); });
    connect(&m_app, &LauncherApp::foldersChanged, this,
            [this] { m_sidebar->setFolder(sidebarFolder(), m_app.gameFolder().hasFolder()); });
    connect(&m_app, &LauncherApp::stateChanged, this, [this] {
        if (isSetupShown() && m_app.isPreparing())
            placeSetupBesideSidebar();
    });
    connect(&LauncherTheme::instance(), &LauncherTheme::changed, this, [] { applyTheme(); });
    // Queued: the chooser that changed the language is on a page that is made anew, and it
    // must not go while its own signal is still being handled.
    connect(&m_app, &LauncherApp::languageChanged, this, &MainWindow::retranslate, Qt::QueuedConnection);
    // A session that ends does not wait for a question nobody will answer.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { m_closeAnswered = true; });
    addShortcuts();
    // Focus that moves by keyboard into a part scrolled away (from the buttons under the setup
    // flow back up to the disc field, or anywhere in a window smaller than its design) brings
    // that part into view, in every scroll area around it, so that its ring is seen.
    // Queued, so that only where the focus comes to rest counts: a list made anew passes it
    // through other controls on its way back to the one it was on.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == nullptr || !isAncestorOf(now) || m_viewPending)
            return;
        m_viewPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_viewPending = false;
                // A list made anew may not be laid out yet: measure where it will stand.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QWidget* focused = QApplication::focusWidget();
                if (focused != nullptr && isAncestorOf(focused))
                    bringIntoView(focused);
            },
            Qt::QueuedConnection);
    });

    restoreWindowState();
}

QString MainWindow::versionLine() const
{
    const QString engine = LauncherApp::engineBuildId();
    if (engine.isEmpty())
        return tr("Launcher %1").arg(LauncherApp::launcherVersion());
    //: The sidebar breaks the line at " · " when it is too long; keep the dot with its spaces.
    return tr("Launcher %1 \u00b7 engine %2").arg(LauncherApp::launcherVersion(), engine.left(7));
}

QStringList MainWindow::pageNames() { return {tr("Games"), tr("Save States"), tr("Settings"), tr("About")}; }

QString MainWindow::sidebarFolder() const
{
    return m_app.gameFolder().hasFolder() ? m_app.gameFolder().folder() : m_app.data().folder();
}

void MainWindow::addShortcuts()
{
    for (int page = 0; page < PageCount; ++page) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(page + 1)));
        connect(action, &QAction::triggered, this, [this, page] {
            if (!isSetupShown() || m_setupBeside)
                showPage(page);
        });
        addAction(action);
    }
    // Ctrl+Q closes as the window's close button does, questions included.
    m_quitAction = new QAction(this);
    auto* quit = m_quitAction;
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    addAction(quit);
    m_fullScreenAction = new QAction(this);
    auto* fullScreen = m_fullScreenAction;
    fullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    connect(fullScreen, &QAction::triggered, this, [this] { setFullScreen(!isFullScreenChosen()); });
    addAction(fullScreen);
    m_screenshotAction = new QAction(this);
    auto* screenshot = m_screenshotAction;
    screenshot->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    connect(screenshot, &QAction::triggered, this, [this] { saveScreenshot(QString()); });
    addAction(screenshot);
    labelShortcuts();
}

void MainWindow::labelShortcuts()
{
    m_quitAction->setText(tr("Quit"));
    m_fullScreenAction->setText(tr("Full screen"));
    m_screenshotAction->setText(tr("Save a screenshot"));
}

// The stored page is built once the pages are first seen, so that a window that opens on
// the setup flow builds nothing it does not show.
void MainWindow::restoreWindowState()
{
    const WindowState state = m_app.data().windowState();
    fitToScreen();
    const QSize room = screenRoom();
    const QSize wanted = QSize(qMax(state.width, kMinWidth), qMax(state.height, kMinHeight)).boundedTo(room);
    // Opens inside the screen's free area, centred, whatever size was stored.
    if (const QScreen* shown = screen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, wanted, shown->availableGeometry()));
    else
        resize(wanted);
    const int page = qBound(0, state.page, PageCount - 1);
    m_pageStack->setCurrentIndex(page);
    m_sidebar->setCurrentIndex(page);
    m_pageStack->installEventFilter(this);
    // Before the window is first shown, so that it opens in full screen at once.
    if (state.fullScreen)
        setWindowState(windowState() | Qt::WindowFullScreen);
}

// However full screen comes or goes (F11, the Guide button, the desktop), text follows it.
void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        setTextFloor(isFullScreenChosen());
}

bool MainWindow::isFullScreenChosen() const { return windowState().testFlag(Qt::WindowFullScreen); }

void MainWindow::setFullScreen(bool on)
{
    if (on == isFullScreenChosen())
        return;
    setWindowState(on ? windowState() | Qt::WindowFullScreen : windowState() & ~Qt::WindowFullScreen);
    m_app.saveWindowState(currentWindowState());
}

// In full screen the size kept is the one the window returns to.
WindowState MainWindow::currentWindowState() const
{
    WindowState state;
    state.fullScreen = isFullScreenChosen();
    const QSize size = state.fullScreen ? normalGeometry().size() : this->size();
    state.width = size.width();
    state.height = size.height();
    state.page = m_pageStack->currentIndex();
    return state;
}

void MainWindow::bringIntoView(QWidget* widget)
{
    constexpr int kMargin = 16;  // the ring and a little of what is around it
    for (QWidget* up = widget->parentWidget(); up != nullptr && up != this; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (area == nullptr || area->widget() == nullptr || !area->widget()->isAncestorOf(widget))
            continue;
        // The whole control where it fits; a text field's cursor is not enough to see its ring.
        const QRect inside(widget->mapTo(area->widget(), QPoint()), widget->size());
        const QSize room = area->viewport()->size();
        if (inside.width() + 2 * kMargin <= room.width() && inside.height() + 2 * kMargin <= room.height())
            area->ensureVisible(inside.center().x(), inside.center().y(), inside.width() / 2 + kMargin,
                                inside.height() / 2 + kMargin);
        else
            area->ensureWidgetVisible(widget, kMargin, kMargin);
    }
}

// The free area of the window's screen (without panels and docks) less the window's frame,
// in the logical pixels that the scale factor leaves.
QSize MainWindow::screenRoom() const
{
    const QScreen* shown = screen();
    if (shown == nullptr)
        return {kMinWidth, kMinHeight};
    QSize frame = frameGeometry().size() - size();
    frame = frame.expandedTo(QSize(0, 0));
    return (shown->availableGeometry().size() - frame).expandedTo(QSize(320, 240));
}

void MainWindow::fitToScreen()
{
    const QSize room = screenRoom();
    setMinimumSize(QSize(kMinWidth, kMinHeight).boundedTo(room));
    // Full screen and maximized windows are the screen's size by their own right.
    if (isFullScreen() || isMaximized())
        return;
    if (width() > room.width() || height() > room.height())
        resize(size().boundedTo(room));
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_followsScreen || windowHandle() == nullptr)
        return;
    m_followsScreen = true;
    // Moved to another screen, or the free area changed (a panel, a new resolution).
    auto follow = [this](QScreen* screen) {
        fitToScreen();
        if (screen != nullptr)
            connect(screen, &QScreen::availableGeometryChanged, this, &MainWindow::fitToScreen, Qt::UniqueConnection);
    };
    connect(windowHandle(), &QWindow::screenChanged, this, follow);
    follow(windowHandle()->screen());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pageStack && event->type() == QEvent::Show)
        ensurePage(m_pageStack->currentIndex());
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
    // Fetched before the insertion, which pushes the empty widget to index + 1.
    QWidget* standIn = m_pageStack->widget(index);
    // Both stack changes can move the current index. With page 2 current and being built, the
    // insertion leaves the empty widget current at 3 and its removal selects a neighbour; setting
    // 2 again shows the new page.
    const int current = m_pageStack->currentIndex();
    m_pageStack->insertWidget(index, page);
    m_pageStack->removeWidget(standIn);
    delete standIn;
    m_pageStack->setCurrentIndex(current);
    return page;
}

// Also stores the page in its own field, which is what builtPage() tests; without that,
// ensurePage() would build the page again on each call.
QWidget* MainWindow::buildPage(int index)
{
    switch (index) {
    case Games:
        m_gamesPage = new GamesPage(m_app, m_pageStack);
        connect(m_gamesPage, &GamesPage::setupRequested, this, &MainWindow::showSetup);
        return m_gamesPage;
    case SaveStates:
        m_saveStatesPage = new SaveStatesPage(m_app, m_pageStack);
        return m_saveStatesPage;
    case Settings:
        m_settingsPage = new SettingsPage(m_app, m_pageStack);
        connect(m_settingsPage, &SettingsPage::folderRequested, this, [this] { showSetup(m_app.currentDisc()); });
        return m_settingsPage;
    default:
        m_aboutPage = new AboutPage(m_app, *m_detailsSheet, m_pageStack);
        return m_aboutPage;
    }
}

QWidget* MainWindow::builtPage(int index) const
{
    switch (index) {
    case Games:
        return m_gamesPage;
    case SaveStates:
        return m_saveStatesPage;
    case Settings:
        return m_settingsPage;
    default:
        return m_aboutPage;
    }
}

void MainWindow::forgetPage(int index)
{
    switch (index) {
    case Games:
        m_gamesPage = nullptr;
        break;
    case SaveStates:
        m_saveStatesPage = nullptr;
        break;
    case Settings:
        m_settingsPage = nullptr;
        break;
    default:
        m_aboutPage = nullptr;
        break;
    }
}

// Builds the page if needed but does not switch to it. The three accessors below work the same
// way.
GamesPage* MainWindow::games()
{
    ensurePage(Games);
    return m_gamesPage;
}

SaveStatesPage* MainWindow::saveStates()
{
    ensurePage(SaveStates);
    return m_saveStatesPage;
}

SettingsPage* MainWindow::settings()
{
    ensurePage(Settings);
    return m_settingsPage;
}

AboutPage* MainWindow::about()
{
    ensurePage(About);
    return m_aboutPage;
}

SetupPage* MainWindow::setup()
{
    if (m_setupPage == nullptr) {
        m_setupPage = new SetupPage(m_app, *m_detailsSheet, m_content);
        m_content->addWidget(m_setupPage);
        connect(m_setupPage, &SetupPage::completed, this, &MainWindow::leaveSetup);
    }
    return m_setupPage;
}

namespace {

// Where the focus is inside an area: the nearest widget at or above it with a name to find
// it again by (empty when none has one).
struct FocusPlace {
    bool inside = false;
    QString name;
};

FocusPlace focusPlace(const QWidget* area)
{
    FocusPlace place;
    QWidget* focused = QApplication::focusWidget();
    if (area == nullptr || focused == nullptr || !area->isAncestorOf(focused))
        return place;
    place.inside = true;
    for (QWidget* w = focused; w != area && place.name.isEmpty(); w = w->parentWidget())
        place.name = w->objectName();
    return place;
}

// The named control (or the first control inside it), else the area's first control.
void restoreFocus(QWidget* area, const FocusPlace& place)
{
    if (area == nullptr || !place.inside)
        return;
    QWidget* named = place.name.isEmpty() ? nullptr : area->findChild<QWidget*>(place.name);
    QWidget* within = named != nullptr ? named : area;
    if (named != nullptr && (named->focusPolicy() & Qt::TabFocus)) {
        named->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A named row whose control has no name of its own: its first control.
    for (QWidget* w = within->nextInFocusChain(); w != within && within->isAncestorOf(w); w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(area) && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

}  // namespace

void MainWindow::retranslate()
{
    setWindowTitle(m_app.description().name);
    m_sidebar->setTexts(m_app.description().name, versionLine(), pageNames());
    labelShortcuts();
    m_padNavigator->refreshHints();

    const int current = m_pageStack->currentIndex();
    const FocusPlace pageFocus = focusPlace(builtPage(current));
    const FocusPlace setupFocus = focusPlace(m_setupPage);
    for (int page = 0; page < PageCount; ++page)
        remakePage(page);
    remakeSetup();
    // A page the player looks at is made now; the others when next shown, as at the start.
    if (m_pageStack->isVisible())
        restoreFocus(ensurePage(current), pageFocus);
    restoreFocus(m_setupPage, setupFocus);
}

void MainWindow::remakePage(int index)
{
    QWidget* old = builtPage(index);
    if (old == nullptr)
        return;
    forgetPage(index);
    const int current = m_pageStack->currentIndex();
    m_pageStack->insertWidget(index, new QWidget(m_pageStack));
    m_pageStack->removeWidget(old);
    m_pageStack->setCurrentIndex(current);
    delete old;
}

// A running build is the model's, so the new flow takes it up as any flow opened during a
// build does; what the player chose on the old one comes across.
void MainWindow::remakeSetup()
{
    SetupPage* old = m_setupPage;
    if (old == nullptr)
        return;
    const bool shown = m_content->currentWidget() == old;
    m_setupPage = nullptr;
    setup()->takeOver(*old);
    if (shown)
        m_content->setCurrentWidget(m_setupPage);
    m_content->removeWidget(old);
    delete old;
}

void MainWindow::showPage(int index)
{
    const bool onTheBuild = m_setupBeside && index == Games;
    // The page is current before it is shown: focus that leaves the setup flow lands on it,
    // not on the page that was current before.
    if (!onTheBuild)
        ensurePage(index);
    m_pageStack->setCurrentIndex(index);
    m_sidebar->setCurrentIndex(index);
    if (m_setupBeside)
        showSetupBeside(onTheBuild);
    if (onTheBuild)
        return;
    if (index == Settings)
        m_settingsPage->reload();
    else if (index == SaveStates)
        m_saveStatesPage->refresh();
}

int MainWindow::currentPage() const { return m_pageStack->currentIndex(); }

QWidget* MainWindow::currentPageWidget() const { return m_pageStack->currentWidget(); }

bool MainWindow::isSetupShown() const { return m_setupPage != nullptr && m_content->currentWidget() == m_setupPage; }

void MainWindow::showSetup(const QString& isoPath)
{
    setup()->open(isoPath);
    if (m_setupBeside || m_app.isPreparing()) {
        placeSetupBesideSidebar();
        return;
    }
    // The whole window: the flow first, so that focus on the page it covers moves into it.
    showSetupBeside(true);
    m_sidebar->hide();
}

// Once beside the sidebar the flow stays there until it is left, even when its build ends:
// the page does not jump under the player's pointer.
void MainWindow::placeSetupBesideSidebar()
{
    m_setupBeside = true;
    m_sidebar->show();
    showPage(Games);
}

void MainWindow::showSetupBeside(bool shown)
{
    m_content->setCurrentWidget(shown ? static_cast<QWidget*>(m_setupPage) : m_pageStack);
}

bool MainWindow::showSetupIfNotReady()
{
    if (m_app.isCurrentDiscReady())
        return false;
    showSetup(m_app.currentDisc());
    return true;
}

void MainWindow::leaveSetup()
{
    m_setupBeside = false;
    showSetupBeside(false);
    m_sidebar->show();
    showPage(m_pageStack->currentIndex());
}

QString MainWindow::saveScreenshot(const QString& path)
{
    QString target = path;
    if (target.isEmpty()) {
        const QString logs = m_app.data().logsFolder();
        // Saving a pixmap does not create missing folders.
        QDir().mkpath(logs);
        target = logs + QStringLiteral("/screenshot-") +
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".png");
    }
    grab(rect()).save(target, "PNG");
    return target;
}

void MainWindow::showBuildsOnDesktop()
{
    // The desktop file's name, as dist/ installs it: docks match the progress to it.
    new BuildNotifier(
        m_app, QStringLiteral("io.github.korvane.KorvaneLauncher"), [this] { return isActiveWindow(); }, this);
}

SheetOverlay* MainWindow::closePrompt() const { return m_closePrompt.data(); }

bool MainWindow::mayCloseNow()
{
    const bool playing = m_app.process().isRunning();
    const bool building = m_app.isPreparing();
    if (m_closeAnswered || (!playing && !building))
        return true;
    if (m_closePrompt)
        return false;
    ConfirmTexts texts;
    texts.name = QStringLiteral("close");
    if (building) {
        texts.title = tr("The game is still being built");
        texts.text = playing ? tr("Closing the launcher stops the build, and the next one starts over. Keep "
                                  "building and the launcher stays open; you can use it meanwhile. The game that "
                                  "is running is stopped too.")
                             : tr("Closing the launcher stops the build, and the next one starts over. Keep "
                                  "building and the launcher stays open; you can use it meanwhile.");
        texts.keep = tr("Keep building");
        texts.confirm = tr("Stop the build and quit");
    } else {
        texts.title = tr("The game is still running");
        texts.text = tr("Closing the launcher stops %1 too. Keep playing and the launcher stays open.")
                         .arg(m_app.description().name);
        texts.keep = tr("Keep playing");
        texts.confirm = tr("Quit both");
    }
    m_closePrompt = openConfirmSheet(this, texts, [this] { quitAnyway(); });
    return false;
}

void MainWindow::quitAnyway()
{
    m_closeAnswered = true;
    m_app.cancelPreparation();
    close();
}

// The controller's navigator goes before the widgets it looks at: the focus changes while
// they are torn down, and it would ask after the pages and the hint row.
MainWindow::~MainWindow()
{
    delete m_gameController;
    m_gameController = nullptr;
    delete m_padNavigator;
    m_padNavigator = nullptr;
    // The floor belongs to this window's full screen; a window opened later starts from its own.
    setTextFloor(false);
}

bool MainWindow::startGameControllers()
{
    if (m_gameController == nullptr)
        m_gameController = new GameController(*m_padNavigator, this);
    return m_gameController->start();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!mayCloseNow()) {
        event->ignore();
        return;
    }
    m_app.saveWindowState(currentWindowState());
    m_app.stopGame();
    QMainWindow::closeEvent(event);
}

}  // namespace vrek::launcher
