/*
 * Exercises the games page and its parts (cards, list, error area, artwork and text helpers)
 * through Qt Test, checking what the widgets show and what reaches the app behind them. A widget
 * test first puts disc files, a library document, prepared builds and options into a UiFixture,
 * then calls load() and builds widgets on the LauncherApp it returns; that order matters, because
 * the widgets draw the state loaded at that point. Input goes in as synthetic events, clicks or
 * directly emitted signals, and results are read from label texts, style sheets, the library and
 * the game process. Steps that finish later, such as builds, games, layouts and the removal sheet,
 * are awaited with the QTRY macros, while immediate comparisons also pin down that a change takes
 * effect at once.
 */
#include "ui_fixture.h"

#include "tests/support/environment_scope.h"
#include "tests/support/sample_discs.h"

#include "app/launcher_app.h"
#include "library/game_library.h"
#include "library/game_process.h"
#include "library/steam_shortcuts.h"
#include "runners/prepare_runner.h"
#include "ui/pages/games_page.h"
#include "ui/theme/launcher_theme.h"
#include "ui/theme/system_scheme.h"
#include "ui/widgets/disc_list.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/game_card.h"
#include "ui/widgets/generated_artwork.h"
#include "ui/widgets/progress_panel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

using namespace vrek::launcher;
using vrek::test::UiFixture;
using R = LauncherTheme::Role;

namespace {

// Gives the exact style sheet text a coloured label is expected to carry. The comparison is
// textual, so the blank after the colon and the closing semicolon count.
QString colorStyleOf(R role) { return QStringLiteral("color: %1;").arg(LauncherTheme::instance().colorName(role)); }

// Builds the launcher document from disc entries. With an empty gameFolder the key is left out
// altogether, which is how a test describes a player who has not chosen a folder yet.
QJsonObject libraryOf(const QJsonArray& games, const QString& gameFolder = QString())
{
    QJsonObject document{{QStringLiteral("games"), games}};
    if (!gameFolder.isEmpty())
        document.insert(QStringLiteral("game_folder"), gameFolder);
    return document;
}

// `count` copies of the supported disc in the library, each its own tile.
void writeLibraryOf(UiFixture& fx, int count)
{
    QJsonArray games;
    // The numbered names keep the paths distinct, since cards and library entries are looked up by
    // path. The boot value is the same for all of them, so one writePrepared() call for it covers
    // the whole library.
    for (int i = 0; i < count; ++i)
        games.append(UiFixture::disc(fx.makeFile(QStringLiteral("disc-%1.iso").arg(i)), QStringLiteral("supported"),
                                     UiFixture::boot()));
    fx.writeLauncherJson(libraryOf(games, fx.gameFolder()));
}

// Plays a drag and drop without a real pointer: the enter event comes first, as a real drag would
// send it, then the drop at the same point. sendEvent() returns only after the target has handled
// the event, so the mime data may live on the stack and the caller can check the result at once.
void sendDrop(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

// Answers the removal sheet over window: Remove, or Cancel (which must hold the focus, so
// that Return or a stray key press keeps the disc).
void confirmRemoval(QWidget* window, bool remove)
{
    // The lookup is repeated on each try because the sheet may come up only after the click has
    // been handled. isVisibleTo(window) also holds for a window that was never shown, which
    // gamesPageActions relies on. A failed check returns from this helper alone, so the calling
    // test carries on with the failure recorded.
    QWidget* sheet = nullptr;
    QTRY_VERIFY((sheet = window->findChild<QWidget*>(QStringLiteral("remove_sheet"))) != nullptr &&
                sheet->isVisibleTo(window));
    auto* keep = sheet->findChild<FlatButton*>(QStringLiteral("remove_keep"));
    auto* confirm = sheet->findChild<FlatButton*>(QStringLiteral("remove_confirm"));
    QVERIFY(keep && confirm);
    // The focus is compared only for a window on screen, since some callers never show theirs.
    if (window->isVisible())
        QCOMPARE(window->focusWidget(), keep);
    QCOMPARE(keep->text(), QStringLiteral("Cancel"));
    QVERIFY(sheet->findChild<QLabel*>(QStringLiteral("remove_text"))
                ->text()
                .contains(QStringLiteral("No file is deleted")));
    QTest::mouseClick(remove ? confirm : keep, Qt::LeftButton);
    // Wait until the sheet is really gone, not just answered. Otherwise a later findChild() by the
    // same name could pick up the old sheet instead of a new one.
    QTRY_VERIFY(window->findChild<QWidget*>(QStringLiteral("remove_sheet")) == nullptr);
}

// Opens the card's context menu and chooses its first entry; returns the entry's text, or
// nothing when no menu came up.
QString chooseFirstMenuEntry(GameCard* card)
{
    QString offered;
    // The timer has to be armed before the event is sent: a menu run by exec() blocks inside
    // sendEvent(), and only its nested event loop can then fire this. If no menu opens, the
    // processEvents() call below lets it fire while offered, captured by reference, still exists.
    QTimer::singleShot(0, [&offered] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || menu->actions().isEmpty())
            return;
        offered = menu->actions().first()->text();
        menu->actions().first()->trigger();
        // Triggering an action from code leaves its menu open, so it is closed here. A menu run by
        // exec() would otherwise keep its loop going and the helper would not return.
        menu->close();
    });
    // The local and the global position name the same point of the card, so a menu placed by
    // either one opens over it.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), card->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(card, &event);
    QCoreApplication::processEvents();
    return offered;
}

// The text a label's tool tip reads as, once Qt has rendered it.
QString toolTipShown(QWidget* widget)
{
    // Asks the widget for its tool tip the way Qt does after the pointer has rested on it, instead
    // of reading a property. This covers widgets that make up their tip on demand as well.
    QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), widget->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(widget, &help);
    QTextDocument shown;
    // A tool tip switches to rich text by itself when its text looks like markup. Repeating that
    // choice here means an unescaped tag such as "<i>" is lost from the result, just as the player
    // would lose it, and the comparison fails.
    if (Qt::mightBeRichText(QToolTip::text()))
        shown.setHtml(QToolTip::text());
    else
        shown.setPlainText(QToolTip::text());
    QToolTip::hideText();
    return shown.toPlainText();
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data is not a test itself: it fills the table for the slot of the same name, which then runs
// once per row and reads its columns with QFETCH. The column names there must match the ones added
// here, and the types too.
class TestGamesPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. Some tests compare colours as fixed hex values, so the
    // scheme of the desktop they run on must not decide the outcome.
    void initTestCase() { forceScheme(QStringLiteral("light")); }

    // The units count in steps of 1024: 734003200 / 1048576 is exactly 700, shown with one
    // decimal, and 4700000000 / 1073741824 is 4.377, shown with two as 4.38. The "one GB" row sits
    // on the boundary: 1024 MB already reads as GB.
    void imageSizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("small image") << qint64(1677722) << "1.6 MB";
        QTest::newRow("a CD") << qint64(734003200) << "700.0 MB";
        QTest::newRow("one GB") << qint64(1LL << 30) << "1.00 GB";
        QTest::newRow("a DVD") << qint64(4700000000) << "4.38 GB";
    }

    void imageSizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(imageSizeText(bytes), text);
    }

    // One row per state a card can be in. The setup word selects the branch in cardStates() that
    // creates the state. Colour and button kind travel as int and are cast back or compared as
    // numbers. An empty note means that the note is not checked.
    void cardStates_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("button");  // empty: hidden
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("note");

        QTest::newRow("missing") << "missing"
                                 << "The disc image is no longer at this path." << int(R::Danger) << "Remove"
                                 << int(FlatButton::Secondary) << true << "Never played";
        // The button is hidden here, so the kind and enabled columns are mere fillers that the
        // test does not read. The note shows the image's size, which comes from the entry's
        // 4700000000 bytes, instead of the play time.
        QTest::newRow("cannot prepare") << "other_region"
                                        << "This is the European disc." << int(R::Warning) << "" << 0 << true
                                        << "4.38 GB";
        QTest::newRow("no game folder") << "no_folder"
                                        << "Choose where the game should live, then build it." << int(R::TextMuted)
                                        << "Set up\u2026" << int(FlatButton::Primary) << true << "Never played";
        QTest::newRow("not prepared")
            << "folder"
            << "Not built yet. Building reads your disc and makes the game for this computer; it takes a "
               "minute or two, once."
            << int(R::TextMuted) << "Build the game" << int(FlatButton::Primary) << true << "Never played";
        // This state needs a build whose version differs from the one the "ready" row uses:
        // win-test-6 against win-test-7. The build is still found, so the note keeps its
        // preparation time although the action offers to build again.
        QTest::newRow("older launcher")
            << "older"
            << "Made by an older version of the launcher. Build it again to play with this one." << int(R::Warning)
            << "Build the game" << int(FlatButton::Primary) << true << "Never played \u00b7 Prepared 2026-03-04 05:06";
        QTest::newRow("preparing") << "preparing"
                                   << "Preparing your game\u2026" << int(R::TextMuted) << "" << 0 << false
                                   << "Never played";
        QTest::newRow("ready") << "ready"
                               << "Ready to play." << int(R::Success) << "Play" << int(FlatButton::Primary) << true
                               << "Last played just now \u00b7 1 h 1 min \u00b7 Prepared 2026-03-04 05:06";
        // "0 s" holds because the card is drawn right after the start, before the first full
        // second has passed.
        QTest::newRow("playing") << "playing"
                                 << "Playing\u2026 0 s" << int(R::TextMuted) << "Playing\u2026"
                                 << int(FlatButton::Primary) << false << "";
    }

    // Creates the state named by setup in two stages, files and options before load(), then a
    // running build or game after it, and checks the card against the row. The checks are shared
    // by all rows, so each part of the card is also tested for being absent where it does not
    // belong.
    void cardStates()
    {
        QFETCH(QString, setup);
        QFETCH(QString, status);
        QFETCH(int, color);
        QFETCH(QString, button);
        QFETCH(int, kind);
        QFETCH(bool, enabled);
        QFETCH(QString, note);

        UiFixture fx;
        QString disc = fx.makeFile(QStringLiteral("korvane.iso"));
        QJsonObject entry = UiFixture::disc(disc, QStringLiteral("supported"), UiFixture::boot());
        QString folder = fx.gameFolder();
        if (setup == QLatin1String("missing")) {
            // A path at which no file is ever made. The entry is built anew for it, and the later
            // expectation for the summary follows because it takes the file name from disc.
            disc = fx.root() + QStringLiteral("/gone.iso");
            entry = UiFixture::disc(disc);
        } else if (setup == QLatin1String("other_region")) {
            entry = UiFixture::disc(disc, QStringLiteral("other_region"), QString(),
                                    QStringLiteral("This is the European disc."));
            // The size is written into the entry, so no file of that length is needed. It is a
            // floating-point literal because JSON numbers are doubles and 4700000000 does not fit
            // a 32-bit int.
            entry.insert(QStringLiteral("size"), 4700000000.0);
        } else if (setup == QLatin1String("no_folder")) {
            // An empty folder makes libraryOf() leave out the game_folder key.
            folder.clear();
        } else if (setup == QLatin1String("older")) {
            fx.writePrepared(UiFixture::boot(), QStringLiteral("win-test-6"), fx.makeIdleGame());
        } else if (setup == QLatin1String("ready") || setup == QLatin1String("playing")) {
            fx.writePrepared(UiFixture::boot(), QStringLiteral("win-test-7"), fx.makeIdleGame());
            entry.insert(QStringLiteral("playtime_seconds"), 3660);
            // With the current time as last_played the note reads "just now", and 3660 seconds of
            // play time read as "1 h 1 min".
            entry.insert(QStringLiteral("last_played"), QDateTime::currentDateTime().toString(Qt::ISODate));
        } else if (setup == QLatin1String("preparing")) {
            // The fake build stays unfinished until it is cancelled, so the card can be inspected
            // in the middle of a build for as long as the checks take.
            fx.options.prepare.fakePrepare = QStringLiteral("hang");
        }
        fx.writeLauncherJson(libraryOf({entry}, folder));
        LauncherApp& app = fx.load();
        if (setup == QLatin1String("preparing")) {
            // The build, like the game below, is started before the card exists. The card
            // therefore has to take the running state from the app when it is constructed and
            // cannot depend on having seen a signal.
            QString message;
            QVERIFY2(app.prepare(disc, QString(), &message), qPrintable(message));
        }
        if (setup == QLatin1String("playing")) {
            QString message;
            QVERIFY2(app.play(disc, &message), qPrintable(message));
        }

        GameCard card(app, disc);
        QCOMPARE(card.status()->text(), status);
        QCOMPARE(card.status()->styleSheet(), colorStyleOf(R(color)));
        QCOMPARE(card.action()->isVisibleTo(&card), !button.isEmpty() && setup != QLatin1String("preparing"));
        // A build shows its progress and Stop in place of the action; a running game has Stop.
        QCOMPARE(card.stopButton()->isVisibleTo(&card),
                 setup == QLatin1String("preparing") || setup == QLatin1String("playing"));
        QCOMPARE(card.progress()->isVisibleTo(&card), setup == QLatin1String("preparing"));
        QCOMPARE(card.verdictBadge()->isVisibleTo(&card), setup == QLatin1String("other_region"));
        if (setup == QLatin1String("other_region"))
            QCOMPARE(card.verdictBadge()->text(), QStringLiteral("Other edition"));
        // Compared in every row, including those where the badge is hidden. The literal colours
        // belong to the light scheme forced in initTestCase().
        QCOMPARE(card.verdictBadge()->styleSheet(),
                 QStringLiteral("color: #926019; background: #fbf1dc; border-radius: 9px; padding: 1px 8px;"));
        if (!button.isEmpty() && setup != QLatin1String("preparing")) {
            QCOMPARE(card.action()->text(), button);
            QCOMPARE(card.action()->accessibleName(), button);
            QCOMPARE(card.action()->kindValue(), kind);
            QCOMPARE(card.action()->isEnabled(), enabled);
        }
        if (!note.isEmpty())
            QCOMPARE(card.note()->text(), note);
        QCOMPARE(card.summary()->text(),
                 QStringLiteral("NTSC-U (North American) \u00b7 KRVN-00001 \u00b7 %1").arg(QFileInfo(disc).fileName()));
        // Ends what the row started while the fixture's files are still there. The wait matters
        // because stop() is a request and the process may take a moment to end.
        if (app.process().isRunning()) {
            app.process().stop();
            QTRY_VERIFY(!app.process().isRunning());
        }
        if (app.isPreparing())
            app.runner().cancel();
    }

    // Follows a card in selectable mode through start, stop, restart and stop of its disc's build,
    // then checks a second card whose disc had no part in it. In this mode the status tells the
    // player which button below the card to press, so it must change with the text of that button.
    void selectableCardFollowsTheBuild()
    {
        UiFixture fx;
        const QString disc = fx.makeFile(QStringLiteral("korvane.iso"));
        const QString otherDisc = fx.makeFile(QStringLiteral("other.iso"));
        fx.writeLauncherJson(libraryOf({UiFixture::disc(disc, QStringLiteral("supported"), UiFixture::boot()),
                                        UiFixture::disc(otherDisc, QStringLiteral("supported"), UiFixture::boot())},
                                       fx.gameFolder()));
        fx.options.prepare.fakePrepare = QStringLiteral("hang");
        LauncherApp& app = fx.load();
        GameCard card(app, disc);
        card.setSelectable(true);
        const QString choose = QStringLiteral("Your disc, recognised by what is on it. Press Build the game below.");
        QCOMPARE(card.status()->text(), choose);
        QString message;
        QVERIFY2(app.prepare(disc, QString(), &message), qPrintable(message));
        // After a start the card is refreshed by hand and compared at once. After the cancel
        // further down there is no such call: the card has to follow the end of the build by
        // itself, hence the QTRY.
        card.refresh();
        QCOMPARE(card.status()->text(), QStringLiteral("Preparing your game\u2026"));
        // A stopped or failed build leaves "Try again" beside the card, not Build.
        const QString again = QStringLiteral(
            "Your disc, recognised by what is on it. The last build did not finish: press Try again below.");
        app.runner().cancel();
        QTRY_COMPARE(card.status()->text(), again);
        // A new start has to replace the note about the last failure. Cancelling once more then
        // shows that the note comes back after a second stop too, not just after the first.
        QVERIFY2(app.prepare(disc, QString(), &message), qPrintable(message));
        card.refresh();
        QCOMPARE(card.status()->text(), QStringLiteral("Preparing your game\u2026"));
        app.runner().cancel();
        QTRY_COMPARE(card.status()->text(), again);
        // Another disc's failure is not this card's, nor is its build.
        GameCard other(app, otherDisc);
        other.setSelectable(true);
        QCOMPARE(other.status()->text(), choose);
        QVERIFY2(app.prepare(disc, QString(), &message), qPrintable(message));
        other.refresh();
        // While another disc is being built, this card gives neither the build's own status nor an
        // invitation to start, since one build runs at a time.
        QCOMPARE(other.status()->text(),
                 QStringLiteral("Another disc is being built; you can build this one once it is ready."));
        app.runner().cancel();
    }

    // A build that fails on its own, not stopped, says the same.
    void selectableCardAfterAFailedBuild()
    {
        UiFixture fx;
        const QString disc = fx.makeFile(QStringLiteral("korvane.iso"));
        fx.writeLauncherJson(
            libraryOf({UiFixture::disc(disc, QStringLiteral("supported"), UiFixture::boot())}, fx.gameFolder()));
        // Unlike the "hang" setting, this one makes the build end in a failure without a call to
        // cancel().
        fx.options.prepare.fakePrepare = QStringLiteral("fail:0.05:0.1");
        LauncherApp& app = fx.load();
        GameCard card(app, disc);
        card.setSelectable(true);
        QString message;
        QVERIFY2(app.prepare(disc, QString(), &message), qPrintable(message));
        // Wait for the build itself first, with 10 seconds in place of the usual 5. Only then is
        // the card given time to follow, so a slow build is not mistaken for a card that missed
        // the news.
        QTRY_VERIFY_WITH_TIMEOUT(!app.isPreparing(), 10000);
        QTRY_VERIFY(card.status()->text().contains(QStringLiteral("press Try again below")));
        QVERIFY(!card.status()->text().contains(QStringLiteral("Press Build the game below")));
    }

    // A disc image deleted behind the launcher's back: the card says so once the player
    // looks again, the page shown anew or the window back in front.
    void vanishedDiscIsNoticed()
    {
        UiFixture fx;
        const QString disc = fx.makeFile(QStringLiteral("korvane.iso"));
        fx.writeLauncherJson(
            libraryOf({UiFixture::disc(disc, QStringLiteral("supported"), UiFixture::boot())}, fx.gameFolder()));
        GamesPage page(fx.load());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        GameCard* card = page.discs()->cardList().first();
        const QString notBuilt = card->status()->text();
        const QString missing = QStringLiteral("The disc image is no longer at this path.");

        QVERIFY(QFile::remove(disc));
        // The deletion alone changes nothing on the card: it shows the state it last read and does
        // not watch the file.
        QCOMPARE(card->status()->text(), notBuilt);
        // Showing the page again makes the card look at the disc. The text is compared without
        // waiting, so the refresh has to happen within show().
        page.hide();
        page.show();
        QCOMPARE(card->status()->text(), missing);
        QCOMPARE(card->action()->text(), QStringLiteral("Remove"));

        fx.makeFile(QStringLiteral("korvane.iso"));
        // The event is sent by hand because whether a window really gets activated depends on the
        // platform the test runs on. The file is back by now, so this also checks that a missing
        // disc can become an ordinary one again.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&page, &activate);
        QCOMPARE(card->status()->text(), notBuilt);
    }

    // The four combinations of an empty or filled library with and without an error, since both
    // decide which parts of the page are shown.
    void oneAddButton_data()
    {
        QTest::addColumn<bool>("withDisc");
        QTest::addColumn<bool>("withError");
        QTest::newRow("empty library") << false << false;
        QTest::newRow("empty library, an error") << false << true;
        QTest::newRow("one disc") << true << false;
        QTest::newRow("one disc, an error") << true << true;
    }

    // Whatever the page shows, the player must find one "Add a game…" button, neither two nor
    // none. The test counts buttons by text over the whole page, so it does not matter which part
    // supplies the visible one.
    void oneAddButton()
    {
        QFETCH(bool, withDisc);
        QFETCH(bool, withError);
        UiFixture fx;
        QJsonArray games;
        if (withDisc)
            games.append(UiFixture::disc(fx.makeFile(QStringLiteral("korvane.iso"))));
        fx.writeLauncherJson(libraryOf(games));
        GamesPage page(fx.load());
        if (withError)
            page.discs()->showError(QStringLiteral("That file is not a disc image."));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        int shown = 0;
        // isVisible() is true only when the whole chain of parents is on screen, which is why the
        // page has to be exposed before the count.
        for (FlatButton* button : page.findChildren<FlatButton*>()) {
            if (button->text() == QStringLiteral("Add a game\u2026") && button->isVisible())
                ++shown;
        }
        QCOMPARE(shown, 1);
    }

    // In selectable mode the whole card acts as a button. The test sends the same kinds of input
    // to a supported disc and to one of another region and compares how many selections each
    // reports.
    void selectableCardPicksOnlySupportedDiscs()
    {
        UiFixture fx;
        const QString good = fx.makeFile(QStringLiteral("good.iso"));
        const QString foreign = fx.makeFile(QStringLiteral("foreign.iso"));
        fx.writeLauncherJson(libraryOf({UiFixture::disc(good, QStringLiteral("supported"), UiFixture::boot()),
                                        UiFixture::disc(foreign, QStringLiteral("other_region"))}));
        LauncherApp& app = fx.load();
        GameCard usable(app, good);
        GameCard unusable(app, foreign);
        for (GameCard* card : {&usable, &unusable})
            card->setSelectable(true);
        QCOMPARE(usable.status()->text(),
                 QStringLiteral("Your disc, recognised by what is on it. Press Build the game below."));
        QVERIFY(!usable.action()->isVisibleTo(&usable));
        // The pointer is part of the promise: a hand over a card that can be chosen, the plain
        // arrow over one that cannot.
        QCOMPARE(usable.cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(unusable.cursor().shape(), Qt::ArrowCursor);

        QSignalSpy picked(&usable, &GameCard::selectRequested);
        QSignalSpy ignored(&unusable, &GameCard::selectRequested);
        // A click, Space and Return must each report one selection, which makes the 3 expected
        // below. The other card gets a click and Enter and must report none.
        QTest::mouseClick(&usable, Qt::LeftButton);
        QTest::keyClick(&usable, Qt::Key_Space);
        QTest::keyClick(&usable, Qt::Key_Return);
        QTest::mouseClick(&unusable, Qt::LeftButton);
        QTest::keyClick(&unusable, Qt::Key_Enter);
        QCOMPARE(picked.count(), 3);
        QCOMPARE(ignored.count(), 0);

        // Back in normal mode the card shows its own action again, and a key press on it no longer
        // selects: the count stays at 3.
        usable.setSelectable(false);
        QVERIFY(usable.action()->isVisibleTo(&usable));
        QTest::keyClick(&usable, Qt::Key_Space);
        QCOMPARE(picked.count(), 3);
    }

    // Supported discs move to the front and the others keep their order: foreign, modified, good
    // in the file become good, foreign, modified on the list. The library then loses its entries
    // one by one, and the list has to follow.
    void supportedDiscsComeFirst()
    {
        UiFixture fx;
        const QString foreign = fx.makeFile(QStringLiteral("foreign.iso"));
        const QString modified = fx.makeFile(QStringLiteral("modified.iso"));
        const QString good = fx.makeFile(QStringLiteral("good.iso"));
        fx.writeLauncherJson(libraryOf({UiFixture::disc(foreign, QStringLiteral("other_region")),
                                        UiFixture::disc(modified, QStringLiteral("modified")), UiFixture::disc(good)}));
        LauncherApp& app = fx.load();
        DiscList list(app);
        QCOMPARE(list.cardList().size(), 3);
        QCOMPARE(list.cardList().at(0)->path(), good);
        // Object names are numbered by position on the list, not by position in the file.
        QCOMPARE(list.cardList().at(0)->objectName(), QStringLiteral("card_0"));
        QCOMPARE(list.cardList().at(1)->path(), foreign);
        QCOMPARE(list.cardList().at(2)->path(), modified);
        // The list is never shown in this test, so isVisible() would be false for everything.
        // isHidden() tells whether the widget itself was hidden.
        QVERIFY(list.empty()->isHidden());

        app.library().remove(good);
        app.library().remove(foreign);
        app.library().remove(modified);
        QVERIFY(list.cardList().isEmpty());
        QVERIFY(!list.empty()->isHidden());
        QVERIFY(list.cardsContainer()->isHidden());
    }

    void longFileNameDoesNotWidenThePage()
    {
        UiFixture fx;
        // No blank or hyphen anywhere to break the line at.
        const QString name = QStringLiteral("korvane").repeated(30) + QStringLiteral(".iso");
        const QString disc = fx.makeFile(name);
        fx.writeLauncherJson(libraryOf({UiFixture::disc(disc, QStringLiteral("supported"), UiFixture::boot())}));
        GamesPage page(fx.load());
        page.resize(900, 720);
        page.show();
        // Let the pending layout work run, so that the geometry and scroll bar read below belong
        // to the final arrangement.
        QCoreApplication::processEvents();
        auto* scroll = page.findChild<QScrollArea*>();
        QVERIFY(scroll);
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        GameCard* card = page.discs()->cardList().at(0);
        QVERIFY(card->geometry().right() < 900);
        // The whole name stays the label's text and is its tool tip; only its painting is shortened.
        auto* fileName = qobject_cast<ElidedLabel*>(card->fileName());
        // The cast gives null if the label is of another class, and the check then fails before
        // the pointer is used.
        QVERIFY(fileName && fileName->isElided());
        QCOMPARE(fileName->text(), name);
        QCOMPARE(toolTipShown(fileName), fileName->text());
        // The edition above it has the tile's width to itself.
        QVERIFY(!qobject_cast<ElidedLabel*>(card->summary())->isElided());

        // The same name in a dropped file's error.
        page.discs()->showError(QStringLiteral("\"%1\" cannot be read as a disc image. Choose another one.").arg(name));
        QCoreApplication::processEvents();
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    }

    // A lone card keeps its own height; the page's spare room stays below the list.
    void aLoneCardIsNotStretched()
    {
        UiFixture fx;
        const QString disc = fx.makeFile(QStringLiteral("korvane.iso"));
        fx.writeLauncherJson(libraryOf({UiFixture::disc(disc, QStringLiteral("supported"), UiFixture::boot())}));
        GamesPage page(fx.load());
        page.resize(900, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        GameCard* card = page.discs()->cardList().at(0);
        // The expected height is the larger of the card's minimum and what its content needs at
        // its present width. It is worked out from the width after layout, because wrapped text
        // needs more lines on a narrower tile. heightForWidth() gives -1 when height does not
        // depend on width, and then the minimum wins.
        const int needed = qMax(card->minimumHeight(), card->heightForWidth(card->width()));
        QCOMPARE(card->height(), needed);
    }

    // The library is a grid: as many tiles per row as the page's width allows, rows aligned,
    // the gaps between tiles even, each tile with its action in sight, in reading order.
    void tilesFillTheWidth_data()
    {
        // The width is that of the page, not of the window in the row's name: each named window is
        // 220 wider, as in 1024 - 804, 1560 - 1340 and 1920 - 1700.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("scrolls");  // sideways: the page is narrower than one tile
        QTest::addColumn<int>("shownAt");   // the width it had before, when shown
        QTest::newRow("1024 window") << 804 << 2 << false << 804;
        QTest::newRow("1560 window") << 1340 << 3 << false << 1340;
        QTest::newRow("1920 window") << 1700 << 4 << false << 1700;
        QTest::newRow("narrow") << 420 << 1 << false << 420;
        QTest::newRow("narrower than a tile") << 300 << 1 << true << 300;
        // Shown at 1700 with four columns, then shrunk. A grid whose present tiles determined its
        // least width could not get narrower again, and these two rows would catch that.
        QTest::newRow("1920 made 1024") << 804 << 2 << false << 1700;
        QTest::newRow("1920 made narrower than a tile") << 300 << 1 << true << 1700;
    }

    void tilesFillTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(bool, scrolls);
        QFETCH(int, shownAt);
        UiFixture fx;
        // Five tiles leave the last row incomplete for 2, 3 and 4 columns, and they guarantee that
        // cards[columns], the first tile of the second row, exists for every row of the table.
        writeLibraryOf(fx, 5);
        GamesPage page(fx.load());
        page.resize(shownAt, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Made narrower, the rows must give up the columns they had.
        if (shownAt != width) {
            // Wait for the wide arrangement before shrinking. Without this the page might be
            // resized before it ever had four columns, and the case would test nothing more than
            // the plain rows do.
            QTRY_COMPARE(page.discs()->columnCount(), 4);
            page.resize(width, 900);
        }
        const QList<GameCard*>& cards = page.discs()->cardList();
        QCOMPARE(cards.size(), 5);
        // The tiles show their buttons once they are connected, and the grid follows them.
        const auto settled = [&] {
            // The column count may be right before the tiles have been moved, so the widths and
            // the place of the second row's first tile are checked as well. Measuring earlier
            // would compare positions from two different layouts.
            for (const GameCard* card : cards) {
                if (card->width() < card->minimumSizeHint().width())
                    return false;
            }
            return page.discs()->columnCount() == columns && cards[columns]->geometry().left() == 0;
        };
        QTRY_VERIFY(settled());
        // QRect::right() is left + width - 1, so this gap is one larger than the blank pixels
        // between the tiles. The comparison in the loop measures the same way, which cancels the
        // difference; its tolerance of one pixel allows for widths that do not divide evenly.
        const int gap = columns > 1 ? cards[1]->geometry().left() - cards[0]->geometry().right() : 0;
        for (int i = 0; i < cards.size(); ++i) {
            const QRect tile = cards[i]->geometry();
            const QString where = QString::number(i);
            // Each tile is held against the first tile of its row for the top and against the
            // first row's tile of its column for the left edge. With 3 columns, tile 4 is compared
            // with tile (4 / 3) * 3 = 3 and with tile 4 % 3 = 1.
            QCOMPARE(tile.top(), cards[(i / columns) * columns]->geometry().top());
            QCOMPARE(tile.left(), cards[i % columns]->geometry().left());
            if (i % columns > 0)
                QVERIFY2(qAbs(tile.left() - cards[i - 1]->geometry().right() - gap) <= 1, qPrintable(where));
            QVERIFY(cards[i]->action()->isVisible());
            // The button's geometry is relative to its parent, which need not be the card, so it
            // is shifted into the card's coordinates before asking whether it lies fully inside.
            QVERIFY(cards[i]->rect().contains(cards[i]->action()->geometry().translated(
                cards[i]->action()->parentWidget()->mapTo(cards[i], QPoint()))));
        }
        QVERIFY(gap > 0 || columns == 1);
        // A full row reaches across the list; the page scrolls sideways only when one tile
        // does not fit.
        QVERIFY(qAbs(cards[columns - 1]->geometry().right() - page.discs()->cardsContainer()->width() + 1) <= 1);
        const auto* scroll = page.findChild<QScrollArea*>();
        // Compares the least width the content asks for with the width on offer, which decides
        // whether sideways scrolling is needed, instead of asking for a visible scroll bar.
        QCOMPARE(scroll->widget()->minimumSizeHint().width() > scroll->viewport()->width(), scrolls);
        QCOMPARE(cards[0]->objectName(), QStringLiteral("card_0"));
    }

    // Tiles of a row keep their actions level, whether or not a tile offers Add to Steam.
    void actionsStandLevelInARow()
    {
        UiFixture fx;
        // The build makes the first disc ready, so its tile shows Play and the Steam button. The
        // second disc's image is never created, so its tile offers Remove and no Steam button: two
        // tiles with different content in one row.
        fx.writePrepared(UiFixture::boot(), QStringLiteral("win-test-7"), fx.makeIdleGame());
        const QString ready = fx.makeFile(QStringLiteral("ready.iso"));
        const QString gone = QDir(fx.gameFolder()).filePath(QStringLiteral("moved-away.iso"));
        fx.writeLauncherJson(libraryOf({UiFixture::disc(ready, QStringLiteral("supported"), UiFixture::boot()),
                                        UiFixture::disc(gone, QStringLiteral("supported"), UiFixture::boot())},
                                       fx.gameFolder()));
        GamesPage page(fx.load());
        page.resize(804, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QList<GameCard*>& cards = page.discs()->cardList();
        QTRY_COMPARE(page.discs()->columnCount(), 2);
        QCOMPARE(cards[0]->action()->text(), QStringLiteral("Play"));
        QCOMPARE(cards[1]->action()->text(), QStringLiteral("Remove"));
        QVERIFY(cards[0]->steamAction()->isVisible() && !cards[1]->steamAction()->isVisible());
        // The buttons live in different cards, so their positions are comparable only after
        // mapping both to the page.
        const auto top = [&page](QWidget* widget) { return widget->mapTo(&page, QPoint(0, 0)).y(); };
        QTRY_COMPARE(top(cards[1]), top(cards[0]));
        QTRY_COMPARE(top(cards[1]->action()), top(cards[0]->action()));
    }

    // The arrows move as the grid stands: between tiles, and inside a tile between its
    // buttons; at the grid's edge the focus stays. Two columns of five ready tiles.
    void arrowsFollowTheGrid_data()
    {
        // Each row names where the focus starts, the key and where it must end up. The key is
        // stored as int and cast back when it is sent.
        QTest::addColumn<QString>("from");  // "tile N", "play N", "remove N" or "steam N"
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("tile right") << "tile 0" << int(Qt::Key_Right) << "tile 1";
        QTest::newRow("tile left") << "tile 1" << int(Qt::Key_Left) << "tile 0";
        // With two columns, Down adds 2 to the index and Up takes 2 away: tile 1 goes to 3, tile 2
        // to 0.
        QTest::newRow("tile down a row") << "tile 1" << int(Qt::Key_Down) << "tile 3";
        QTest::newRow("tile up a row") << "tile 2" << int(Qt::Key_Up) << "tile 0";
        // Straight below tile 3 would be tile 5, which does not exist. The focus goes to the last
        // tile instead of staying, although that one is in the other column.
        QTest::newRow("last row is not full") << "tile 3" << int(Qt::Key_Down) << "tile 4";
        QTest::newRow("left edge") << "tile 0" << int(Qt::Key_Left) << "tile 0";
        QTest::newRow("top edge") << "tile 1" << int(Qt::Key_Up) << "tile 1";
        QTest::newRow("bottom edge") << "tile 4" << int(Qt::Key_Down) << "tile 4";
        // Within a tile Remove stands left of the action and Add to Steam below them, and the
        // arrows follow that picture.
        QTest::newRow("Play left to Remove") << "play 0" << int(Qt::Key_Left) << "remove 0";
        QTest::newRow("Remove right to Play") << "remove 0" << int(Qt::Key_Right) << "play 0";
        QTest::newRow("Play down to Add to Steam") << "play 0" << int(Qt::Key_Down) << "steam 0";
        // An arrow that leaves a tile lands on the neighbouring tile itself, not on one of its
        // buttons. This also holds for the next two rows.
        QTest::newRow("Play right to the next tile") << "play 0" << int(Qt::Key_Right) << "tile 1";
        QTest::newRow("Remove left to the tile before") << "remove 1" << int(Qt::Key_Left) << "tile 0";
        QTest::newRow("Add to Steam down a row") << "steam 0" << int(Qt::Key_Down) << "tile 2";
    }

    // Puts the focus on the widget named by from, sends a single key press and waits for the focus
    // to reach the one named by to. For the edge rows both are the same, so the press must leave
    // the focus where it was.
    void arrowsFollowTheGrid()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        UiFixture fx;
        // All five discs share this boot value, so the one prepared build makes every tile ready,
        // with all three buttons available to the rows of the table.
        fx.writePrepared(UiFixture::boot(), QStringLiteral("win-test-7"), fx.makeIdleGame());
        writeLibraryOf(fx, 5);
        GamesPage page(fx.load());
        // Less high than the grid: the second row is out of sight, and still reached.
        page.resize(804, 420);
        page.show();
        // Keyboard focus exists only in the active window. Without this
        // QApplication::focusWidget() could stay null and no row would pass.
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        const QList<GameCard*>& cards = page.discs()->cardList();
        QTRY_COMPARE(page.discs()->columnCount(), 2);
        // Tile 2 is the first of the second row. Once it stands at the left edge the tiles have
        // really been placed, which the column count alone does not tell.
        QTRY_COMPARE(cards[2]->geometry().left(), 0);
        // Turns a name such as "play 0" into a widget: the number after the blank picks the card,
        // the word before it the part. A word other than play, remove or steam, here "tile", gives
        // the card itself. The cast gives the branches of the conditional a common pointer type.
        const auto widget = [&cards](const QString& name) -> QWidget* {
            GameCard* card = cards.at(name.section(QLatin1Char(' '), 1).toInt());
            const QString part = name.section(QLatin1Char(' '), 0, 0);
            return part == QLatin1String("play")     ? card->action()
                   : part == QLatin1String("remove") ? card->removeButton()
                   : part == QLatin1String("steam")  ? static_cast<QWidget*>(card->steamAction())
                                                     : card;
        };
        QCOMPARE(cards.first()->action()->text(), QStringLiteral("Play"));
        auto* scroll = page.findChild<QScrollArea*>();
        widget(from)->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), widget(from));
        // Read only after the focus has settled, because setting the focus may itself scroll the
        // page. From here on nothing but the key press can change the value.
        const int scrolled = scroll->verticalScrollBar()->value();
        QTest::keyClick(widget(from), Qt::Key(key));
        QTRY_COMPARE(QApplication::focusWidget(), widget(to));
        // An arrow the grid takes does not scroll the page too.
        QCOMPARE(scroll->verticalScrollBar()->value(), scrolled);
    }

    // Tab goes down the page: each card, its buttons as they stand, then "Add a game…"
    // below the cards.
    void tabFollowsThePage()
    {
        UiFixture fx;
        const QString first = fx.makeFile(QStringLiteral("a.iso"));
        const QString second = fx.makeFile(QStringLiteral("b.iso"));
        fx.writeLauncherJson(libraryOf({UiFixture::disc(first, QStringLiteral("supported"), UiFixture::boot()),
                                        UiFixture::disc(second, QStringLiteral("supported"), UiFixture::boot())}));
        GamesPage page(fx.load());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QList<GameCard*>& cards = page.discs()->cardList();
        QCOMPARE(cards.size(), 2);
        // Walks Qt's focus chain to the next visible widget that accepts Tab, as a press of Tab
        // would, but without needing an active window. The chain is a ring: if nothing else
        // qualifies the walk ends at from itself, so a check fails instead of looping forever.
        auto nextStop = [](QWidget* from) {
            QWidget* next = from->nextInFocusChain();
            while (next != from && !(next->focusPolicy() & Qt::TabFocus && next->isVisible()))
                next = next->nextInFocusChain();
            return next;
        };
        // A tile reads its first line (Remove, then the action), then Add to Steam below it.
        QCOMPARE(nextStop(cards[0]), cards[0]->removeButton());
        QCOMPARE(nextStop(cards[0]->removeButton()), cards[0]->action());
        QCOMPARE(nextStop(cards[0]->action()), cards[0]->steamAction());
        QCOMPARE(nextStop(cards[0]->steamAction()), cards[1]);
        QCOMPARE(nextStop(cards[1]), cards[1]->removeButton());
        QCOMPARE(nextStop(cards[1]->removeButton()), cards[1]->action());
        QCOMPARE(nextStop(cards[1]->action()), cards[1]->steamAction());
        // The next stop is known only as a widget, so it is cast and checked before its text is
        // read.
        auto* add = qobject_cast<FlatButton*>(nextStop(cards[1]->steamAction()));
        QVERIFY(add);
        QCOMPARE(add->text(), QStringLiteral("Add a game\u2026"));
    }

    // A file name may contain characters that look like markup. The test uses such a name in the
    // three places it can appear, the card's label, its tool tip and an error, and expects the
    // characters themselves each time.
    void markupInNamesIsShownAsWritten()
    {
        UiFixture fx;
        const QString disc = fx.makeFile(QStringLiteral("<i>older.iso"));
        fx.writeLauncherJson(libraryOf({UiFixture::disc(disc, QStringLiteral("supported"), UiFixture::boot())}));
        DiscList list(fx.load());
        GameCard* card = list.cardList().at(0);
        QCOMPARE(card->fileName()->text(), QStringLiteral("<i>older.iso"));
        QVERIFY(vrek::test::showsLiterally(card->fileName()));
        card->resize(150, 164);
        // The tip is compared as rendered, so it equals the name only if the markup characters
        // were escaped for it. Put in raw, "<i>" would be taken for a tag and be missing here.
        QCOMPARE(toolTipShown(card->fileName()), card->fileName()->text());
        // The message is split for display, so each half gets some markup: the title is everything
        // up to "is no disc", the text is the rest. The stop inside "older.iso" does not split it,
        // as no blank follows.
        list.showError(QStringLiteral("\"<i>older.iso\" is no disc. Try <b>another</b>."));
        // On one line, so that the label's width is its text's.
        for (QLabel* label : {list.empty()->title(), list.empty()->text()}) {
            label->setWordWrap(false);
            QVERIFY2(vrek::test::showsLiterally(label), qPrintable(label->text()));
        }
    }

    // Remove is on the card itself, asks first, and is refused while that game runs or builds.
    void removeIsAskedAndRefusedWhileInUse()
    {
        UiFixture fx;
        const QString ready = fx.writeReadyDisc();
        // Needed only for the build started further down: it has to be still running when Remove
        // is clicked.
        fx.options.prepare.fakePrepare = QStringLiteral("hang");
        LauncherApp& app = fx.load();
        DiscList list(app);
        list.resize(900, 800);
        list.show();
        QTRY_VERIFY(list.cardList().at(0)->removeButton()->isVisible());

        // Cancel comes first, to show that the click alone and a refused question both leave the
        // entry in the library.
        QTest::mouseClick(list.cardList().at(0)->removeButton(), Qt::LeftButton);
        confirmRemoval(&list, false);
        QCOMPARE(app.library().entries().size(), 1);

        QString message;
        QVERIFY2(app.play(ready, &message), qPrintable(message));
        // The card is taken from the list anew for every click. Changes to the library make the
        // list build its cards again, so a pointer kept from before the start of the game could be
        // stale.
        QTest::mouseClick(list.cardList().at(0)->removeButton(), Qt::LeftButton);
        QTRY_COMPARE(list.empty()->text()->text(),
                     QStringLiteral("This game is running; you can remove it once it has ended."));
        // The refusal comes in place of the question, so no sheet may have opened.
        QVERIFY(list.findChild<QWidget*>(QStringLiteral("remove_sheet")) == nullptr);
        app.stopGame();
        // The game has to be over before the build starts, so that the next refusal can have one
        // cause only.
        QTRY_VERIFY(!app.process().isRunning());

        QVERIFY2(app.prepare(ready, QString(), &message), qPrintable(message));
        QTest::mouseClick(list.cardList().at(0)->removeButton(), Qt::LeftButton);
        QTRY_COMPARE(list.empty()->text()->text(),
                     QStringLiteral("This disc is being prepared; you can remove it once the build has ended."));
        // No wait follows here: once the build is cancelled the very next click has to bring up
        // the question again.
        app.cancelPreparation();

        QTest::mouseClick(list.cardList().at(0)->removeButton(), Qt::LeftButton);
        confirmRemoval(&list, true);
        QTRY_VERIFY(app.library().entries().isEmpty());
    }

    // Stop on the card of a running game: the request, then the kill after the wait for a game
    // that does not listen; the time played ends at the request.
    void stopARunningGameFromTheCard()
    {
        UiFixture fx;
        const QString disc = fx.writeReadyDisc();
        fx.makeStubbornGame();
        LauncherApp& app = fx.load();
        DiscList list(app);
        list.resize(900, 800);
        list.show();
        QVERIFY(!list.cardList().at(0)->stopButton()->isVisible());
        QString message;
        QVERIFY2(app.play(disc, &message), qPrintable(message));
        GameCard* card = list.cardList().at(0);  // made anew: playing changed the library
        QTRY_VERIFY(card->stopButton()->isVisible());
        QCOMPARE(card->stopButton()->accessibleName(), QStringLiteral("Stop the game"));
        // Lets one full second of play pass: 1.1 s count as 1. The stubborn game then runs on
        // until it is killed, so time counted up to its real end would give more than the 1
        // expected below.
        QTest::qWait(1100);
        // The spy is set up before the click so that it cannot miss the end, and the wait for it
        // is 10 seconds because the kill comes only after the launcher has given the game time to
        // react.
        QSignalSpy ended(&app.process(), &GameProcess::finished);
        QTest::mouseClick(card->stopButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
        QCOMPARE(ended.first().at(1).toLongLong(), 1);  // not the seconds of the wait
        QCOMPARE(app.library().find(disc)->playtimeSeconds, 1);
        // Storing the play time changes the library again, so the card is fetched once more
        // instead of using the earlier pointer.
        card = list.cardList().at(0);
        QTRY_VERIFY(card->isVisible());
        QVERIFY(!card->stopButton()->isVisible());
        QCOMPARE(card->action()->text(), QStringLiteral("Play"));
    }

    // Removes the second of two discs through the context menu and checks that the first is the
    // one that stays. The menu goes through the same question as the Remove button.
    void contextMenuRemovesTheDisc()
    {
        UiFixture fx;
        const QString first = fx.makeFile(QStringLiteral("first.iso"));
        const QString second = fx.makeFile(QStringLiteral("second.iso"));
        fx.writeLauncherJson(libraryOf({UiFixture::disc(first), UiFixture::disc(second)}));
        LauncherApp& app = fx.load();
        DiscList list(app);
        list.resize(900, 800);
        list.show();
        QCOMPARE(chooseFirstMenuEntry(list.cardList().at(1)), QStringLiteral("Remove from the list"));
        confirmRemoval(&list, true);
        QTRY_COMPARE(app.library().entries().size(), 1);
        QCOMPARE(app.library().entries().first().path, first);
        QCOMPARE(list.cardList().size(), 1);

        // A card that nothing removes (as on the setup page) offers no menu at all.
        GameCard alone(app, first);
        alone.setSelectable(true);
        alone.show();
        // An empty result means that no menu was open when the helper's timer fired.
        QCOMPARE(chooseFirstMenuEntry(&alone), QString());
        QCOMPARE(app.library().entries().size(), 1);
    }

    // A message is cut at its first stop followed by a blank: the part before becomes the title,
    // without the stop, and the rest the text. Without such a place, or with nothing in front of
    // it, the whole message becomes the text under a general title. "A. B" is the shortest message
    // that still splits; a stop at the very end does not count, as no blank follows.
    void errorMessageSplit_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("two sentences") << "This is not a Korvane Sample disc image. Choose another one."
                                       << "This is not a Korvane Sample disc image"
                                       << "Choose another one.";
        QTest::newRow("one sentence") << "The game is already running."
                                      << "That did not work"
                                      << "The game is already running.";
        QTest::newRow("leading stop") << ". Odd message"
                                      << "That did not work"
                                      << ". Odd message";
        QTest::newRow("stop at one") << "A. B"
                                     << "A"
                                     << "B";
    }

    void errorMessageSplit()
    {
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, text);
        const ErrorTexts texts = splitErrorMessage(message);
        QCOMPARE(texts.title, title);
        QCOMPARE(texts.text, text);
    }

    void errorShowsBelowCardsAndKeepsTexts()
    {
        UiFixture fx;
        const QString good = fx.makeFile(QStringLiteral("good.iso"));
        fx.writeLauncherJson(libraryOf({UiFixture::disc(good)}));
        LauncherApp& app = fx.load();
        DiscList list(app);
        list.showError(QStringLiteral("First part. Second part."));
        EmptyState* empty = list.empty();
        QVERIFY(!empty->isHidden());
        QCOMPARE(empty->toneValue(), int(EmptyState::Error));
        QCOMPARE(empty->title()->text(), QStringLiteral("First part"));
        QCOMPARE(empty->text()->text(), QStringLiteral("Second part."));
        // Removing the last disc returns the area to its normal tone, but the title of the last
        // error stays in place.
        app.library().remove(good);
        QCOMPARE(empty->toneValue(), int(EmptyState::Normal));
        QCOMPARE(empty->title()->text(), QStringLiteral("First part"));
    }

    // Uses real sample images instead of the fixture's placeholder files, because a dropped file
    // is examined before it enters the library.
    void dropAddsImagesAndReportsOthers()
    {
        UiFixture fx;
        const QString discs = fx.root() + QStringLiteral("/samples");
        QString output;
        QVERIFY2(vrek::test::makeSampleDiscs(discs, &output), qPrintable(output));
        fx.writeLauncherJson({});
        LauncherApp& app = fx.load();
        DiscList list(app);
        QSignalSpy repaintWanted(&app.library(), &GameLibrary::changed);
        // The file that is no disc stands between two that are, so a failure must not stop the
        // files after it from being added. The web address is not a local file: it is not added,
        // and the error names the unreadable file instead.
        sendDrop(&list, {QUrl::fromLocalFile(discs + QStringLiteral("/korvane-sample.iso")),
                         QUrl(QStringLiteral("https://example.com/korvane.iso")),
                         QUrl::fromLocalFile(discs + QStringLiteral("/not-a-disc.iso")),
                         QUrl::fromLocalFile(discs + QStringLiteral("/korvane-sample-other-region.iso"))});
        QVERIFY(!list.isDropHovered());
        // Two entries: the sample and its version for another region. A disc that cannot be played
        // is listed all the same, and its card says why.
        QCOMPARE(app.library().entries().size(), 2);
        QCOMPARE(list.cardList().size(), 2);
        QCOMPARE(list.empty()->toneValue(), int(EmptyState::Error));
        QVERIFY(!list.empty()->isHidden());
        QVERIFY(list.empty()->title()->text().contains(QStringLiteral("not-a-disc.iso")));
    }

    // Walks through what the page does with the list's signals: adding, playing, refusing a second
    // game and removing. The signals are emitted directly, so the page's own handling is tested
    // without clicks, and the page is never shown.
    void gamesPageActions()
    {
        UiFixture fx;
        const QString ready = fx.makeFile(QStringLiteral("ready.iso"));
        const QString twin = fx.makeFile(QStringLiteral("twin.iso"));
        const QString gone = fx.root() + QStringLiteral("/gone.iso");
        fx.writePrepared(UiFixture::boot(), QStringLiteral("win-test-7"), fx.makeIdleGame());
        fx.writeLauncherJson(
            libraryOf({UiFixture::disc(ready, QStringLiteral("supported"), UiFixture::boot()),
                       UiFixture::disc(twin, QStringLiteral("supported"), UiFixture::boot()), UiFixture::disc(gone)},
                      fx.gameFolder()));
        LauncherApp& app = fx.load();
        GamesPage page(app);
        QSignalSpy setup(&page, &GamesPage::setupRequested);
        DiscList* list = page.discs();
        QVERIFY(!page.isTicking());

        // An empty path asks for the setup with no disc chosen. takeFirst() also empties the spy,
        // so the last check of the test can tell that nothing later asked for the setup.
        Q_EMIT list->addRequested();
        QCOMPARE(setup.takeFirst().at(0).toString(), QString());

        Q_EMIT list->actionRequested(ready);
        QVERIFY(app.process().isRunning());
        // The page ticks only while a game runs. The tick is what moves the status on the card
        // from "0 s" to the "1 s" awaited below.
        QVERIFY(page.isTicking());
        // Fetched after the start, since playing changes the library and the list then makes its
        // cards anew.
        GameCard* playing = list->cardList().at(0);
        QCOMPARE(playing->action()->text(), QStringLiteral("Playing\u2026"));
        QTRY_COMPARE_WITH_TIMEOUT(playing->status()->text(), QStringLiteral("Playing\u2026 1 s"), 3000);

        // The twin disc is Ready too, but only one game runs at a time.
        Q_EMIT list->actionRequested(twin);
        // The refusal is a single sentence, so it gets the general title and appears whole as the
        // text.
        QCOMPARE(list->empty()->title()->text(), QStringLiteral("That did not work"));
        QCOMPARE(list->empty()->text()->text(), QStringLiteral("The game is already running."));

        app.process().stop();
        QTRY_VERIFY(!page.isTicking());

        // For a disc whose image is gone the action means Remove, so the same signal now leads to
        // the question instead of starting a game.
        Q_EMIT list->actionRequested(gone);
        confirmRemoval(list->window(), true);
        QCOMPARE(app.library().indexOf(gone), -1);
        QVERIFY(setup.isEmpty());
    }

    // A card acts on the state it shows: a disc that moved away after the card was drawn is not
    // removed by its "Play", and one that came back does not start by its "Remove".
    void buttonActsOnlyOnTheStateItShows()
    {
        UiFixture fx;
        const QString disc = fx.writeReadyDisc();
        LauncherApp& app = fx.load();
        GamesPage page(app);
        GameCard* card = page.discs()->cardList().at(0);
        QCOMPARE(card->action()->text(), QStringLiteral("Play"));

        // Moves the image behind the launcher's back. The card still says Play, since nothing has
        // made it look again.
        const QString away = disc + QStringLiteral(".away");
        QVERIFY(QFile::rename(disc, away));
        // The disc's real state no longer matches the button, so the click neither starts the game
        // nor carries out the action of the new state. It only brings the card up to date, and the
        // player can then decide on what it says.
        QTest::mouseClick(card->action(), Qt::LeftButton);
        QVERIFY(app.library().indexOf(disc) >= 0);
        QVERIFY(!app.process().isRunning());
        QCOMPARE(card->action()->text(), QStringLiteral("Remove"));

        QVERIFY(QFile::rename(away, disc));
        // The same the other way round: the button says Remove, but the image is back. No question
        // about removal may follow, and the game must not start either.
        QTest::mouseClick(card->action(), Qt::LeftButton);
        QVERIFY(!app.process().isRunning());
        QVERIFY(app.library().indexOf(disc) >= 0);
        QCOMPARE(card->action()->text(), QStringLiteral("Play"));
    }

    // Neither a game folder nor a build exists here, so the card's action leads to the setup. The
    // disc it belongs to has to become the current one, and its path goes along with the signal.
    void setupActionMakesDiscCurrent()
    {
        UiFixture fx;
        const QString first = fx.makeFile(QStringLiteral("first.iso"));
        const QString second = fx.makeFile(QStringLiteral("second.iso"));
        fx.writeLauncherJson(libraryOf({UiFixture::disc(first), UiFixture::disc(second)}));
        LauncherApp& app = fx.load();
        GamesPage page(app);
        QSignalSpy setup(&page, &GamesPage::setupRequested);
        // The first entry is current after loading, so the second one is clicked to make the
        // change visible.
        QCOMPARE(app.currentDisc(), first);
        page.discs()->cardList().at(1)->action()->click();
        QCOMPARE(setup.count(), 1);
        QCOMPARE(setup.at(0).at(0).toString(), second);
        QCOMPARE(app.currentDisc(), second);
    }

    // Units are cut off, not rounded: 3599 s are 59 min 59 s and read "59 min". Seconds appear
    // only below one minute. From an hour on the minutes are always given, even when they are
    // zero: 4 * 3600 + 5 s read "4 h 0 min".
    void runningTime_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << qint64(59) << "59 s";
        QTest::newRow("one minute") << qint64(60) << "1 min";
        QTest::newRow("just under an hour") << qint64(3599) << "59 min";
        QTest::newRow("hour and minute") << qint64(3660) << "1 h 1 min";
        QTest::newRow("long evening") << qint64(4 * 3600 + 5) << "4 h 0 min";
    }

    void runningTime()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(runningTimeText(seconds), text);
    }

    // The initials are the first characters of the first two words that begin with a letter or
    // digit, in capitals. "(the)" begins with a bracket and is skipped as a whole, so "(the) 2nd
    // Run" gives "2R". If no word qualifies, a question mark stands in.
    void artworkInitials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("three words, extra blanks") << "  korvane   sample  game "
                                                   << "KS";
        QTest::newRow("punctuation only") << "-- !! ??"
                                          << "?";
        QTest::newRow("one word") << "korvane"
                                  << "K";
        QTest::newRow("skips words without letter") << "(the) 2nd Run"
                                                    << "2R";
        QTest::newRow("empty") << ""
                               << "?";
    }

    void artworkInitials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        // The name is qualified because this slot is also called artworkInitials and would hide
        // the function under test.
        QCOMPARE(vrek::launcher::artworkInitials(name), initials);
    }

    // "Add to Steam" on a card says what happened beside the button: no Steam, then a
    // shortcut with the card's picture in Steam's sizes once a Steam user is there.
    void addToSteamFromTheCard()
    {
        UiFixture fx;
        const QString disc = fx.writeReadyDisc();
        // Steam is looked for below HOME. Pointing it at the fixture's folder for the length of
        // this test makes the outcome independent of the computer and keeps the player's own Steam
        // files out of it.
        const vrek::test::EnvironmentScope home({{"HOME", fx.home()}});
        LauncherApp& app = fx.load();
        GameCard card(app, disc);
        card.show();
        QVERIFY(card.steamAction()->isVisible());
        QVERIFY(!card.steamResult()->isVisible());
        QTest::mouseClick(card.steamAction(), Qt::LeftButton);
        QCOMPARE(card.steamResult()->text(), QStringLiteral("Steam was not found on this computer, so there is no "
                                                            "Steam library to add the game to."));
        QCOMPARE(card.steamResult()->styleSheet(), colorStyleOf(R::Danger));
        QVERIFY(card.steamResult()->isVisible());

        const QString config = fx.home() + QStringLiteral("/.local/share/Steam/userdata/77/config");
        // A user's config folder is all the launcher needs to take Steam as present. The same card
        // then succeeds on the next click, so it has to look again each time and must not remember
        // the first answer.
        QVERIFY(QDir().mkpath(config));
        QTest::mouseClick(card.steamAction(), Qt::LeftButton);
        QCOMPARE(card.steamResult()->text(), QStringLiteral("Added to Steam: the game is in your Steam library the "
                                                            "next time Steam starts."));
        QCOMPARE(card.steamResult()->styleSheet(), colorStyleOf(R::Success));
        QVERIFY(QFile::exists(config + QStringLiteral("/shortcuts.vdf")));
        // Steam's pictures are found by the shortcut's id, which is computed from the program text
        // and the game's name. Both have to be the values the launcher itself used, or the file
        // name below would not match.
        const quint32 id = steamShortcutAppId(steamExeText(LauncherApp::launcherProgram()), app.description().name);
        const QImage cover(config + QStringLiteral("/grid/%1p.png").arg(id));
        QCOMPARE(cover.size(), SteamArtwork::kPortrait);
        // The card's picture: its background colour at a corner, not an empty image.
        QCOMPARE(cover.pixelColor(1, 1), LauncherTheme::colorFor(R::AccentSoft, true));
    }

    void steamActionOnlyForDiscsItCanPlay_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("there");
        QTest::addColumn<bool>("offered");
        // No build has been prepared in this test, so the row also shows that a supported disc is
        // offered for Steam before its game is built.
        QTest::newRow("supported") << "supported" << true << true;
        QTest::newRow("other region") << "other_region" << true << false;
        QTest::newRow("image gone") << "supported" << false << false;
    }

    void steamActionOnlyForDiscsItCanPlay()
    {
        QFETCH(QString, status);
        QFETCH(bool, there);
        QFETCH(bool, offered);
        UiFixture fx;
        const QString disc =
            there ? fx.makeFile(QStringLiteral("korvane.iso")) : fx.root() + QStringLiteral("/gone.iso");
        fx.writeLauncherJson(libraryOf({UiFixture::disc(disc, status, UiFixture::boot())}, fx.gameFolder()));
        GameCard card(fx.load(), disc);
        QCOMPARE(card.steamAction()->isVisibleTo(&card), offered);
        // In selectable mode the card only serves to choose a disc, so the Steam button disappears
        // whatever the row expected before.
        card.setSelectable(true);
        QVERIFY(!card.steamAction()->isVisibleTo(&card));
    }

    // The picture depends on the seed, here a path, and on the bool given to render(). The name is
    // the same in all three objects, so a difference between them can come only from the seed.
    void artworkIsDeterministicPerSeed()
    {
        const QString name = QStringLiteral("Korvane Sample");
        GeneratedArtwork first(name, QStringLiteral("korvane-sample/discs/a.iso"), 132);
        GeneratedArtwork again(name, QStringLiteral("korvane-sample/discs/a.iso"), 132);
        GeneratedArtwork other(name, QStringLiteral("korvane-sample/discs/b.iso"), 132);
        QCOMPARE(first.size(), QSize(132, 132));
        // Rendering to an image allows a comparison pixel by pixel: equal seeds have to give
        // identical pictures, not merely similar ones.
        const QImage a = first.render(false, 1.0).toImage();
        QCOMPARE(a, again.render(false, 1.0).toImage());
        QVERIFY(a != other.render(false, 1.0).toImage());
        QVERIFY(a != first.render(true, 1.0).toImage());
        // The second argument scales the pixels and not the widget: 132 * 2.0 gives a pixmap 264
        // pixels wide and high.
        const QPixmap sharp = first.render(false, 2.0);
        QCOMPARE(sharp.size(), QSize(264, 264));
        // Rounded corners stay transparent; the middle is painted.
        QCOMPARE(a.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(a.pixelColor(66, 66).alpha(), 255);
    }
};

// Supplies main() with an application object and runs the slots of the class. The moc output is
// included below because a class with Q_OBJECT that is declared in a .cpp file has no header
// through which its meta-object code could be built.
QTEST_MAIN(TestGamesPage)
#include "games_page_test.moc"
