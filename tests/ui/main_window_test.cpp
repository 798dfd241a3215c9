/*
 * Drives a whole MainWindow, and a Sidebar on its own, with simulated keys, clicks and signals,
 * and checks what a player would then meet. A window test makes its own UiFixture, writes the
 * discs, options or stored settings it needs, calls load() for the LauncherApp and only then
 * builds the window on that app. The fixture is declared before the window, so it is destroyed
 * after it. Results are read back through the window's accessors, the app's state, the stored
 * settings or rendered pixels, and what ends later through the event loop is awaited with the QTRY
 * macros. The colour scheme is shared by the whole process: it starts out light, and the test that
 * changes it sets it back.
 */
#include "ui_fixture.h"

#include "app/launcher_app.h"
#include "library/game_library.h"
#include "library/game_process.h"
#include "runners/prepare_runner.h"
#include "ui/main_window.h"
#include "ui/pages/about_page.h"
#include "ui/pages/games_page.h"
#include "ui/pages/save_states_page.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/setup_page.h"
#include "ui/theme/apply_theme.h"
#include "ui/theme/launcher_theme.h"
#include "ui/theme/system_scheme.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/game_card.h"
#include "ui/widgets/sheet_overlay.h"
#include "ui/widgets/sidebar.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace vrek::launcher;
using vrek::test::storedWindow;
using vrek::test::UiFixture;

namespace {

// The setup page shows the disc it was opened on.
QString setupDiscPath(MainWindow& window)
{
    // The field is found by its object name, so renaming it in the setup page breaks the tests
    // here. A missing field gives a readable text instead of an empty one, because an empty path
    // is a valid result that setupOnlyWhenNotReady() expects.
    auto* edit = window.setup()->findChild<QLineEdit*>(QStringLiteral("setup_disc_path"));
    return edit ? edit->text() : QStringLiteral("(no disc field)");
}

// Shortcuts and focusWidget() work only in the active window, so tests that press keys or check
// the focus call this first. A failed QVERIFY returns from this helper alone: the test is marked
// as failed, but its caller runs on.
void activate(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// The size is fixed because the tests count in its pixels, such as the open button's distance from
// the bottom edge at 640. Without a parent the caller owns the sidebar; the tests put it in a
// unique_ptr.
Sidebar* makeSidebar(QWidget* parent = nullptr)
{
    auto* sidebar = new Sidebar(
        QStringLiteral("Korvane Sample"), QStringLiteral("Launcher win-test-7"),
        {QStringLiteral("Games"), QStringLiteral("Save States"), QStringLiteral("Settings"), QStringLiteral("About")},
        parent);
    sidebar->resize(220, 640);
    return sidebar;
}

}  // namespace

// Stands in for the file manager.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    // Called by its name through QDesktopServices::setUrlHandler(), so it must stay a slot called
    // open that takes one QUrl.
    void open(const QUrl& url) { urls << url; }
};

// Qt Test runs each private slot as a test, in the order of declaration. A slot ending in _data is
// no test itself but fills the rows for the slot of the same name, and initTestCase() runs once
// before them all.
class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { forceScheme(QStringLiteral("light")); }

    // Each row pairs a stored "window" value with the size and page it must lead to. 800 x 500 is
    // raised to the minimum of 1024 x 640 and page 7 is cut to the last page, 3; 1300 x 900 is
    // kept while page -2 becomes 0. With no usable object the window opens at 1120 x 720 on page
    // 0.
    void storedGeometryIsLimited_data()
    {
        // A QJsonValue rather than an object, so that a row can also hold a value of the wrong
        // type.
        QTest::addColumn<QJsonValue>("window");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("page");
        QTest::newRow("too small, page too high")
            << QJsonValue(QJsonObject{{"width", 800}, {"height", 500}, {"page", 7}}) << QSize(1024, 640) << 3;
        QTest::newRow("large, negative page")
            << QJsonValue(QJsonObject{{"width", 1300}, {"height", 900}, {"page", -2}}) << QSize(1300, 900) << 0;
        QTest::newRow("absent") << QJsonValue() << QSize(1120, 720) << 0;
        QTest::newRow("not an object") << QJsonValue(QStringLiteral("wide")) << QSize(1120, 720) << 0;
    }

    void storedGeometryIsLimited()
    {
        QFETCH(QJsonValue, window);
        QFETCH(QSize, size);
        QFETCH(int, page);
        UiFixture fx;
        QJsonObject document;
        // The "absent" row holds a null value and leaves the key out altogether; the string row is
        // still written, which covers a key that is there but is no object.
        if (!window.isUndefined() && !window.isNull())
            document.insert(QStringLiteral("window"), window);
        fx.writeLauncherJson(document);
        MainWindow main(fx.load());
        // Read before show(), since a window system may give a shown window another size.
        QCOMPARE(main.size(), size);
        QCOMPARE(main.currentPage(), page);
        QCOMPARE(main.pageList()->currentIndex(), page);
        QVERIFY(!main.isSetupShown());
        QCOMPARE(main.minimumSize(), QSize(1024, 640));
        QCOMPARE(main.windowTitle(), QStringLiteral("Korvane Sample"));
        main.show();
        QWidget* shown = main.currentPageWidget();
        // The rows lead only to pages 0 and 3. A row that ends on another page needs this choice
        // extended.
        QWidget* expected = page == 0 ? static_cast<QWidget*>(main.games()) : static_cast<QWidget*>(main.about());
        QCOMPARE(shown, expected);
    }

    // Closing while a game or a build runs asks; keeping leaves the window and the work as
    // they are, quitting stops the work, saves the window and closes.
    void closingAsksWhileWorkRuns_data()
    {
        // The two flags give four cases: a game or a build, each kept or ended. The button texts
        // depend only on which kind of work runs.
        QTest::addColumn<bool>("building");
        QTest::addColumn<bool>("quit");
        QTest::addColumn<QString>("keepText");
        QTest::addColumn<QString>("quitText");
        QTest::newRow("game, keep playing") << false << false << "Keep playing"
                                            << "Quit both";
        QTest::newRow("game, quit both") << false << true << "Keep playing"
                                         << "Quit both";
        QTest::newRow("build, keep building") << true << false << "Keep building"
                                              << "Stop the build and quit";
        QTest::newRow("build, stop and quit") << true << true << "Keep building"
                                              << "Stop the build and quit";
    }

    void closingAsksWhileWorkRuns()
    {
        QFETCH(bool, building);
        QFETCH(bool, quit);
        QFETCH(QString, keepText);
        QFETCH(QString, quitText);
        UiFixture fx;
        const QString disc = fx.writeReadyDisc();
        // Keeps the build from ending by itself, so that it still runs when the question is
        // answered. Like the other options, it is set before load().
        fx.options.prepare.fakePrepare = QStringLiteral("hang");
        LauncherApp& app = fx.load();
        MainWindow main(app);
        activate(main);
        // 1200 x 700 and the Settings page differ from the defaults of 1120 x 720 and page 0, so
        // finding them stored later proves that quitting saved this window.
        main.resize(1200, 700);
        main.showPage(MainWindow::Settings);
        QString message;
        if (building)
            QVERIFY2(app.prepare(disc, QString(), &message), qPrintable(message));
        else
            QVERIFY2(app.play(disc, &message), qPrintable(message));
        // One check for both kinds of work, asked anew at each call, so the steps below need not
        // tell a game from a build.
        auto running = [&] { return building ? app.isPreparing() : app.process().isRunning(); };

        // Ctrl+Q asks as the close button does.
        QTest::keyClick(&main, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(main.isVisible());
        QVERIFY(main.closePrompt() && main.closePrompt()->isVisible());
        // close() returns false when the window turns the close event down. The count by object
        // name then shows that the sheet already open was kept and no other was laid over it.
        QVERIFY(!main.close());  // a second close asks no second question
        QCOMPARE(main.findChildren<SheetOverlay*>(QStringLiteral("close_sheet")).size(), 1);
        auto* keep = main.closePrompt()->findChild<FlatButton*>(QStringLiteral("close_keep"));
        auto* confirm = main.closePrompt()->findChild<FlatButton*>(QStringLiteral("close_confirm"));
        QCOMPARE(keep->text(), keepText);
        QCOMPARE(confirm->text(), quitText);
        // The keyboard starts on the button that keeps the work, so a key pressed in haste does
        // not end a game or a build.
        QCOMPARE(QApplication::focusWidget(), keep);
        QVERIFY(running());

        QTest::mouseClick(quit ? confirm : keep, Qt::LeftButton);
        // Awaited, because the sheet may go only after control is back in the event loop.
        QTRY_VERIFY(main.closePrompt() == nullptr);
        if (!quit) {
            QVERIFY(main.isVisible());
            QVERIFY(running());
            // Nothing may be stored until the window really closes, so an answer of "keep" leaves
            // no window entry behind.
            QVERIFY(storedWindow(fx).isEmpty());
            // Both calls are made in either case; only one of them has work to end. Waiting for
            // that end keeps the work from outliving the app and the fixture.
            app.stopGame();
            app.cancelPreparation();
            QTRY_VERIFY(!running());
            return;
        }
        QVERIFY(!main.isVisible());
        QTRY_VERIFY(!running());
        const QJsonObject window = storedWindow(fx);
        QCOMPARE(window.value(QStringLiteral("width")).toInt(), 1200);
        // Settings has index 2, counted from 0 in the order of the sidebar.
        QCOMPARE(window.value(QStringLiteral("page")).toInt(), 2);
        if (building)  // said at the next start
            QCOMPARE(app.unfinishedBuild(), disc);
    }

    // A ready disc alone is no reason to ask: close() succeeds at once and no sheet is made.
    void closingWithNothingRunningAsksNothing()
    {
        UiFixture fx;
        fx.writeReadyDisc();
        MainWindow main(fx.load());
        main.show();
        QVERIFY(main.close());
        QVERIFY(main.closePrompt() == nullptr);
    }

    void pageShortcutsAreInertDuringSetup()
    {
        UiFixture fx;
        fx.writeLauncherJson({});
        MainWindow main(fx.load());
        activate(main);
        main.showSetup(QStringLiteral("/discs/korvane.iso"));
        QVERIFY(main.isSetupShown());
        QCOMPARE(setupDiscPath(main), QStringLiteral("/discs/korvane.iso"));
        // The shortcuts count from 1 and the pages from 0, so Ctrl+3 would open page 2. Staying on
        // page 0 shows that the key did nothing while the setup covers the window.
        QTest::keyClick(&main, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(main.currentPage(), 0);

        // Emitted by hand to end the flow without running a build. The same key press must work
        // right after it, with window and sidebar agreeing on the page.
        Q_EMIT main.setup()->completed();
        QVERIFY(!main.isSetupShown());
        QTest::keyClick(&main, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(main.currentPage(), 2);
        QCOMPARE(main.pageList()->currentIndex(), 2);
        QTest::keyClick(&main, Qt::Key_4, Qt::ControlModifier);
        QCOMPARE(main.currentPage(), 3);
    }

    // A window opened on the setup flow builds the games page only when the setup is left;
    // the page must then show its first card, not the bottom of a long list.
    void leavingSetupShowsTheTopOfTheGames()
    {
        UiFixture fx;
        const QString ready = fx.writeReadyDisc();
        // One ready disc and five of another region make a list taller than the 720-pixel window.
        // The later check that the scroll bar has a range matters: in a list that fits, a value of
        // 0 would prove nothing.
        QJsonArray games{UiFixture::disc(ready, QStringLiteral("supported"), UiFixture::boot())};
        for (int i = 0; i < 5; ++i) {
            const QString other = fx.makeFile(QStringLiteral("other-%1.iso").arg(i));
            games.append(
                UiFixture::disc(other, QStringLiteral("other_region"), QString(), QStringLiteral("Another region.")));
        }
        fx.writeLauncherJson({{QStringLiteral("game_folder"), fx.gameFolder()}, {QStringLiteral("games"), games}});
        // This preparation has to succeed, because the play button is awaited after the click on
        // build.
        fx.options.prepare.fakePrepare = QStringLiteral("ok:0.5");
        MainWindow main(fx.load());
        main.resize(1120, 720);
        activate(main);
        main.showSetup(ready);
        auto* build = main.setup()->findChild<FlatButton*>(QStringLiteral("setup_build"));
        auto* play = main.setup()->findChild<FlatButton*>(QStringLiteral("setup_play"));
        QVERIFY(build && play);
        QTest::mouseClick(build, Qt::LeftButton);
        QTRY_VERIFY(play->isVisible());
        // Play as a player does it: the button takes the focus, the game starts, the setup ends.
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(!main.isSetupShown());
        auto* scroll = main.games()->findChild<QScrollArea*>();
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);

        // Time played is added when a game ends: the list is made anew under the focused card.
        QTRY_VERIFY(!fx.app().process().isRunning());
        // Lets whatever the end of the game has queued run before the card is looked up. If the
        // list were remade afterwards, first would point to a card that is gone.
        QApplication::processEvents();
        auto* first = main.games()->findChild<GameCard*>(QStringLiteral("card_0"));
        QVERIFY(first);
        // A widget gets the keyboard focus only in the active window, so the window is made active
        // again before the card's button is focused.
        QApplication::setActiveWindow(&main);
        first->action()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), first->action());
        // Remakes the list, after which first must not be used; the card is looked up again by its
        // name below.
        fx.app().library().addPlaytime(ready, 5);
        // processEvents() does not carry out deletions deferred at this loop level, so they are
        // sent explicitly. Cards dropped with deleteLater() are then gone before the scroll
        // position and the focus are read.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);
        auto* remade = main.games()->findChild<GameCard*>(QStringLiteral("card_0"));
        QVERIFY(remade);
        QCOMPARE(QApplication::focusWidget(), remade->action());
    }

    // A build keeps the sidebar in reach: the player goes to any page by a click, a page
    // shortcut or the keyboard while it runs, and Games leads back to it until it is left.
    void theSidebarStaysInReachDuringABuild()
    {
        UiFixture fx;
        const QString disc = fx.writeReadyDisc();
        fx.options.prepare.fakePrepare = QStringLiteral("hang");
        LauncherApp& app = fx.load();
        MainWindow main(app);
        main.resize(1120, 720);
        activate(main);
        Sidebar* sidebar = main.pageList();
        main.showSetup(disc);
        QVERIFY(main.isSetupShown());
        QVERIFY(!sidebar->isVisible());  // no build yet: the setup flow has the whole window
        // This reference is used to the end of the test, so the window must keep the same page
        // object while it moves beside the sidebar, is hidden and is left.
        SetupPage& setup = *main.setup();
        auto* build = setup.findChild<FlatButton*>(QStringLiteral("setup_build"));
        auto* leave = setup.findChild<FlatButton*>(QStringLiteral("setup_leave"));
        QVERIFY(build && leave && build->isEnabled());
        build->setFocus();
        // Started from the keyboard with the focus on the button, so that the focus has to find a
        // new place when the button gives way.
        QTest::keyClick(build, Qt::Key_Space);
        QVERIFY(app.isPreparing());
        QVERIFY(main.isSetupShown());
        QVERIFY(sidebar->isVisible());
        // Build gives way to Stop, which takes the keyboard, on the page moved beside the sidebar.
        QCOMPARE(QApplication::focusWidget(), setup.findChild<FlatButton*>(QStringLiteral("setup_stop")));
        QCOMPARE(sidebar->currentIndex(), int(MainWindow::Games));
        QVERIFY(setup.isVisible());
        // What "back on the build" means at each return: the setup page is shown in place of the
        // current page, Games is marked in the sidebar, and the page still builds the same disc. A
        // failed check returns from the lambda only, not from the test.
        auto backOnTheBuild = [&] {
            QVERIFY(main.isSetupShown());
            QVERIFY(setup.isVisible());
            QVERIFY(!main.currentPageWidget()->isVisible());
            QCOMPARE(sidebar->currentIndex(), int(MainWindow::Games));
            QCOMPARE(setup.stateValue(), int(SetupPage::Building));
            QCOMPARE(setup.chosenDisc().path, disc);
        };

        QTest::mouseClick(sidebar, Qt::LeftButton, {}, sidebar->itemRect(MainWindow::Settings).center());
        QVERIFY(!main.isSetupShown());
        QVERIFY(!setup.isVisible());
        QCOMPARE(main.currentPageWidget(), main.settings());
        QVERIFY(main.settings()->isVisible());
        QVERIFY(app.isPreparing());
        QTest::mouseClick(sidebar, Qt::LeftButton, {}, sidebar->itemRect(MainWindow::Games).center());
        backOnTheBuild();

        // The page shortcuts work beside the sidebar as its clicks do.
        QTest::keyClick(&main, Qt::Key_4, Qt::ControlModifier);
        QCOMPARE(main.currentPageWidget(), main.about());
        QVERIFY(!setup.isVisible());
        QTest::keyClick(&main, Qt::Key_1, Qt::ControlModifier);
        backOnTheBuild();

        // Tab goes from the page's buttons to the sidebar, whose Up and Down pick the pages.
        leave->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), leave);
        // Each Tab goes to whichever widget has the focus by then. The limit of 100 ends the loop
        // if the sidebar is never reached, and the comparison after it then fails instead of the
        // test hanging.
        for (int tabs = 0; tabs < 100 && QApplication::focusWidget() != sidebar; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), sidebar);
        // Down moves from Games at 0 to Save States at 1 and opens that page at once, with no
        // Enter needed; Up leads back to the build.
        QTest::keyClick(sidebar, Qt::Key_Down);
        QCOMPARE(main.currentPageWidget(), main.saveStates());
        QVERIFY(main.saveStates()->isVisible());
        QVERIFY(!main.isSetupShown());
        QTest::keyClick(sidebar, Qt::Key_Up);
        backOnTheBuild();

        // Leaving the flow ends its place in the shell; the build goes on behind the games page.
        QTest::mouseClick(leave, Qt::LeftButton);
        QVERIFY(!main.isSetupShown());
        QCOMPARE(main.currentPageWidget(), main.games());
        QVERIFY(main.games()->isVisible());
        QVERIFY(app.isPreparing());
        // The empty path must not clear the disc of the running build, which backOnTheBuild()
        // compares once more.
        main.showSetup(QString());  // as "Add a game" asks: the running build, beside the sidebar
        backOnTheBuild();

        // A build that ends while the player is elsewhere is still found under Games.
        main.showPage(MainWindow::Settings);
        // Cancelled while Settings is shown, so the setup page takes in the end of the build while
        // hidden. It then shows the Failed state, still beside the sidebar, until Escape leaves
        // the flow.
        app.cancelPreparation();
        QTRY_VERIFY(!app.isPreparing());
        QTest::mouseClick(sidebar, Qt::LeftButton, {}, sidebar->itemRect(MainWindow::Games).center());
        QVERIFY(main.isSetupShown());
        QCOMPARE(setup.stateValue(), int(SetupPage::Failed));
        QVERIFY(sidebar->isVisible());
        QTest::keyClick(&setup, Qt::Key_Escape);
        QVERIFY(!main.isSetupShown());
        main.showSetup(disc);  // no build: the whole window again
        QVERIFY(main.isSetupShown());
        QVERIFY(!sidebar->isVisible());
    }

    // Every page and the setup flow hear of a preparation from the model, which reports it
    // once its own writes into the game folder are done; one that listened to the runner
    // would act before them, or after them only by the luck of connection order.
    void theWindowListensToTheModelOnly()
    {
        UiFixture fx;
        const QString ready = fx.writeReadyDisc();
        LauncherApp& app = fx.load();
        MainWindow main(app);
        // Pages are made on demand, so each one and the setup flow are opened first; otherwise
        // their objects would be missing from the search below.
        for (int page = 0; page < MainWindow::PageCount; ++page)
            main.showPage(page);
        main.showSetup(ready);
        // findChildren() leaves out the object it is called on, so the window itself is put in by
        // hand.
        QObjectList objects{&main};
        for (QObject* child : main.findChildren<QObject*>())
            objects.append(child);
        // With no signal and no slot named, disconnect() matches every connection from the runner
        // to that object and breaks what it finds. The app is therefore not used for anything
        // after this loop.
        for (QObject* object : objects) {
            // True exactly when the runner had a connection to it.
            QVERIFY2(!QObject::disconnect(&app.runner(), nullptr, object, nullptr),
                     qPrintable(QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ') +
                                object->objectName()));
        }
    }

    void setupOnlyWhenNotReady()
    {
        UiFixture fx;
        fx.writeReadyDisc();
        LauncherApp& app = fx.load();
        MainWindow main(app);
        // The return value tells whether the flow was opened: false with a ready disc, true for
        // the bare fixture below, which has neither a disc nor a path to show.
        QVERIFY(!main.showSetupIfNotReady());
        QVERIFY(!main.isSetupShown());

        UiFixture bare;
        bare.writeLauncherJson({});
        MainWindow fresh(bare.load());
        QVERIFY(fresh.showSetupIfNotReady());
        QVERIFY(fresh.isSetupShown());
        QCOMPARE(setupDiscPath(fresh), QString());
        // A window that opens on the setup flow builds no page it covers.
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        // The cast gives null both for no page at all and for a widget of another type, so the
        // check holds whichever of them the window uses while the setup covers it.
        QVERIFY(qobject_cast<GamesPage*>(fresh.currentPageWidget()) == nullptr);
    }

    void sidebarShowsDataFolderWithoutGameFolder()
    {
        UiFixture fx;
        fx.writeLauncherJson({});
        LauncherApp& app = fx.load();
        MainWindow main(app);
        // With no game folder chosen, the sidebar falls back to the data folder and writes its
        // path in full.
        QCOMPARE(main.pageList()->folderPath(), fx.dataFolder());
        QCOMPARE(main.pageList()->folderLine(), QStringLiteral("Game folder: %1").arg(fx.dataFolder()));
        // A folder below the fixture's home is shortened for display, so /home/Games/Korvane under
        // the root reads ~/Games/Korvane, while folderPath() keeps the full path for opening it.
        // The sidebar must follow setGameFolder() at once, as nothing here waits for events.
        const QString chosen = fx.root() + QStringLiteral("/home/Games/Korvane");
        app.setGameFolder(chosen, true);
        QCOMPARE(main.pageList()->folderPath(), chosen);
        QCOMPARE(main.pageList()->folderLine(), QStringLiteral("Game folder: ~/Games/Korvane"));
    }

    void openShowsTheSidebarFolder()
    {
        UiFixture fx;
        fx.writeLauncherJson({});
        MainWindow main(fx.load());
        UrlCatcher catcher;
        // The handler holds for the whole process and points to a local object, so it is taken off
        // before catcher goes out of scope. That happens before the comparison too, since a failed
        // QCOMPARE returns from the test at once.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        main.pageList()->open()->click();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(fx.dataFolder())});
    }

    void screenshotGoesToLogs()
    {
        UiFixture fx;
        fx.writeLauncherJson({});
        LauncherApp& app = fx.load();
        MainWindow main(app);
        main.show();
        // An empty path leaves the choice of the name to the window: a file in Logs with eight
        // digits, a hyphen and six digits, inside the data folder.
        const QString path = main.saveScreenshot(QString());
        QVERIFY(QRegularExpression(QStringLiteral("/Logs/screenshot-\\d{8}-\\d{6}\\.png$")).match(path).hasMatch());
        QVERIFY(path.startsWith(fx.dataFolder()));
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("png"));
        // The image is measured in device pixels: at a ratio of 2, a window of 1120 x 720 gives a
        // picture of 2240 x 1440.
        QCOMPARE(reader.size(), main.size() * main.devicePixelRatio());
    }

    void themeChangeReappliesTheStyleSheet()
    {
        UiFixture fx;
        fx.writeLauncherJson({});
        MainWindow main(fx.load());
        applyTheme();
        // Called for its effect only, so that the theme object exists when the events arrive.
        LauncherTheme::instance();
        forceScheme(QStringLiteral("dark"));
        QEvent event(QEvent::ThemeChange);
        // sendEvent() delivers the event at once, but the new style sheet may follow later, hence
        // the wait. The whole rule is matched, so rewording it in the style sheet breaks this test
        // even if the colour stays the same.
        QCoreApplication::sendEvent(qApp, &event);
        QTRY_VERIFY(qApp->styleSheet().contains(QStringLiteral("QMainWindow, QDialog { background: #141518; }")));
        // Goes back to the scheme set in initTestCase(), which the tests after this one start
        // from.
        forceScheme(QStringLiteral("light"));
        QCoreApplication::sendEvent(qApp, &event);
        QTRY_VERIFY(qApp->styleSheet().contains(QStringLiteral("QMainWindow, QDialog { background: #f3f4f6; }")));
    }

    void idleWindowRunsNoTimer()
    {
        UiFixture fx;
        const QString disc = fx.writeReadyDisc();
        LauncherApp& app = fx.load();
        MainWindow main(app);
        main.show();
        // Opens each page once, so that the timers the pages own exist and can be found.
        for (int page = 0; page < MainWindow::PageCount; ++page)
            main.showPage(page);
        // Gives the class of each active timer's parent, so a failure names the owner. The parent
        // is never null here, because findChildren() returns only objects below the window.
        auto activeTimers = [&main] {
            QStringList names;
            for (QTimer* timer : main.findChildren<QTimer*>()) {
                if (timer->isActive())
                    names << timer->parent()->metaObject()->className();
            }
            return names;
        };
        // Waited for, as a one-shot timer from opening the pages may still have to run out. After
        // play() there is no wait: exactly one timer, owned by the games page, must run already,
        // and it must stop once the game has ended.
        QTRY_COMPARE(activeTimers(), QStringList());
        QString message;
        QVERIFY2(app.play(disc, &message), qPrintable(message));
        QCOMPARE(activeTimers(), QStringList{QStringLiteral("vrek::launcher::GamesPage")});
        app.process().stop();
        QTRY_COMPARE(activeTimers(), QStringList());
    }

    void sidebarClicks()
    {
        std::unique_ptr<Sidebar> sidebar(makeSidebar());
        sidebar->show();
        QSignalSpy selected(sidebar.get(), &Sidebar::selected);
        QTest::mouseClick(sidebar.get(), Qt::LeftButton, {}, sidebar->itemRect(0).center());
        QCOMPARE(selected.count(), 0);  // already current
        // A point above the first item, where a click must choose nothing.
        QTest::mouseClick(sidebar.get(), Qt::LeftButton, {}, QPoint(100, 20));
        QCOMPARE(selected.count(), 0);  // title area
        QTest::mouseClick(sidebar.get(), Qt::LeftButton, {}, sidebar->itemRect(2).center());
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 2);
        QCOMPARE(sidebar->currentIndex(), 2);
        // The 4-pixel gap between items belongs to none.
        QCOMPARE(sidebar->itemAt(QPoint(100, 104 + 37)), -1);
        // With the first item at y = 104 and a step of 40 pixels, 36 for the item and 4 for the
        // gap, 141 lies in the gap after item 0 and 144 is the first row of item 1.
        QCOMPARE(sidebar->itemAt(QPoint(100, 104 + 40)), 1);

        QTest::mouseMove(sidebar.get(), sidebar->itemRect(3).center());
        QCOMPARE(sidebar->hoveredIndex(), 3);
        // Sent by hand, so the result does not depend on where the real pointer is.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(sidebar.get(), &leave);
        QCOMPARE(sidebar->hoveredIndex(), -1);

        // An index out of range is ignored, not moved to the nearest item, so 2 stays current.
        // Setting a valid index from code changes the item but emits nothing: the count is still 1
        // from the click.
        sidebar->setCurrentIndex(9);
        sidebar->setCurrentIndex(-1);
        QCOMPARE(sidebar->currentIndex(), 2);
        sidebar->setCurrentIndex(1);
        QCOMPARE(selected.count(), 1);
    }

    void sidebarKeys()
    {
        std::unique_ptr<Sidebar> sidebar(makeSidebar());
        QSignalSpy selected(sidebar.get(), &Sidebar::selected);
        QTest::keyClick(sidebar.get(), Qt::Key_Up);
        QCOMPARE(selected.count(), 0);
        // Four presses but three moves, 0 to 1 to 2 to 3: the last one stays at the end without
        // wrapping round and emits nothing, just as Up did on the first item.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(sidebar.get(), Qt::Key_Down);
        QCOMPARE(selected.count(), 3);
        QCOMPARE(selected.last().at(0).toInt(), 3);
        QTest::keyClick(sidebar.get(), Qt::Key_Up);
        QCOMPARE(selected.last().at(0).toInt(), 2);
        QCOMPARE(selected.count(), 4);
    }

    void sidebarKeepsItsEdge()
    {
        // Both this name and the version line are meant to be too long for a sidebar 220 pixels
        // wide, so text that ran on would reach the margin.
        const QString name = QStringLiteral("Korvane Sample: The Very Long Director's Cut Edition");
        Sidebar sidebar(name, QStringLiteral("Launcher win-test-7 \u00b7 engine 0123456 and more words"),
                        {QStringLiteral("Games")});
        sidebar.resize(220, 640);
        // grab() renders the widget without showing it. The loops below read image pixels, which
        // match widget positions at a device pixel ratio of 1.
        const QImage image = sidebar.grab().toImage();
        const QColor fill = LauncherTheme::instance().color(LauncherTheme::SidebarFill);
        const QColor border = LauncherTheme::instance().color(LauncherTheme::Border);
        // Nothing is drawn in the 16-pixel margin on the right of the title and version lines,
        // and the edge line is one crisp pixel column.
        for (int y = 28; y < 70; ++y) {
            // Covers x from 204 to 218; column 219, the last one, holds the edge line.
            for (int x = 220 - 16; x < 220 - 1; ++x)
                QCOMPARE(image.pixelColor(x, y), fill);
            QCOMPARE(image.pixelColor(219, y), border);
        }
    }

    void sidebarOpenButton()
    {
        std::unique_ptr<Sidebar> sidebar(makeSidebar());
        sidebar->show();
        QSignalSpy open(sidebar.get(), &Sidebar::openRequested);
        FlatButton* button = sidebar->open();
        QCOMPARE(button->accessibleName(), QStringLiteral("Open the game folder"));
        // The second argument tells that this is not a game folder, and the same button must then
        // be named after the data folder.
        sidebar->setFolder(QStringLiteral("/data"), false);
        QCOMPARE(button->accessibleName(), QStringLiteral("Open the launcher's data folder"));
        // bottom() is the last row inside the button, y + height - 1, so 623 leaves 16 pixels free
        // below it in a height of 640.
        QCOMPARE(button->geometry().bottom(), 640 - 16 - 1);
        QCOMPARE(button->x(), 12);
        button->click();
        QCOMPARE(open.count(), 1);
    }
};

// Provides main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT classes are defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "main_window_test.moc"
