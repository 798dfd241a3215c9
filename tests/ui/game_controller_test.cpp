/*
 * Drives the launcher's window with virtual SDL pads and checks where the focus, the page, the
 * sheets and the game process end up. PadWindow holds a fixture, a window and a pad; its tap()
 * writes a button state into the pad, has GameController poll it, and lets the Qt events that
 * follow run, after which a test reads the focus or the window's state. The window must be active
 * and its controllers started before a pad is attached. A first touch wakes the window for the
 * pad, so tests that care where they start set the focus after it. The choice of the nearest
 * control is also checked alone, on plain rectangles.
 */
#include "tests/support/sample_discs.h"
#include "ui_fixture.h"

#include "app/launcher_app.h"
#include "library/game_folder.h"
#include "library/game_process.h"
#include "ui/game_controller.h"
#include "ui/main_window.h"
#include "ui/pad_navigator.h"
#include "ui/pages/about_page.h"
#include "ui/pages/games_page.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/setup_page.h"
#include "ui/theme/system_scheme.h"
#include "ui/widgets/button_hints.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/found_disc_list.h"
#include "ui/widgets/game_card.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/settings_row.h"
#include "ui/widgets/sheet_overlay.h"
#include "ui/widgets/sidebar.h"
#include "ui/widgets/spatial_focus.h"
#include "ui/widgets/switch_control.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <SDL.h>

#include <functional>
#include <memory>

using namespace vrek::launcher;
using vrek::test::UiFixture;

namespace {

// A pad as SDL's virtual joystick driver makes one: every game-controller button and axis,
// mapped one to one, seen by the launcher exactly as a plugged-in pad is.
class VirtualPad {
public:
    // Needs SDL's joystick part running already, which is why the tests start the window's
    // controllers first. If attaching or opening fails, m_joystick stays null and isAttached()
    // tells the caller.
    VirtualPad()
    {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // With as many axes and buttons as SDL's game-controller enums have, an enum value is also
        // the raw index on the joystick; setButton() and setAxis() rely on that.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0)
            m_joystick = SDL_JoystickOpen(index);
        // The instance ID is kept because the device index from attaching holds only until the
        // list of devices changes.
        if (m_joystick != nullptr)
            m_id = SDL_JoystickInstanceID(m_joystick);
    }
    ~VirtualPad() { unplug(); }
    // A copy would close and detach the same joystick a second time.
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool isAttached() const { return m_joystick != nullptr; }
    void setButton(SDL_GameControllerButton button, bool down)
    {
        // Only sets the state; the launcher learns of it at its next poll. Two changes without a
        // poll between them are therefore seen as the last one alone.
        SDL_JoystickSetVirtualButton(m_joystick, button, down ? 1 : 0);
    }
    void setAxis(SDL_GameControllerAxis axis, int value)
    {
        // Axis values run from -32768 to 32767, and on the vertical axis negative is up.
        SDL_JoystickSetVirtualAxis(m_joystick, axis, Sint16(value));
    }
    // Acts as pulling the pad out, also with a button still held. A test may call it before the
    // destructor does; the null check makes the second call do nothing.
    void unplug()
    {
        if (m_joystick == nullptr)
            return;
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
        // Device indices close up when a pad goes: with pads at 0 and 1, detaching the first moves
        // the second to 0. So the index is looked up by instance ID at the moment it is needed.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == m_id) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
    }

private:
    SDL_Joystick* m_joystick = nullptr;
    SDL_JoystickID m_id = -1;
};

// The window at the Steam Deck's size with its controllers started and one pad plugged in.
struct PadWindow {
    // Members are destroyed in reverse order, so the window goes before the fixture it was loaded
    // from.
    UiFixture fx;
    // Stays empty when the caller lays out the launcher itself.
    QString disc;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<VirtualPad> pad;

    // `lay` sets the launcher up before it loads; by default one ready disc in the library.
    explicit PadWindow(const std::function<void(UiFixture&)>& lay = {})
    {
        // The files must be written before fx.load() below, which builds the launcher's state from
        // them.
        if (lay)
            lay(fx);
        else
            disc = fx.writeReadyDisc();
        window = std::make_unique<MainWindow>(fx.load());
        window->resize(1280, 800);
        window->show();
        QApplication::setActiveWindow(window.get());
    }
    ~PadWindow()
    {
        // The pad goes first and one more poll lets the controller take note of it while it still
        // exists. SDL's devices belong to the whole process, and many tests build one PadWindow
        // after another.
        pad.reset();
        if (window && window->gameController())
            window->gameController()->poll();
    }

    GameController& controller() { return *window->gameController(); }
    PadNavigator& navigator() { return *window->padNavigator(); }

    // Takes the steps in the order they depend on: active window, controllers started, pad
    // attached, pad seen. Returns false as soon as one fails, so a test can stop there. Exactly
    // one connected pad is asked for.
    bool plugIn()
    {
        if (!QTest::qWaitForWindowActive(window.get()) || !window->startGameControllers())
            return false;
        pad = std::make_unique<VirtualPad>();
        if (!pad->isAttached())
            return false;
        return QTest::qWaitFor(
            [this] {
                // Polls by hand on each try, so the wait does not hang on the timer's pace.
                controller().poll();
                return controller().connectedCount() == 1;
            },
            5000);
    }

    // A press and release, each read as the poll timer reads them, then what they queued.
    void tap(SDL_GameControllerButton button)
    {
        pad->setButton(button, true);
        // Without a poll between press and release the release would overwrite the press, and the
        // button would seem never to have been touched.
        controller().poll();
        pad->setButton(button, false);
        controller().poll();
        // The second pass is for events that the first one queued.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Walks the focus to `target` by the directional pad alone, trying down, right, up and
    // left in turn; false when no walk reaches it.
    bool padTo(QWidget* target)
    {
        // Each direction goes on from where the one before it stopped, not from the first
        // position. A target already focused is found without a tap; one that needs another order
        // of directions is not found.
        for (SDL_GameControllerButton button : {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                                                SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_LEFT}) {
            // The limit of 40 ends a walk that goes round in a circle; a tap that leaves the focus
            // where it was ends the direction sooner.
            for (int step = 0; step < 40 && QApplication::focusWidget() != target; ++step) {
                QWidget* before = QApplication::focusWidget();
                tap(button);
                if (QApplication::focusWidget() == before)
                    break;
            }
            if (QApplication::focusWidget() == target)
                return true;
        }
        return false;
    }

    // The key follows "setting_" in the row's object name, so "video.vsync" looks for
    // "setting_video.vsync". Gives null when there is no such row.
    SettingsRow* row(const char* key)
    {
        return window->settings()->findChild<SettingsRow*>(QStringLiteral("setting_%1").arg(QLatin1String(key)));
    }
};

// Tells a failure message where the focus was, as class#name "text". Nothing may be focused at
// that moment, so null is a normal input.
QString describe(const QWidget* widget)
{
    if (widget == nullptr)
        return QStringLiteral("(nothing)");
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QLatin1Char('#') + widget->objectName();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        text += QStringLiteral(" \"%1\"").arg(button->text());
    return text;
}

// Finds a button by its exact text, ellipsis included, so rewording a button means changing the
// callers too. Hidden buttons are passed over, and null means none is showing.
FlatButton* buttonWithText(QWidget* within, const QString& text)
{
    for (FlatButton* button : within->findChildren<FlatButton*>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

// An overlay can exist without being on show, so visibility decides, not the search alone. Null
// means that no sheet is open.
SheetOverlay* openSheet(MainWindow& window)
{
    for (SheetOverlay* sheet : window.findChildren<SheetOverlay*>()) {
        if (sheet->isVisible())
            return sheet;
    }
    return nullptr;
}

}  // namespace

// The pad tests build a fresh PadWindow each, and the table-driven ones one for each row, so no
// row sees the focus, settings or running game of another.
class TestGameController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { forceScheme(QStringLiteral("light")); }

    // `expected` is an index into `candidates`, with -1 for none. Most rows put the right answer
    // second, so taking the first candidate would not pass.
    void spatialChoice_data()
    {
        QTest::addColumn<QRect>("from");
        QTest::addColumn<QList<QRect>>("candidates");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("expected");
        // Covers 100 to 200 across and 100 to 140 down. In the first row the gaps below it are 300
        // - 140 = 160 and 180 - 140 = 40, so index 1 wins.
        const QRect from(100, 100, 100, 40);
        QTest::newRow("nearest below") << from << QList<QRect>{{100, 300, 100, 40}, {100, 180, 100, 40}}
                                       << int(FocusDirection::Down) << 1;
        // In line but farther beats off to the side and a little nearer.
        QTest::newRow("in line beats diagonal")
            << from << QList<QRect>{{400, 170, 100, 40}, {120, 220, 60, 40}} << int(FocusDirection::Down) << 1;
        // The only candidate ends at 60, above the start, so there is nothing to go down to.
        QTest::newRow("nothing that way")
            << from << QList<QRect>{{100, 20, 100, 40}} << int(FocusDirection::Down) << -1;
        // A tall control starting level with this one stands beside it, not below.
        QTest::newRow("tall neighbour is beside")
            << from << QList<QRect>{{260, 100, 300, 400}} << int(FocusDirection::Down) << -1;
        // The same tall rectangle as in the row before: it begins at 260, past the right edge at
        // 200, so going right finds it.
        QTest::newRow("tall neighbour to the right")
            << from << QList<QRect>{{260, 100, 300, 400}} << int(FocusDirection::Right) << 0;
        // The gaps to the left edge at 100 are 60 and 10.
        QTest::newRow("left of two, nearer")
            << from << QList<QRect>{{0, 100, 40, 40}, {50, 100, 40, 40}} << int(FocusDirection::Left) << 1;
        // Both end at 80, a gap of 20, and both overlap the start sideways. The centres decide: 70
        // and 140 against 150, so 80 off and 10 off.
        QTest::newRow("up, ties to the closer centre")
            << from << QList<QRect>{{20, 40, 100, 40}, {90, 40, 100, 40}} << int(FocusDirection::Up) << 1;
    }

    void spatialChoice()
    {
        QFETCH(QRect, from);
        QFETCH(QList<QRect>, candidates);
        QFETCH(int, direction);
        QFETCH(int, expected);
        // The direction travels through the table as an int, which Qt Test can store without a
        // registered type, and is turned back here.
        QCOMPARE(nearestInDirection(from, candidates, FocusDirection(direction)), expected);
    }

    // Each row: where the window stands, the focus it starts from, one button or direction,
    // and where the focus or the window must be after it.
    void padDrivesEveryPage()
    {
        struct Row {
            const char* name;
            // Null leaves the focus as it is. The table is built before any window exists, so a
            // row holds functions that find their widgets in the window they are given.
            std::function<QWidget*(PadWindow&)> start;  // also shows the page, sheet or flow
            SDL_GameControllerButton input;
            // Asked again and again until it holds or time runs out, so it must bear being called
            // many times.
            std::function<bool(PadWindow&)> expected;
        };
        // The target is looked up at each check, not when the table is built, since it may come
        // into being only through the input.
        const auto focusIs = [](std::function<QWidget*(PadWindow&)> target) {
            return [target](PadWindow& w) { return QApplication::focusWidget() == target(w); };
        };
        const auto onPage = [](int page) {
            return [page](PadWindow& w) -> QWidget* {
                w.window->showPage(page);
                return nullptr;
            };
        };
        const auto card = [](PadWindow& w) -> QWidget* {
            w.window->showPage(MainWindow::Games);
            return w.window->games()->findChild<GameCard*>(QStringLiteral("card_0"));
        };
        const auto cardPlay = [card](PadWindow& w) -> QWidget* { return static_cast<GameCard*>(card(w))->action(); };
        // Does not switch pages: buttonWithText() passes over hidden buttons, so the library must
        // be showing already.
        const auto addGame = [](PadWindow& w) -> QWidget* {
            return buttonWithText(w.window->games(), QStringLiteral("Add a game\u2026"));
        };
        const auto sidebar = [](PadWindow& w) -> QWidget* { return w.window->pageList(); };
        const auto renderer = [](PadWindow& w) -> QWidget* {
            w.window->showPage(MainWindow::Settings);
            return w.row("video.renderer")->control();
        };
        // Like vsync below, it only names a control; the row's start has to bring up the settings
        // page first.
        const auto resolution = [](PadWindow& w) -> QWidget* { return w.row("video.resolution")->control(); };
        const auto vsync = [](PadWindow& w) -> QWidget* { return w.row("video.vsync")->control(); };
        // Turned off first, so that finding it on afterwards proves a change whatever the setting
        // was.
        const auto vsyncOff = [vsync](PadWindow& w) -> QWidget* {
            w.window->showPage(MainWindow::Settings);
            auto* toggle = static_cast<SwitchControl*>(vsync(w));
            toggle->setChecked(false);
            return toggle;
        };
        const auto discPath = [](PadWindow& w) -> QWidget* {
            w.window->showSetup(QString());
            return w.window->setup()->findChild<QLineEdit*>(QStringLiteral("setup_disc_path"));
        };
        const auto chooseDisc = [](PadWindow& w) -> QWidget* {
            return w.window->setup()->findChild<QWidget*>(QStringLiteral("setup_choose_disc"));
        };
        // Starts on Copy, so a step right has Close to go to and must not slip to the page behind
        // the sheet.
        const auto detailsSheet = [](PadWindow& w) -> QWidget* {
            w.window->details()->showText(QStringLiteral("line one\nline two"));
            return buttonWithText(w.window->details()->sheet(), QStringLiteral("Copy"));
        };
        const auto detailsClose = [](PadWindow& w) -> QWidget* {
            return buttonWithText(w.window->details()->sheet(), QStringLiteral("Close"));
        };
        const auto forget = [](PadWindow& w) -> QWidget* {
            w.window->showPage(MainWindow::About);
            return w.window->about()->findChild<QWidget*>(QStringLiteral("about_forget"));
        };
        // The button gets the focus before it opens the sheet, so there is a place for the focus
        // to come back to when B closes it.
        const auto forgetSheet = [forget](PadWindow& w) -> QWidget* {
            QWidget* button = forget(w);
            button->setFocus(Qt::TabFocusReason);
            static_cast<QAbstractButton*>(button)->click();
            return w.window->findChild<QWidget*>(QStringLiteral("forget_confirm"));
        };

        // A message box as the update prompt shows one, open over the window.
        const auto messageBox = [](PadWindow& w) -> QWidget* {
            auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Update"),
                                        QStringLiteral("The launcher is up to date."), QMessageBox::Ok, w.window.get());
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
            // The pad's input goes where the active modal window is, so the row may begin only
            // once the box is that window.
            if (!QTest::qWaitFor([box] { return QApplication::activeModalWidget() == box; }))
                return nullptr;
            // The box deletes itself when it closes, so the rows check that no modal widget is
            // left instead of asking the box.
            return box->button(QMessageBox::Ok);
        };
        const auto noDialog = [](PadWindow&) { return QApplication::activeModalWidget() == nullptr; };

        const QList<Row> rows = {
            {"games: sidebar right to the tile",
             [sidebar](PadWindow& w) {
                 w.window->showPage(0);
                 return sidebar(w);
             },
             SDL_CONTROLLER_BUTTON_DPAD_RIGHT, focusIs(card)},
            {"games: tile down to Add a game", card, SDL_CONTROLLER_BUTTON_DPAD_DOWN, focusIs(addGame)},
            // The tile itself is nearer than its buttons, and in line.
            {"games: Add a game up to the tile", addGame, SDL_CONTROLLER_BUTTON_DPAD_UP, focusIs(card)},
            // Remove stands on Play's line of the tile, left of it.
            {"games: Play left to the tile's button beside it", cardPlay, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
             [card, cardPlay](PadWindow& w) {
                 // The button is told by its place: inside the tile, ending before Play begins,
                 // with the two centres less than 4 pixels apart in height.
                 auto* focused = qobject_cast<FlatButton*>(QApplication::focusWidget());
                 QWidget* play = cardPlay(w);
                 return focused != nullptr && focused != play && card(w)->isAncestorOf(focused) &&
                        focused->geometry().right() < play->geometry().left() &&
                        qAbs(focused->geometry().center().y() - play->geometry().center().y()) < 4;
             }},
            {"games: Start plays the focused game", card, SDL_CONTROLLER_BUTTON_START,
             [](PadWindow& w) { return w.window->currentPage() == 0 && w.fx.app().process().isRunning(); }},
            {"games: A on the tile does its Play", card, SDL_CONTROLLER_BUTTON_A,
             [](PadWindow& w) { return w.fx.app().process().isRunning(); }},
            {"games: right shoulder to Save States", card, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
             [](PadWindow& w) {
                 // The page must change and the focus must go with it; left on the hidden page,
                 // the next press would have nowhere sensible to start.
                 return w.window->currentPage() == MainWindow::SaveStates &&
                        w.window->currentPageWidget()->isAncestorOf(QApplication::focusWidget());
             }},
            {"games: left shoulder wraps to About", onPage(MainWindow::Games), SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
             [](PadWindow& w) { return w.window->currentPage() == MainWindow::About; }},
            {"games: Guide to full screen", card, SDL_CONTROLLER_BUTTON_GUIDE,
             [](PadWindow& w) { return w.window->isFullScreen(); }},
            {"settings: segments right changes the value, focus stays", renderer, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
             [renderer](PadWindow& w) {
                 // One step right gives index 1, so the row counts on the first segment being
                 // chosen in a new fixture. The focus has to stay, because right here means the
                 // value and not the next control.
                 auto* segments = static_cast<SegmentedControl*>(renderer(w));
                 return segments->currentIndex() == 1 && QApplication::focusWidget() == segments;
             }},
            {"settings: segments down to the menu button", renderer, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
             focusIs(resolution)},
            {"settings: switch right turns it on", vsyncOff, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
             [vsync](PadWindow& w) { return static_cast<SwitchControl*>(vsync(w))->isChecked(); }},
            {"settings: A flips the switch", vsyncOff, SDL_CONTROLLER_BUTTON_A,
             [vsync](PadWindow& w) { return static_cast<SwitchControl*>(vsync(w))->isChecked(); }},
            {"setup: disc path right to Choose", discPath, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, focusIs(chooseDisc)},
            {"setup: shoulders stay on the setup flow", discPath, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
             [](PadWindow& w) { return w.window->isSetupShown() && w.window->currentPage() == 0; }},
            {"setup: B leaves like Not now", discPath, SDL_CONTROLLER_BUTTON_B,
             [](PadWindow& w) { return !w.window->isSetupShown(); }},
            {"details sheet: right stays on the panel", detailsSheet, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
             focusIs(detailsClose)},
            {"details sheet: B closes it", detailsSheet, SDL_CONTROLLER_BUTTON_B,
             [](PadWindow& w) { return openSheet(*w.window) == nullptr; }},
            {"dialog: B closes it", messageBox, SDL_CONTROLLER_BUTTON_B, noDialog},
            {"dialog: A presses its button", messageBox, SDL_CONTROLLER_BUTTON_A, noDialog},
            {"about: A opens the forget sheet", forget, SDL_CONTROLLER_BUTTON_A,
             [](PadWindow& w) { return openSheet(*w.window) != nullptr; }},
            {"forget sheet: B closes it, focus back on the button", forgetSheet, SDL_CONTROLLER_BUTTON_B,
             [forget](PadWindow& w) {
                 return openSheet(*w.window) == nullptr && QApplication::focusWidget() == forget(w);
             }},
        };
        for (const Row& row : rows) {
            // A new window for each row, as rows start games, change settings and leave the setup
            // flow.
            PadWindow w;
            QVERIFY2(w.plugIn(), row.name);
            // The first touch wakes the window for the pad; the row's start is set after it.
            w.tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
            QWidget* start = row.start(w);
            // The reason given is that of the Tab key, so the control takes the focus as it would
            // from the keyboard.
            if (start != nullptr)
                start->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            w.tap(row.input);
            // Some results come late, such as a process starting, hence up to three seconds. A
            // failure names the row and the widget that had the focus instead.
            QVERIFY2(QTest::qWaitFor([&] { return row.expected(w); }, 3000),
                     qPrintable(QStringLiteral("%1: focus on %2")
                                    .arg(QLatin1String(row.name), describe(QApplication::focusWidget()))));
            // Called after each row, whether or not it started a game, so none is left running
            // when the window goes.
            w.fx.app().stopGame();
        }
    }

    // The directions move as the library's grid stands: between tiles, inside a tile between
    // its buttons, and past the grid's last row to "Add a game…". Four ready discs, three
    // tiles a row at the Deck's size.
    void padMovesAsTheGridStands()
    {
        struct Row {
            const char* name;
            const char* from;  // "tile N", "play N" or "steam N"
            SDL_GameControllerButton input;
            const char* to;  // the same, or "add"
        };
        // With three tiles to a row the grid is 0 1 2 over 3. So down from 0 gives 3, up from 3
        // gives 0, and 3 stands on the last row, with only "Add a game…" below it.
        const QList<Row> rows = {
            {"tile right to the tile beside it", "tile 0", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "tile 1"},
            {"tile left to the tile beside it", "tile 2", SDL_CONTROLLER_BUTTON_DPAD_LEFT, "tile 1"},
            {"tile down to the tile below", "tile 0", SDL_CONTROLLER_BUTTON_DPAD_DOWN, "tile 3"},
            {"tile up to the tile above", "tile 3", SDL_CONTROLLER_BUTTON_DPAD_UP, "tile 0"},
            {"Play down to Add to Steam in its tile", "play 1", SDL_CONTROLLER_BUTTON_DPAD_DOWN, "steam 1"},
            {"Play right to the next tile", "play 0", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "tile 1"},
            {"Add to Steam down to the tile below", "steam 0", SDL_CONTROLLER_BUTTON_DPAD_DOWN, "tile 3"},
            {"last row down to Add a game", "tile 3", SDL_CONTROLLER_BUTTON_DPAD_DOWN, "add"},
        };
        for (const Row& row : rows) {
            PadWindow w([](UiFixture& fx) {
                // The prepared game carries the same boot value as the four discs below, which
                // makes each of them ready to play.
                fx.writePrepared(UiFixture::boot(), QStringLiteral("win-test-7"), fx.makeIdleGame());
                QJsonArray games;
                for (int i = 0; i < 4; ++i)
                    games.append(UiFixture::disc(fx.makeFile(QStringLiteral("disc-%1.iso").arg(i)),
                                                 QStringLiteral("supported"), UiFixture::boot()));
                fx.writeLauncherJson(
                    {{QStringLiteral("game_folder"), fx.gameFolder()}, {QStringLiteral("games"), games}});
            });
            QVERIFY2(w.plugIn(), row.name);
            w.tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
            w.window->showPage(MainWindow::Games);
            // Turns a name of the table into a widget: "play 1" splits at the space into the part
            // "play" and the number 1, which gives card_1 and then its Play button. "add" has no
            // number and is dealt with first.
            const auto named = [&w](const QString& name) -> QWidget* {
                if (name == QLatin1String("add"))
                    return buttonWithText(w.window->games(), QStringLiteral("Add a game\u2026"));
                auto* card = w.window->games()->findChild<GameCard*>(
                    QStringLiteral("card_%1").arg(name.section(QLatin1Char(' '), 1)));
                const QString part = name.section(QLatin1Char(' '), 0, 0);
                // The cast gives the branches QWidget* as a common type; the conditional operator
                // would not find it by itself among unrelated pointer types.
                return part == QLatin1String("play")    ? card->action()
                       : part == QLatin1String("steam") ? static_cast<QWidget*>(card->steamAction())
                                                        : card;
            };
            // Laid out as a grid of three a row: the fourth tile below the first.
            QTRY_VERIFY2(named(QStringLiteral("tile 3"))->geometry().left() == 0 &&
                             named(QStringLiteral("tile 3"))->geometry().top() > 0,
                         row.name);
            QWidget* start = named(QLatin1String(row.from));
            start->setFocus(Qt::TabFocusReason);
            // The tap must not come before the focus has arrived, or the row would measure a step
            // from somewhere else.
            QTRY_COMPARE(QApplication::focusWidget(), start);
            w.tap(row.input);
            // The target is looked up after the tap and then held, so the wait compares against
            // one fixed widget.
            QWidget* target = named(QLatin1String(row.to));
            QVERIFY2(QTest::qWaitFor([target] { return QApplication::focusWidget() == target; }, 3000),
                     qPrintable(QStringLiteral("%1: focus on %2")
                                    .arg(QLatin1String(row.name), describe(QApplication::focusWidget()))));
        }
    }

    // A menu runs its own event loop: the pad still moves through it and picks from it.
    void menuChoiceByPad()
    {
        PadWindow w;
        QVERIFY(w.plugIn());
        w.window->showPage(MainWindow::Settings);
        SettingsRow* row = w.row("video.resolution");
        const QString before = row->value();
        row->control()->setFocus(Qt::TabFocusReason);
        // The first touch may move the focus while it wakes the window, which is why the focus is
        // set a second time after it.
        w.tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
        row->control()->setFocus(Qt::TabFocusReason);
        // Read while the menu is open, since the hints change again once it closes; compared only
        // at the end.
        QString shownHints;
        QTimer driver;
        int step = 0;
        QElapsedTimer clock;
        clock.start();
        // Runs inside the menu's own event loop, where the test's next lines cannot. `step` is 0
        // before the menu is seen, 1 once the pad has been used on it, and 2 when time ran out.
        connect(&driver, &QTimer::timeout, &driver, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (step == 0 && menu != nullptr) {
                // Set before the taps, because tap() processes events and this timer may fire
                // again in the middle of them; with `step` still 0 the choice would be made twice.
                step = 1;
                w.tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
                shownHints = w.window->buttonHints()->text();
                w.tap(SDL_CONTROLLER_BUTTON_A);
            } else if (menu != nullptr && clock.elapsed() > 5000) {
                step = 2;  // the pad did not close it: closed here, so the test fails, not hangs
                menu->close();
            }
        });
        // Started before the tap that opens the menu, as that tap may not return until the menu
        // has closed.
        driver.start(10);
        w.tap(SDL_CONTROLLER_BUTTON_A);
        // Only 1 passes: it means the menu was seen and then closed without the time limit
        // stepping in.
        QTRY_VERIFY(step == 1 && QApplication::activePopupWidget() == nullptr);
        QCOMPARE(shownHints, QStringLiteral("\u24b6 Choose  \u24b7 Close"));
        // Down and then A must have picked another entry than the one in force before.
        QVERIFY(row->value() != before);
    }

    void heldDirectionRepeats()
    {
        PadWindow w;
        QVERIFY(w.plugIn());
        w.window->showPage(MainWindow::Settings);
        w.tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
        QWidget* first = w.row("video.renderer")->control();
        // Lies past the control that one step down from the renderer reaches, so the press alone
        // cannot get there.
        QWidget* fourth = w.row("video.vsync")->control();
        first->setFocus(Qt::TabFocusReason);
        w.pad->setButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
        // One poll reads the press, which moves the focus once and starts the repeat. From here on
        // no button state changes; the moves come from the navigator while the wait below runs the
        // event loop.
        w.controller().poll();
        QVERIFY(QApplication::focusWidget() != first);
        QVERIFY(w.navigator().isRepeating());
        // Held on, it goes on without another press, and again after that.
        QTRY_COMPARE(QApplication::focusWidget(), fourth);
        w.pad->setButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
        w.controller().poll();
        QVERIFY(!w.navigator().isRepeating());
        QWidget* stopped = QApplication::focusWidget();
        // Long enough for a leftover repeat to show itself, with three times the delay gone by.
        QTest::qWait(3 * PadNavigator::kRepeatDelayMs);
        QCOMPARE(QApplication::focusWidget(), stopped);
    }

    // Two limits are at work: a push begins at kStickPushed and lasts until the stick has come
    // back past kStickReleased. A stick trembling around one single limit would give a new push
    // each time it crossed it.
    void stickHasADeadZone()
    {
        PadWindow w;
        QVERIFY(w.plugIn());
        w.window->showPage(MainWindow::Settings);
        w.tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
        QWidget* first = w.row("video.renderer")->control();
        QWidget* second = w.row("video.resolution")->control();
        first->setFocus(Qt::TabFocusReason);
        w.pad->setAxis(SDL_CONTROLLER_AXIS_LEFTY, GameController::kStickPushed - 2000);
        w.controller().poll();
        QCOMPARE(QApplication::focusWidget(), first);  // resting inside the dead zone
        // Well past the limit, so one poll moves the focus by one control, as a press of the
        // directional pad does.
        w.pad->setAxis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
        w.controller().poll();
        QCOMPARE(QApplication::focusWidget(), second);
        // Easing back, but not out of the push, is still the same push.
        w.pad->setAxis(SDL_CONTROLLER_AXIS_LEFTY, GameController::kStickReleased + 1000);
        w.controller().poll();
        QVERIFY(w.navigator().isRepeating());
        // Still the second control: a fresh push would have moved on, and too little time has
        // passed between the polls for a repeat.
        QCOMPARE(QApplication::focusWidget(), second);
        w.pad->setAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
        w.controller().poll();
        QVERIFY(!w.navigator().isRepeating());
        // Up, with the other axis off centre but weaker.
        w.pad->setAxis(SDL_CONTROLLER_AXIS_LEFTX, 12000);
        // 12000 to the right against 30000 up: the stronger axis gives the direction, and the
        // focus goes back up to the first control.
        w.pad->setAxis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
        w.controller().poll();
        QCOMPARE(QApplication::focusWidget(), first);
        // Both axes return to the centre and are polled once more, so no push is left standing
        // when the window is torn down.
        w.pad->setAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        w.pad->setAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
        w.controller().poll();
    }

    void hotPlugAndUnplug()
    {
        // Goes without plugIn(), because the time before a pad is there is part of what is
        // checked.
        PadWindow w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QVERIFY(w.window->startGameControllers());
        w.window->showPage(MainWindow::Settings);
        QWidget* first = w.row("video.renderer")->control();
        first->setFocus(Qt::TabFocusReason);
        // Started, with no pad: nothing shows and nothing moves.
        w.controller().poll();
        QCOMPARE(w.controller().connectedCount(), 0);
        QVERIFY(!w.window->buttonHints()->isVisible());
        QVERIFY(!w.navigator().isInUse());

        w.pad = std::make_unique<VirtualPad>();
        QVERIFY(w.pad->isAttached());
        // Nobody polls by hand here: the count must rise through the controller's own polling
        // while the wait runs the event loop.
        QTRY_COMPARE(w.controller().connectedCount(), 1);
        VirtualPad second;
        QTRY_COMPARE(w.controller().connectedCount(), 2);
        w.pad->setButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
        w.controller().poll();
        QVERIFY(w.navigator().isRepeating());
        // One step below the renderer, taken before a repeat could fire. Everything after the
        // unplugging is compared with this widget.
        QWidget* reached = QApplication::focusWidget();
        QVERIFY(reached != first);

        // Pulled out with the direction held: the repeat ends with it, and the other pad
        // still has the window.
        w.pad->unplug();
        QTRY_COMPARE(w.controller().connectedCount(), 1);
        // No release was ever sent, so the navigator has to end the repeat because the pad is
        // gone.
        QVERIFY(!w.navigator().isRepeating());
        QVERIFY(w.navigator().isInUse());
        // A repeat still alive would have moved the focus within this time.
        QTest::qWait(2 * PadNavigator::kRepeatDelayMs);
        QCOMPARE(QApplication::focusWidget(), reached);

        // The last one gone, the window is the mouse's and keyboard's again.
        second.unplug();
        QTRY_COMPARE(w.controller().connectedCount(), 0);
        QVERIFY(!w.navigator().isInUse());
        QVERIFY(!w.window->buttonHints()->isVisible());
        // Losing the last pad hides the hints but leaves the focus alone, so the keyboard goes on
        // from the same control.
        QCOMPARE(QApplication::focusWidget(), reached);

        // Plugged in again, it works again.
        w.pad = std::make_unique<VirtualPad>();
        QTRY_COMPARE(w.controller().connectedCount(), 1);
        w.tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
        // The focus stood one step below the renderer, so one step up ends there.
        QCOMPARE(QApplication::focusWidget(), first);
    }

    // A first start with the sample disc in ~/Games: the disc is found, chosen, built and
    // played with the pad alone, with no typing and no file dialog.
    // A computer whose SDL is missing, is no library, or lacks what is called: no controller
    // is read and nothing else changes; a later start on the real one reads pads again.
    void noControllerWithoutTheLibrary()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Has the name of the library but holds plain text, so the file is found and then cannot
        // be loaded.
        const QString notALibrary = dir.filePath(QStringLiteral("libSDL2-2.0.so.0"));
        QFile file(notALibrary);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a shared library\n");
        file.close();
        const QString system = GameController::libraryName();
        // The library name is shared by the whole process. The guard puts it back even when a
        // check below returns early, or the tests after this one would find no pads.
        const auto restore = qScopeGuard([&system] { GameController::setLibraryName(system); });
        // The three rows fail at different points: no file, a file that does not load, and a real
        // library that loads but has none of the functions looked for.
        const struct {
            const char* name;
            QString library;
        } rows[] = {
            {"missing", dir.filePath(QStringLiteral("absent.so"))},
            {"not a library", notALibrary},
            {"without SDL's functions", QStringLiteral("libc.so.6")},
        };
        for (const auto& row : rows) {
            // Has to be in place before the window starts its controllers, which is when the
            // library is loaded.
            GameController::setLibraryName(row.library);
            PadWindow w;
            QVERIFY2(!w.window->startGameControllers(), row.name);
            QVERIFY(!w.controller().isStarted());
            // Polling a controller that did not start must be harmless, with no pad counted and
            // the window not taken over.
            w.controller().poll();
            QCOMPARE(w.controller().connectedCount(), 0);
            QVERIFY(!w.navigator().isInUse());
        }
        // The guard acts only at the end of the function, but the last check needs the real
        // library now.
        GameController::setLibraryName(system);
        PadWindow w;
        QVERIFY(w.plugIn());
    }

    // Each stage needs the one before it: the search ends, the found disc is chosen, the build
    // reaches Ready, and Play starts the process. padTo() makes the moves between them, so the
    // controls must lie where its fixed order of directions can reach them.
    void firstStartToPlayingByPadAlone()
    {
        const QString sample = vrek::test::sampleDiscFolder() + QStringLiteral("/korvane-sample.iso");
        QVERIFY(QFileInfo::exists(sample));
        PadWindow w([&sample](UiFixture& fx) {
            fx.options.prepare.fakePrepare = QStringLiteral("ok:0.2");
            QVERIFY(QDir().mkpath(fx.home() + QStringLiteral("/Games")));
            QVERIFY(QFile::copy(sample, fx.home() + QStringLiteral("/Games/my-disc.iso")));
            // The same sample lies outside and is reachable through a link inside ~/Games. A
            // search that followed the link would list it as a disc too, which the loop over the
            // rows below rules out.
            QVERIFY(QDir().mkpath(fx.root() + QStringLiteral("/outside")));
            QVERIFY(QFile::copy(sample, fx.root() + QStringLiteral("/outside/linked.iso")));
            QVERIFY(QFile::link(fx.root() + QStringLiteral("/outside"), fx.home() + QStringLiteral("/Games/out")));
        });
        QVERIFY(w.plugIn());
        // As on a handheld: full screen, where no step may need the desktop's file dialog.
        w.window->setFullScreen(true);
        // Waited for because the layout at the final size decides which control lies in which
        // direction.
        QTRY_COMPARE(w.window->size(), QApplication::primaryScreen()->size());
        w.window->showSetup(QString());
        SetupPage* setup = w.window->setup();
        auto* found = setup->findChild<FoundDiscList*>(QStringLiteral("setup_found_discs"));
        QVERIFY(found);
        // The rows are complete only when the search has ended.
        QTRY_VERIFY(!found->isLooking());
        FoundDiscRow* mine = nullptr;
        for (FoundDiscRow* row : found->rows()) {
            QVERIFY2(!row->disc().path.contains(QStringLiteral("linked")), "followed a link out of ~/Games");
            if (row->disc().path == w.fx.home() + QStringLiteral("/Games/my-disc.iso"))
                mine = row;
        }
        QVERIFY(mine);
        QCOMPARE(mine->disc().verdict, DiscVerdict::Supported);
        QVERIFY(mine->verdictText().startsWith(QStringLiteral("Your disc: ready to prepare")));

        w.tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // the pad takes over
        QVERIFY(w.padTo(mine));
        w.tap(SDL_CONTROLLER_BUTTON_A);
        // The chosen disc must be the one of the focused row, with the verdict the search had
        // given it.
        QCOMPARE(setup->chosenDisc().path, mine->disc().path);
        QCOMPARE(setup->chosenDisc().verdict, DiscVerdict::Supported);

        auto* build = setup->findChild<FlatButton*>(QStringLiteral("setup_build"));
        QVERIFY(build && build->isEnabled());
        QVERIFY(w.padTo(build));
        w.tap(SDL_CONTROLLER_BUTTON_A);
        // Building goes on in the background, so the state is waited for, with a limit of ten
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(setup->stateValue(), int(SetupPage::Ready), 10000);

        auto* play = setup->findChild<FlatButton*>(QStringLiteral("setup_play"));
        QVERIFY(play && play->isVisible());
        QVERIFY(w.padTo(play));
        // Connected before the tap, or a quick start could be over before anyone listened.
        QSignalSpy started(&w.fx.app().process(), &GameProcess::started);
        w.tap(SDL_CONTROLLER_BUTTON_A);
        QTRY_COMPARE(started.count(), 1);
        QVERIFY(!w.window->isSetupShown());
        // The game folder was never asked for: it kept its default.
        QCOMPARE(w.fx.app().gameFolder().folder(), w.fx.app().gameFolder().defaultFolder());
        QVERIFY(QFile::exists(w.fx.app().gameFolder().preparedFilePath()));
        // Goes through all top-level widgets, hidden ones included, so a dialog that was opened
        // and merely hidden would be noticed as well.
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY2(qobject_cast<QFileDialog*>(top) == nullptr, "a file dialog was opened");
        w.fx.app().stopGame();
        // Waits for the process to end before the window and the fixture's folders go.
        QTRY_VERIFY(!w.fx.app().process().isRunning());
    }

    void hintRowFollowsTheInput()
    {
        PadWindow w;
        QVERIFY(w.plugIn());
        ButtonHints* hints = w.window->buttonHints();
        // A pad that is plugged in but not yet touched does not bring up the hints.
        QVERIFY(!hints->isVisible());
        w.window->showPage(MainWindow::Games);
        w.tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        QVERIFY(hints->isVisible());
        // The first touch puts the focus ring on the page.
        QVERIFY(w.window->games()->isAncestorOf(QApplication::focusWidget()));
        w.window->games()->findChild<GameCard*>(QStringLiteral("card_0"))->setFocus(Qt::TabFocusReason);
        // The focus was set without the pad, so the text follows the focus itself. "Start Play"
        // belongs to a focused tile.
        QCOMPARE(hints->text(), QStringLiteral("\u24b6 Select  Start Play  LB RB Pages"));
        // Nothing is hidden under it.
        QVERIFY(hints->geometry().top() >=
                w.window->shell()->mapTo(w.window->centralWidget(), QPoint()).y() + w.window->shell()->height());

        // Shift alone does nothing on the page, so it is the key event as such that hides the
        // hints.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
        QVERIFY(!hints->isVisible());
        w.tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        QVERIFY(hints->isVisible());
        w.window->showSetup(QString());
        w.tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        // The setup flow has neither pages to turn nor a tile to play, so only choosing and going
        // back are offered.
        QCOMPARE(hints->text(), QStringLiteral("\u24b6 Select  \u24b7 Back"));
        // The mouse takes the window back just as the keyboard did. The point lies close to the
        // page's corner.
        QTest::mouseClick(w.window->setup(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!hints->isVisible());
    }
};

// The included .moc file holds the slot table through which the generated main() finds and runs
// the tests; its name has to match this source file's.
QTEST_MAIN(TestGameController)
#include "game_controller_test.moc"
