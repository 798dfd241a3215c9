// The save states page over a save state folder the test writes: order, cards, texts,
// pictures and placeholders in both schemes, resume with the resume arguments.
#include "page_fixture.h"
#include "url_recorder.h"

#include "app/launcher_app.h"
#include "disc/disc_identity.h"
#include "library/game_folder.h"
#include "library/game_process.h"
#include "library/prepared_record.h"
#include "ui/pages/save_states_page.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/save_state_card.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>

using namespace vrek::launcher;
using namespace vrek::test;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Has to agree with the game folder the tests set, which is "game" under the fixture's home.
QString statesFolder(const UiFixture& launcher) { return launcher.home() + QStringLiteral("/game/cache/saves"); }

// Companion files carry the whole name of the state, extension included: "plain.ps2st" goes with
// "plain.ps2st.meta" and "plain.ps2st.png". An empty `meta` writes no details file at all, which
// is the case the tests want for a bare state.
void writeState(const QString& folder, const QString& name, qint64 size, const QByteArray& meta, bool picture = false)
{
    QVERIFY(writeFile(folder + QLatin1Char('/') + name, QByteArray(int(size), 's')));
    if (!meta.isEmpty())
        QVERIFY(writeFile(folder + QLatin1Char('/') + name + QStringLiteral(".meta"), meta));
    if (picture) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 30));
        // QImage::save makes no folders, so it relies on the state file having been written above.
        QVERIFY(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
}

// Brightness in the middle of the left edge of a card's picture.
int pictureLightness(const SaveStateCard* card)
{
    // Lightness runs from 0 to 255. The tests take more than 180 as the light placeholder and less
    // than 80 as the dark one.
    return card->picture()->pixmap().toImage().pixelColor(4, 48).lightness();
}

}  // namespace

class SaveStatesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void withoutAGameFolder()
    {
        UiFixture launcher;
        SaveStatesPage page(launcher.load());
        QVERIFY(page.stateCards().isEmpty());
        QCOMPARE(page.empty()->title()->text(), QStringLiteral("Choose where the game lives first"));
        QVERIFY(!page.openFolder()->isEnabled());
        // Without a folder there is no count either: the line is empty rather than "0 save
        // states".
        QCOMPARE(page.summary()->text(), QString());
    }

    void listsCardsNewestFirst()
    {
        UiFixture launcher;
        launcher.options.gameFolder = launcher.home() + QStringLiteral("/game");
        const QString folder = statesFolder(launcher);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // One byte short of a megabyte: 1048575 / 1024 is 1023.999, and the card must say 1023 KB,
        // not 1024. The name holds markup that has to be shown as typed, and the details have
        // spaces around the equals sign.
        writeState(folder, QStringLiteral("<i>older.ps2st"), kMiB - 1,
                   QByteArray("frame = 1234\nwall_ms=") + QByteArray::number(now - 3600000) + "\n");
        // An extension in capitals, a line ending in \r\n and no frame must all be accepted.
        // Exactly 1048576 bytes is where the text changes to "1.0 MB".
        writeState(folder, QStringLiteral("NEWER.PS2ST"), kMiB, "wall_ms=" + QByteArray::number(now) + "\r\n", true);
        // Details without a state beside them must not become a card, so the count below stays at
        // 2.
        QVERIFY(writeFile(folder + QStringLiteral("/orphan.ps2st.meta"), "frame=1\n"));

        LauncherApp& app = launcher.load();
        SaveStatesPage page(app);
        page.resize(1000, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.stateCards().size(), 2);
        QVERIFY(!page.empty()->isVisible());
        QVERIFY(page.cardsArea()->isVisible());
        QCOMPARE(page.summary()->text(), QStringLiteral("2 save states in ~/game/cache/saves"));

        const SaveStateCard* newer = page.stateCards().at(0);
        // Object names follow the position in the list, not the state, so the newest card is
        // always state_0.
        QCOMPARE(newer->objectName(), QStringLiteral("state_0"));
        QCOMPARE(newer->name()->text(), QStringLiteral("NEWER"));
        QCOMPARE(newer->accessibleName(), QStringLiteral("Save state NEWER"));
        QCOMPARE(newer->resume()->accessibleName(), QStringLiteral("Resume NEWER"));
        // This state's details name no frame, so the size follows straight after the date.
        QCOMPARE(newer->details()->text(),
                 QDateTime::fromMSecsSinceEpoch(now).toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                     QStringLiteral(" \u00b7 1.0 MB"));
        QVERIFY(!newer->showsPlaceholder());
        // The picture has a single colour, so scaling it to the card does not change the pixel
        // read here.
        QCOMPARE(newer->picture()->pixmap().toImage().pixelColor(64, 48), QColor(200, 30, 30));

        const SaveStateCard* older = page.stateCards().at(1);
        QCOMPARE(older->objectName(), QStringLiteral("state_1"));
        QCOMPARE(older->name()->text(), QStringLiteral("<i>older"));
        QVERIFY(showsLiterally(older->name()));
        QVERIFY(older->details()->text().endsWith(QStringLiteral(" \u00b7 frame 1234 \u00b7 1023 KB")));
        QVERIFY(older->showsPlaceholder());

        // Deleted without telling the page, which is then asked to look again. `newer` and `older`
        // are not used after this, as a refresh may replace the cards.
        QVERIFY(QFile::remove(folder + QStringLiteral("/NEWER.PS2ST")));
        QTest::mouseClick(page.refreshButtonWidget(), Qt::LeftButton);
        QTRY_COMPARE(page.stateCards().size(), 1);
        QCOMPARE(page.summary()->text(), QStringLiteral("1 save state in ~/game/cache/saves"));
        QVERIFY(QFile::remove(folder + QStringLiteral("/<i>older.ps2st")));
        page.refresh();
        QVERIFY(page.empty()->isVisible());
        QCOMPARE(page.empty()->title()->text(), QStringLiteral("No save states yet"));
        // An empty folder still gets its count, unlike the case where no folder has been chosen.
        QCOMPARE(page.summary()->text(), QStringLiteral("0 save states in ~/game/cache/saves"));
    }

    void placeholderTextsAndSchemes()
    {
        // An invalid date and a frame of 0 are left out together with their separators, and 2048
        // bytes read as 2 KB.
        QCOMPARE(saveStateDetails({QString(), QStringLiteral("x"), QString(), QDateTime(), 0, 2048}),
                 QStringLiteral("2 KB"));
        UiFixture launcher;
        launcher.options.gameFolder = launcher.home() + QStringLiteral("/game");
        writeState(statesFolder(launcher), QStringLiteral("plain.ps2st"), 10, QByteArray());
        LauncherTheme& theme = LauncherTheme::instance();
        // Set before the page exists, because the placeholder is drawn when the card is made.
        theme.setDark(false);
        SaveStatesPage page(launcher.load());
        QCOMPARE(page.stateCards().size(), 1);
        SaveStateCard* card = page.stateCards().first();
        QVERIFY(!card->details()->text().contains(QStringLiteral("frame")));
        QVERIFY(pictureLightness(card) > 180);

        theme.setDark(true);
        QVERIFY(pictureLightness(card) > 180);  // the drawn picture stays until the next refresh
        // The text follows the style sheet at once, unlike the picture.
        QCOMPARE(textColor(card->name()), theme.color(LauncherTheme::Text));
        page.refresh();
        // Asks the page for its card again instead of using `card`, which dates from before the
        // refresh.
        QVERIFY(pictureLightness(page.stateCards().first()) < 80);
        theme.setDark(false);

        // "no picture" vs "frame 1234" differ where the text is drawn.
        const QImage none = saveStatePlaceholder(0, 1.0, false).toImage();
        const QImage frame = saveStatePlaceholder(1234, 1.0, false).toImage();
        QCOMPARE(none.size(), QSize(128, 96));
        QVERIFY(none != frame);
        // The size is in device pixels: 128 by 96 at a scale of 2 is 256 by 192.
        QCOMPARE(saveStatePlaceholder(0, 2.0, true).size(), QSize(256, 192));
    }

    // A lone card keeps its own height in a tall window; the spare room stays below the list.
    void aLoneCardIsNotStretched()
    {
        UiFixture launcher;
        launcher.options.gameFolder = launcher.home() + QStringLiteral("/game");
        writeState(statesFolder(launcher), QStringLiteral("plain.ps2st"), 10, QByteArray());
        SaveStatesPage page(launcher.load());
        page.resize(900, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.stateCards().size(), 1);
        SaveStateCard* card = page.stateCards().first();
        // A card whose text wraps takes its height from its width, so that height is worked out
        // from the width it really got and compared with the minimum.
        QCOMPARE(card->height(), qMax(card->minimumHeight(), card->heightForWidth(card->width())));
    }

    void resumeStartsTheGameFromTheState()
    {
        UiFixture launcher;
        const QString gameFolder = launcher.home() + QStringLiteral("/game");
        launcher.options.gameFolder = gameFolder;
        writeState(statesFolder(launcher), QStringLiteral("korvane-240.ps2st"), 100, "frame=240\n");
        LauncherApp& app = launcher.load();
        app.identifyDisc(sampleDiscFolder() + QStringLiteral("/korvane-sample.iso"));
        QVERIFY(!app.currentDisc().isEmpty());

        SaveStatesPage page(app);
        page.resize(1000, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.stateCards().size(), 1);
        // Nothing has been prepared yet, so this first click must end in a message. The same page
        // gets past it later, once a record has been written.
        QTest::mouseClick(page.stateCards().first()->resume(), Qt::LeftButton);
        QVERIFY(page.error()->isVisible());
        QCOMPARE(page.error()->text(), QStringLiteral("The game has not been prepared yet."));
        page.refresh();
        QVERIFY(!page.error()->isVisible());

        const QString arguments = launcher.root() + QStringLiteral("/arguments.txt");
        const QString program = gameFolder + QStringLiteral("/korvane");
        // Like the game, it writes a new state while it runs.
        QVERIFY(writeFile(program, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n"
                                                  "echo state > '%2/korvane-300.ps2st'\n")
                                       .arg(arguments, statesFolder(launcher))
                                       .toUtf8()));
        // Adds the right to run the file to the permissions it has; without it the script could
        // not be started.
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
        PreparedRecord record;
        record.binary = program;
        record.disc = app.currentDisc();
        record.launcherVersion = LauncherApp::launcherVersion();
        QVERIFY(app.gameFolder().writePrepared(record));

        // Copied now, because the list changes when the game ends and the card may not outlast
        // that.
        const QString state = page.stateCards().first()->saveState().path;
        // focusWidget() answers for the active window, so the page has to be active before the
        // focus can be followed.
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.stateCards().first()->resume()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page.stateCards().first()->resume(), Qt::Key_Space);
        QVERIFY(!page.error()->isVisible());
        QTRY_VERIFY(!app.process().isRunning());
        // The last line ends in a newline too, which would leave an empty piece at the end of the
        // list.
        const QStringList got = QString::fromUtf8(readFile(arguments)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(got, (QStringList{QStringLiteral("--iso"), app.currentDisc(), QStringLiteral("--config"),
                                   app.settingsPath(), QStringLiteral("--saves"), statesFolder(launcher),
                                   QStringLiteral("--state"), state}));
        // The page is still shown when the game ends: it lists the new state at once.
        QTRY_COMPARE(page.stateCards().size(), 2);
        QCOMPARE(page.summary()->text(), QStringLiteral("2 save states in ~/game/cache/saves"));
        // Resumed from the keyboard: the focus stays on that state, now below the new one.
        const SaveStateCard* resumed = page.stateCards().at(1);
        QCOMPARE(resumed->saveState().path, state);
        QCOMPARE(QApplication::focusWidget(), resumed->resume());
    }

    // A game resumed from this page is stopped from it too.
    void stopTheGameFromThePage()
    {
        UiFixture launcher;
        const QString disc = launcher.writeReadyDisc();
        launcher.makeStubbornGame();
        LauncherApp& app = launcher.load();
        SaveStatesPage page(app);
        page.resize(1000, 800);
        page.show();
        QVERIFY(!page.stopButton()->isVisible());
        QString message;
        // The game is started through the app, not the page, and the button is checked without
        // waiting, so the page must follow the app at once.
        QVERIFY2(app.play(disc, &message), qPrintable(message));
        QVERIFY(page.stopButton()->isVisible());
        // Deaf to the request: the kill after the wait ends it.
        QTest::mouseClick(page.stopButton(), Qt::LeftButton);
        // Longer than the usual five seconds of QTRY_VERIFY, as the request and the wait come
        // before the kill.
        QTRY_VERIFY_WITH_TIMEOUT(!app.process().isRunning(), 10000);
        QVERIFY(!page.stopButton()->isVisible());
    }

    void openTheFolderCreatesIt()
    {
        UiFixture launcher;
        launcher.options.gameFolder = launcher.home() + QStringLiteral("/game");
        SaveStatesPage page(launcher.load());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Building and showing the page must not make the folder; the click has to be what does.
        QVERIFY(!QFileInfo::exists(statesFolder(launcher)));
        // In place before the click, so the address is recorded. The comparison below also
        // requires that exactly one was opened.
        UrlRecorder files;
        QTest::mouseClick(page.openFolder(), Qt::LeftButton);
        QVERIFY(QFileInfo(statesFolder(launcher)).isDir());
        QCOMPARE(files.opened, QList<QUrl>{QUrl::fromLocalFile(statesFolder(launcher))});
    }
};

QTEST_MAIN(SaveStatesPageTest)
#include "save_states_page_test.moc"
