// The setup page driven as a player would, with the simulated runner: an empty page to
// "Your game is ready" and Play; a failure with Details and Try again; Stop; refusals.
#include "disc/disc_words.h"
#include "page_fixture.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "description/settings_file.h"
#include "library/game_folder.h"
#include "library/game_library.h"
#include "library/game_process.h"
#include "library/launcher_data.h"
#include "runners/bundled_prepare_runner.h"
#include "runners/prepare_runner.h"
#include "setup_controls.h"
#include "ui/pages/setup_page.h"
#include "ui/theme/apply_theme.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/folder_row.h"
#include "ui/widgets/game_card.h"
#include "ui/widgets/progress_panel.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/settings_row.h"
#include "ui/widgets/sheet_overlay.h"
#include "ui/widgets/switch_control.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace vrek::launcher;
using namespace vrek::test;

namespace {

// A window holding the page and the details sheet, as the main window does.
struct SetupWindow {
    explicit SetupWindow(LauncherApp& app)
    {
        window.resize(1120, 900);
        // The sheet comes first because the page takes a reference to it. Both get the window as
        // parent, which deletes them, so the pointers below own nothing.
        sheet = new DetailsSheet(&window);
        page = new SetupPage(app, *sheet, &window);
        // There is no layout in this window, so the page gets its size by hand and would not
        // follow a later resize.
        page->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    DetailsSheet* sheet = nullptr;
    SetupPage* page = nullptr;
};

// A launcher over the simulated runner in `runnerMode` (empty: the default runner), with the
// game folder chosen beforehand when `folderChosen`, and the page in its window.
struct SetupScene {
    // The order is fixed: the options are filled in, then load makes the application from them,
    // then the window is built over it. An option changed after construction comes too late for
    // that load.
    SetupScene(const char* runnerMode, bool folderChosen)
    {
        launcher.options.prepare.fakePrepare = QString::fromUtf8(runnerMode);
        if (folderChosen)
            launcher.options.gameFolder = launcher.gameFolder();
        app = &launcher.load();
        window = std::make_unique<SetupWindow>(*app);
    }
    // Declared before the window, so it is destroyed after it. The page holds on to the
    // application, which must not go first.
    UiFixture launcher;
    LauncherApp* app = nullptr;
    std::unique_ptr<SetupWindow> window;
};

SettingsRow* rowFor(const SetupPage& page, const QString& key) { return controls(page).row(key); }

// Null for a folder the page does not ask about, such as "cache"; a test uses that to show that
// its row is missing.
FolderRow* subfolderRow(const SetupPage& page, const QString& id) { return controls(page).subfolder(id); }

// Sends a drag carrying urls into the page, then drops it unless the page refused it.
bool dragAndDrop(QWidget* page, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(200, 200);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Clears the accepted flag first, so that a set flag afterwards can only come from a handler
    // that took the drag.
    enter.ignore();
    QApplication::sendEvent(page, &enter);
    // As in a real drag, a page that refused the enter event gets no drop. False therefore covers
    // a refusal at either stage.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &drop);
    return drop.isAccepted();
}

QString sampleDisc(const QString& name = QStringLiteral("korvane-sample.iso"))
{
    return sampleDiscFolder() + QLatin1Char('/') + name;
}

}  // namespace

// Each test builds its own SetupScene, whose runner mode decides how the simulated build ends. The
// widgets are fetched anew through controls(page), which matters for the disc card because the
// page replaces it.
class SetupPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // When this fails, Qt Test runs none of the other tests, so they can rely on the sample discs
    // being there.
    void initTestCase() { QVERIFY2(!sampleDiscFolder().isEmpty(), "the sample discs could not be made"); }

    void emptyPageToReadyAndPlay()
    {
        SetupScene scene("ok:0.4", false);
        UiFixture& launcher = scene.launcher;
        LauncherApp& app = *scene.app;
        SetupWindow& w = *scene.window;
        SetupPage& page = *w.page;
        page.open(QString());

        // With no disc chosen, Build is in sight but disabled and the hint names the missing step.
        // The buttons that belong to a running or finished build stay hidden.
        QCOMPARE(controls(page).status()->text(), QStringLiteral("No disc image chosen yet."));
        QVERIFY(controls(page).build()->isVisible());
        QVERIFY(!controls(page).build()->isEnabled());
        QCOMPARE(controls(page).hint()->text(), QStringLiteral("Choose your disc image first."));
        QVERIFY(!controls(page).progress()->isVisible());
        QCOMPARE(controls(page).leave()->text(), QStringLiteral("Not now"));
        for (FlatButton* hidden :
             {controls(page).stop(), controls(page).details(), controls(page).tryAgain(), controls(page).play()})
            QVERIFY(!hidden->isVisible());

        // Three things dropped; only the second is a local file.
        QVERIFY(
            dragAndDrop(&page, {QUrl(QStringLiteral("https://example.org/a.iso")), QUrl::fromLocalFile(sampleDisc()),
                                QUrl::fromLocalFile(sampleDisc(QStringLiteral("another-game.iso")))}));
        QVERIFY(!page.isDropHover());
        // The first local file in the list wins: the web address before it is skipped and the
        // second image after it is ignored.
        QCOMPARE(page.chosenDisc().path, sampleDisc());
        QCOMPARE(controls(page).discPath()->text(), sampleDisc());
        QVERIFY(controls(page).card());
        QCOMPARE(controls(page).card()->objectName(), QStringLiteral("setup_disc_card"));
        QVERIFY(controls(page).card()->isSelected());
        QVERIFY(!controls(page).status()->isVisible());
        // A supported disc becomes the application's current one as soon as it is chosen, before
        // anything is built.
        QCOMPARE(app.currentDisc(), sampleDisc());
        QVERIFY(controls(page).build()->isEnabled());
        QVERIFY(!controls(page).hint()->isVisible());

        // No game folder yet: the row shows where it would go, and settings wait.
        QCOMPARE(controls(page).folderRow()->path(), app.gameFolder().defaultFolder());
        QCOMPARE(subfolderRow(page, QStringLiteral("saves"))->shownText(), QStringLiteral("cache/saves"));
        QVERIFY(!subfolderRow(page, QStringLiteral("cache")));  // not asked: it has no key
        QCOMPARE(controls(page).note()->text(), app.description().portable_note);
        SettingsRow* vsync = rowFor(page, QStringLiteral("video.vsync"));
        SettingsRow* limit = rowFor(page, QStringLiteral("video.frame_limit"));
        QVERIFY(!limit->control()->isEnabled());  // vertical sync is on by default
        // This has to come before the choice of a frame limit, whose control stays disabled while
        // vertical sync is on.
        clickChoice(vsync, QStringLiteral("off"));
        QVERIFY(limit->control()->isEnabled());
        clickChoice(limit, QStringLiteral("120"));
        // Without a game folder there is no settings file to write to, so the page keeps the
        // choices here under their setting keys.
        QCOMPARE(page.pending().value(QStringLiteral("video.vsync")), QStringLiteral("off"));
        QCOMPARE(page.pending().value(QStringLiteral("video.frame_limit")), QStringLiteral("120"));

        // Choosing the folder writes what was waiting.
        DialogRecorder dialog;
        // The name holds a piece of markup on purpose. The path returns in the text shown at the
        // end of the build, where it must appear as typed and not turn the rest italic.
        dialog.answer = launcher.root() + QStringLiteral("/<i>Games");
        QDir().mkpath(dialog.answer);
        QTest::mouseClick(controls(page).folderRow()->change(), Qt::LeftButton);
        QCOMPARE(dialog.title, QStringLiteral("Choose where the game should live"));
        QCOMPARE(dialog.start, app.gameFolder().browseStart());
        QVERIFY(app.gameFolder().hasFolder());
        // Only the beginning is compared, because the game gets a folder of its own inside the
        // chosen one.
        QVERIFY(app.gameFolder().folder().startsWith(dialog.answer));
        QCOMPARE(controls(page).folderRow()->path(), app.gameFolder().folder());
        // The waiting choices move rather than being copied: the list is empty now and the same
        // two values stand in the settings file.
        QVERIFY(page.pending().isEmpty());
        const QString ini = app.settingsPath();
        QCOMPARE(readSettingValue(ini, QStringLiteral("video.vsync")), QStringLiteral("off"));
        QCOMPARE(readSettingValue(ini, QStringLiteral("video.frame_limit")), QStringLiteral("120"));

        QTest::mouseClick(controls(page).build(), Qt::LeftButton);
        // The state is compared with no waiting, so the click itself must bring the page into
        // Building.
        QCOMPARE(page.stateValue(), int(SetupPage::Building));
        QCOMPARE(controls(page).progress()->title()->text(), QStringLiteral("Preparing your game"));
        QCOMPARE(controls(page).progress()->detail()->text(), QStringLiteral("usually a few seconds"));
        // The bar sweeps while no fraction has been reported yet; a report with a known share ends
        // that.
        QVERIFY(controls(page).progress()->isSweeping());
        QVERIFY(controls(page).stop()->isVisible());
        QVERIFY(controls(page).details()->isVisible());
        QVERIFY(!controls(page).build()->isVisible());
        QVERIFY(controls(page).leave()->isVisible());  // the build goes on behind the other pages
        // Everything that would change the build's input is locked while it runs: the disc, the
        // folder, the settings and, below, dropping another file.
        QVERIFY(!controls(page).discPath()->isEnabled());
        QVERIFY(!controls(page).folderRow()->isEnabled());
        QVERIFY(!vsync->isEnabled());
        QVERIFY(!dragAndDrop(&page, {QUrl::fromLocalFile(sampleDisc())}));  // refused while building

        // The simulated build needs the event loop. This macro keeps it running and looks again
        // until the state matches or ten seconds are over.
        QTRY_COMPARE_WITH_TIMEOUT(page.stateValue(), int(SetupPage::Ready), 10000);
        QCOMPARE(controls(page).progress()->title()->text(), QStringLiteral("Your game is ready"));
        // The bar counts in thousandths, so 1000 is the whole of it.
        QCOMPARE(controls(page).progress()->doneValue(), 1000);
        QVERIFY(!controls(page).progress()->isSweeping());
        QCOMPARE(controls(page).progress()->detail()->text(),
                 QStringLiteral("Korvane Sample is in %1. Press Play, or start it from that folder whenever you like.")
                     .arg(app.data().displayPath(app.gameFolder().folder())));
        QVERIFY(showsLiterally(controls(page).progress()->detail()));
        QVERIFY(controls(page).play()->isVisible());
        QCOMPARE(controls(page).leave()->text(), QStringLiteral("Go to the launcher"));
        QVERIFY(controls(page).discPath()->isEnabled());

        QSignalSpy completed(&page, &SetupPage::completed);
        QTest::mouseClick(controls(page).play(), Qt::LeftButton);
        QCOMPARE(completed.count(), 1);
        QCOMPARE(app.playingIso(), sampleDisc());
        // Play starts a real process, which is waited for so that it does not outlive the scene.
        QTRY_VERIFY(!app.process().isRunning());
    }

    // The build writes the settings file whole. When the page says the game is ready, the
    // model has recorded it and the player's choice on the page is in the file again.
    void thePlayersChoicesOutliveTheBuild()
    {
        SetupScene scene("ok:0.4", true);
        LauncherApp& app = *scene.app;
        SetupPage& page = *scene.window->page;
        page.open(sampleDisc());
        // The game folder is already chosen here, so this choice goes to the settings file and not
        // to the pending list.
        clickChoice(rowFor(page, QStringLiteral("video.vsync")), QStringLiteral("off"));
        QTest::mouseClick(controls(page).build(), Qt::LeftButton);
        // Replaces the file as a build would, wiping the choice just made. The event loop has not
        // run since the click, so the build cannot have reported its end yet.
        QVERIFY(writeFile(app.settingsPath(), "# written by the build\n"));
        // Waits for any end of the build and only then asks which one. A failure is thus reported
        // with its state at once, not after the full ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(page.stateValue() != int(SetupPage::Building), 10000);
        QCOMPARE(page.stateValue(), int(SetupPage::Ready));
        QVERIFY(app.isCurrentDiscReady());
        // The file held nothing but a comment line a moment ago, so this value can only have been
        // written back once the build was over.
        QCOMPARE(readSettingValue(app.settingsPath(), QStringLiteral("video.vsync")), QStringLiteral("off"));
    }

    void failureDetailsAndTryAgain()
    {
        SetupScene scene("fail:0.2:0.3", true);
        SetupWindow& w = *scene.window;
        SetupPage& page = *w.page;
        page.open(sampleDisc());
        QVERIFY(controls(page).build()->isEnabled());

        QTest::mouseClick(controls(page).build(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(page.stateValue(), int(SetupPage::Failed), 10000);
        QVERIFY(controls(page).error()->isVisible());
        // Only the beginning is compared; what follows depends on the failure the runner reports.
        QVERIFY(controls(page).error()->text().startsWith(QStringLiteral("The game could not be prepared")));
        QCOMPARE(textColor(controls(page).error()), LauncherTheme::instance().color(LauncherTheme::Danger));
        QVERIFY(controls(page).tryAgain()->isVisible());
        QVERIFY(controls(page).details()->isVisible());
        QVERIFY(!controls(page).build()->isVisible());
        QVERIFY(!controls(page).progress()->isVisible());
        QCOMPARE(controls(page).leave()->text(), QStringLiteral("Not now"));

        // The details come from the runner's log, which is still there after the build has ended.
        QTest::mouseClick(controls(page).details(), Qt::LeftButton);
        QVERIFY(w.sheet->sheet()->isVisible());
        QVERIFY(w.sheet->log()->toPlainText().contains(QStringLiteral("simulated")));
        QTest::keyClick(w.sheet->sheet(), Qt::Key_Escape);
        QVERIFY(!w.sheet->sheet()->isVisible());

        // Try again goes straight back to Building with the same disc and removes the old error.
        // The runner fails a second time, and that end is awaited so that no build is left
        // running.
        QTest::mouseClick(controls(page).tryAgain(), Qt::LeftButton);
        QCOMPARE(page.stateValue(), int(SetupPage::Building));
        QVERIFY(!controls(page).error()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(page.stateValue(), int(SetupPage::Failed), 10000);
    }

    // A build whose record cannot be written reads as not prepared: the page says so
    // instead of "ready".
    void aLostRecordIsNoSuccess()
    {
        SetupScene scene("ok:0.3", true);
        SetupPage& page = *scene.window->page;
        page.open(sampleDisc());
        QTest::mouseClick(controls(page).build(), Qt::LeftButton);
        // The record is obstructed only after the build has started, so the refusal cannot come
        // from the checks made before it.
        QCOMPARE(page.stateValue(), int(SetupPage::Building));
        // A folder where the record goes: the write fails whatever the disk.
        QVERIFY(QDir().mkpath(scene.launcher.gameFolder() + QStringLiteral("/prepared.json/x")));
        // The runner itself succeeds in this mode. The page ends in Failed because the success
        // could not be recorded, and without the record the game would later read as not prepared.
        QTRY_COMPARE_WITH_TIMEOUT(page.stateValue(), int(SetupPage::Failed), 10000);
        QVERIFY(controls(page).error()->isVisible());
        QVERIFY2(controls(page).error()->text().startsWith(
                     QStringLiteral("The game was prepared, but the launcher could not "
                                    "record it (cannot write ")),
                 qPrintable(controls(page).error()->text()));
    }

    // launcher.json failing while a build runs is said beside the build; the build's own
    // outcome decides the page.
    void aLauncherDataSaveDuringTheBuildIsNoFailure()
    {
        SetupScene scene("ok:0.5", true);
        SetupPage& page = *scene.window->page;
        page.open(sampleDisc());
        QTest::mouseClick(controls(page).build(), Qt::LeftButton);
        QCOMPARE(page.stateValue(), int(SetupPage::Building));
        // A folder where launcher.json goes: every save of it fails whatever the disk.
        const QString launcherJson = scene.launcher.dataFolder() + QStringLiteral("/launcher.json");
        // The file has to go first, since a folder cannot be made where a file of that name
        // exists.
        QFile::remove(launcherJson);
        QVERIFY(QDir().mkpath(launcherJson + QStringLiteral("/x")));
        // Choosing another current disc makes the launcher save its data, and that save now fails.
        // The page shows the message but stays in Building.
        scene.app->setCurrentDisc(sampleDisc(QStringLiteral("korvane-sample-other.iso")));
        QCOMPARE(page.stateValue(), int(SetupPage::Building));
        QVERIFY(controls(page).error()->isVisible());
        QVERIFY2(controls(page).error()->text().startsWith(QStringLiteral("The launcher could not save")),
                 qPrintable(controls(page).error()->text()));
        QTRY_COMPARE_WITH_TIMEOUT(page.stateValue(), int(SetupPage::Ready), 10000);
        // The message about the save is still there next to the finished build: reaching Ready
        // does not clear an error that is not about the build.
        QVERIFY(controls(page).error()->isVisible());
    }

    void detailsBeforeAnythingWasWritten()
    {
        SetupScene scene("hang", false);
        SetupWindow& w = *scene.window;
        w.page->open(QString());
        // In the same thread the function runs at once, so the sheet can be checked on the next
        // line. It calls click on the button itself, because a hidden button cannot be reached by
        // a mouse click.
        QMetaObject::invokeMethod(w.page, [&] { controls(*w.page).details()->click(); });  // hidden, pressed anyway
        QVERIFY(w.sheet->sheet()->isVisible());
        QCOMPARE(w.sheet->log()->toPlainText(), QStringLiteral("Nothing has been written yet."));
    }

    void stopDuringBuildAndProgressTexts()
    {
        SetupScene scene("hang", true);
        LauncherApp& app = *scene.app;
        SetupWindow& w = *scene.window;
        SetupPage& page = *w.page;
        page.open(sampleDisc());
        QTest::mouseClick(controls(page).build(), Qt::LeftButton);
        QCOMPARE(page.stateValue(), int(SetupPage::Building));

        // The runner's own reports, at chosen values.
        Q_EMIT app.runner().progress(0.999, 45, QStringLiteral("Making the game for this computer"));
        // The fraction 0.999 becomes 99%, cut off and not rounded, so the text does not claim 100%
        // early. The bar stands at 999 of 1000, and 45 seconds read as under a minute.
        QCOMPARE(controls(page).progress()->title()->text(), QStringLiteral("Making the game for this computer"));
        QCOMPARE(controls(page).progress()->detail()->text(), QStringLiteral("99% \u00b7 under a minute left"));
        QCOMPARE(controls(page).progress()->doneValue(), 999);
        QVERIFY(!controls(page).progress()->isSweeping());
        // A negative time means that it is not known. timeLeftText gives an empty string for -1,
        // so the page has to supply the words itself.
        Q_EMIT app.runner().progress(0.25, -1, QStringLiteral("Reading your disc"));
        QCOMPARE(controls(page).progress()->detail()->text(), QStringLiteral("25% \u00b7 time left not known yet"));
        // A fraction that is not a number counts as nothing done. The check comes before the
        // conversion to a whole percentage, which has no defined result for such a value.
        Q_EMIT app.runner().progress(std::nan(""), 30, QStringLiteral("Reading your disc"));
        QCOMPARE(controls(page).progress()->detail()->text(), QStringLiteral("0% \u00b7 under a minute left"));
        // A fraction above one is held at one: 1.7 reads as 100% and fills the bar to 1000, not
        // 1700.
        Q_EMIT app.runner().progress(1.7, 0, QStringLiteral("Reading your disc"));
        QCOMPARE(controls(page).progress()->detail()->text(), QStringLiteral("100% \u00b7 under a minute left"));
        QCOMPARE(controls(page).progress()->doneValue(), 1000);

        QTest::mouseClick(controls(page).stop(), Qt::LeftButton);
        QTRY_COMPARE(page.stateValue(), int(SetupPage::Failed));
        QCOMPARE(controls(page).error()->text(), QStringLiteral("Preparing was stopped."));
        // Asked for, so a neutral note, not an error.
        QCOMPARE(textColor(controls(page).error()), LauncherTheme::instance().color(LauncherTheme::TextMuted));
        QVERIFY(!app.isPreparing());
        // The same when the Stop came from the game's card.
        QTest::mouseClick(controls(page).tryAgain(), Qt::LeftButton);
        // Waits for the second build to be under way, so that the cancel below has something to
        // stop.
        QTRY_VERIFY(app.isPreparing());
        // Cancels through the application and not through the page's button. The page must learn
        // of it from the model and still show it as a stop the player asked for, in the muted
        // colour.
        app.cancelPreparation();
        QTRY_COMPARE(page.stateValue(), int(SetupPage::Failed));
        QCOMPARE(textColor(controls(page).error()), LauncherTheme::instance().color(LauncherTheme::TextMuted));
        // A late report from a finished run changes nothing: no record anywhere.
        Q_EMIT app.runner().finished(QStringLiteral("/nowhere/korvane"));
        // The state is Failed already, so the late report must neither turn it to Ready nor leave
        // a record behind. The checks after this look for one in the game folder and at the root
        // of the disk.
        QCOMPARE(page.stateValue(), int(SetupPage::Failed));
        QVERIFY(!app.gameFolder().readPrepared().exists);
        QVERIFY(!QFileInfo::exists(app.gameFolder().preparedFilePath()));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/prepared.json")));
    }

    // A page or a card made (or opened on another disc) while the model builds shows that
    // build as it is, whoever started it.
    void viewsMadeMidBuildShowTheBuild()
    {
        // SetupScene is not used here because it would make the window together with the
        // application. The build has to be running before the page exists.
        UiFixture launcher;
        launcher.options.prepare.fakePrepare = QStringLiteral("hang");
        launcher.options.gameFolder = launcher.gameFolder();
        LauncherApp& app = launcher.load();
        QCOMPARE(app.identifyDisc(sampleDisc()).verdict, DiscVerdict::Supported);
        QString message;
        QVERIFY2(app.prepare(sampleDisc(), QString(), &message), qPrintable(message));
        Q_EMIT app.runner().progress(0.5, 150, QStringLiteral("Making the game for this computer"));

        // The progress report went out before this page was made, so the page cannot have received
        // the signal. What it shows must come from the state the application keeps.
        SetupWindow w(app);
        SetupPage& page = *w.page;
        // Opening with no disc and opening with the disc being built must both end at the running
        // build, with its last report and its Stop button.
        for (const QString& asked : {QString(), sampleDisc()}) {
            page.open(asked);
            QCOMPARE(page.stateValue(), int(SetupPage::Building));
            QCOMPARE(page.chosenDisc().path, sampleDisc());
            QCOMPARE(controls(page).progress()->title()->text(), QStringLiteral("Making the game for this computer"));
            // 150 seconds are two and a half minutes, and a half is rounded up to 3.
            QCOMPARE(controls(page).progress()->detail()->text(), QStringLiteral("50% \u00b7 about 3 minutes left"));
            QVERIFY(controls(page).stop()->isVisible());
            QVERIFY(controls(page).leave()->isVisible());
            QVERIFY(!controls(page).folderRow()->isEnabled());
        }

        // The card is not shown, so isVisible would be false for all its parts. isVisibleTo asks
        // instead whether a part would be seen if the card were.
        GameCard card(app, sampleDisc());
        QVERIFY(card.progress()->isVisibleTo(&card));
        QVERIFY(card.stopButton()->isVisibleTo(&card));
        QVERIFY(!card.action()->isVisibleTo(&card));
        QCOMPARE(card.progress()->detail()->text(), QStringLiteral("50% \u00b7 about 3 minutes left"));
        // The card has to follow reports that arrive after it was made, not only the one it found
        // at the start.
        Q_EMIT app.runner().progress(0.75, 30, QStringLiteral("Almost done"));
        QCOMPARE(card.progress()->title()->text(), QStringLiteral("Almost done"));

        // Stop on the card ends the build; the page and the card then say it did not finish.
        QTest::mouseClick(card.stopButton(), Qt::LeftButton);
        // No waiting here: the stop ends the build within the click, and both views have already
        // changed when it returns.
        QVERIFY(!app.isPreparing());
        QCOMPARE(page.stateValue(), int(SetupPage::Failed));
        QVERIFY(!card.progress()->isVisibleTo(&card));
        QCOMPARE(card.status()->text(), unfinishedBuildText());
        QCOMPARE(card.action()->text(), QStringLiteral("Try again"));
    }

    // Qt Test calls timeLeft once for each row added here and names the row in a failure.
    void timeLeft_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // The rows stand on both sides of each change of wording. Under 60 seconds there is no
        // number; from 60 the minutes are rounded to the nearest with halves going up, so 89 gives
        // 1, 90 and 149 give 2, and 150 gives 3.
        QTest::newRow("-1") << qint64(-1) << QString();
        QTest::newRow("0") << qint64(0) << "under a minute left";
        QTest::newRow("45") << qint64(45) << "under a minute left";
        QTest::newRow("59") << qint64(59) << "under a minute left";
        QTest::newRow("60") << qint64(60) << "about a minute left";
        QTest::newRow("89") << qint64(89) << "about a minute left";
        QTest::newRow("90") << qint64(90) << "about 2 minutes left";
        QTest::newRow("149") << qint64(149) << "about 2 minutes left";
        QTest::newRow("150") << qint64(150) << "about 3 minutes left";
        // The largest value divided by 60 is 153722867280912930 with 7 seconds over, which rounds
        // down. Adding half a minute to the seconds before dividing would overflow, so this row
        // guards the way the rounding is done.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "about 153722867280912930 minutes left";
    }

    void timeLeft()
    {
        // The names fetched must match the column names in timeLeft_data, and so must the types.
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(timeLeftText(seconds), text);
    }

    // A sheet's .bin, typed, chosen or dropped, is the disc its sheet makes up.
    void aBinIsChosenAsTheSheetThatNamesIt()
    {
        SetupScene scene("ok:0.3", false);
        SetupPage& page = *scene.window->page;
        page.open(QString());
        controls(page).discPath()->setText(sampleDisc(QStringLiteral("korvane-sample.bin")));
        // Typing alone is not taken as a choice in these tests; Return in the field is what makes
        // the page read the disc.
        QTest::keyClick(controls(page).discPath(), Qt::Key_Return);
        QCOMPARE(page.chosenDisc().verdict, DiscVerdict::Supported);
        // The path changes from the .bin that was typed to the .cue that names it, and the library
        // holds one entry for the pair, not two.
        QCOMPARE(page.chosenDisc().path, sampleDisc(QStringLiteral("korvane-sample.cue")));
        QCOMPARE(scene.app->library().entries().size(), 1);
        QVERIFY(controls(page).card());
    }

    void discsThatCannotBePrepared()
    {
        SetupScene scene("ok:0.3", false);
        UiFixture& launcher = scene.launcher;
        LauncherApp& app = *scene.app;
        SetupWindow& w = *scene.window;
        SetupPage& page = *w.page;
        page.open(QString());

        // The blanks around the path have to be dropped: the library is asked below for the path
        // without them.
        controls(page).discPath()->setText(
            QStringLiteral("  %1  ").arg(sampleDisc(QStringLiteral("korvane-sample-other-region.iso"))));
        QTest::keyClick(controls(page).discPath(), Qt::Key_Return);
        // A disc from another region is recognised, so it enters the library and gets a card. It
        // is neither selected nor made the current disc, and Build stays disabled with the reason
        // in the hint.
        QCOMPARE(page.chosenDisc().verdict, DiscVerdict::OtherRegion);
        QVERIFY(app.library().find(sampleDisc(QStringLiteral("korvane-sample-other-region.iso"))));
        QVERIFY(controls(page).card());
        QVERIFY(!controls(page).card()->isSelected());
        QVERIFY(app.currentDisc().isEmpty());
        QVERIFY(!controls(page).build()->isEnabled());
        QVERIFY(controls(page).hint()->text().contains(QStringLiteral("European")));
        // The hint is also the button's accessible description, so a screen reader gives the
        // reason together with the disabled button.
        QCOMPARE(controls(page).build()->accessibleDescription(), controls(page).hint()->text());

        DialogRecorder dialog;
        dialog.answer = sampleDisc(QStringLiteral("not-a-disc.iso"));
        QTest::mouseClick(controls(page).chooseDisc(), Qt::LeftButton);
        QCOMPARE(dialog.title, QStringLiteral("Choose your disc image of Korvane Sample"));
        // The engine's own extensions first, then every container the launcher reads.
        QCOMPARE(dialog.filter, QStringLiteral("Disc images (*.iso *.cue *.bin *.chd *.cso *.zso)"));
        // The dialog opens in the folder of the disc chosen before, even though that disc could
        // not be used.
        QCOMPARE(dialog.start, sampleDiscFolder());
        QCOMPARE(page.chosenDisc().verdict, DiscVerdict::NotADisc);
        // A file that is no disc gets no card, and the one of the previous disc has to disappear.
        // The status line takes its place.
        QVERIFY(!controls(page).card());
        QVERIFY(controls(page).status()->isVisible());
        // The player's words first, on the field too; the reader's words in the details.
        QCOMPARE(controls(page).status()->text(),
                 discWords(page.chosenDisc(), app.description()).headline);
        // Takes the text up to the first full stop followed by a space, which is the opening
        // sentence. The technical term may not occur there; the details label checked below has
        // it.
        QVERIFY(!controls(page).status()->text().section(QStringLiteral(". "), 0, 0).contains(QStringLiteral("ISO 9660")));
        QCOMPARE(controls(page).discPath()->accessibleDescription(), controls(page).status()->text());
        const auto* details = page.findChild<QLabel*>(QStringLiteral("setup_disc_details"));
        QVERIFY(details && details->isVisible());
        QVERIFY(details->text().contains(QStringLiteral("no ISO 9660 volume descriptor at sector 16")));
        QCOMPARE(textColor(controls(page).status()), LauncherTheme::instance().color(LauncherTheme::Danger));

        dialog.answer.clear();  // cancelled: nothing changes
        QTest::mouseClick(controls(page).chooseDisc(), Qt::LeftButton);
        QCOMPARE(page.chosenDisc().verdict, DiscVerdict::NotADisc);

        // The disc vanishes between choosing it and pressing Build: refused in words, page Failed.
        const QString copy = launcher.root() + QStringLiteral("/copy.iso");
        // A copy is used because the test deletes it, and the other tests need the sample discs
        // themselves.
        QVERIFY(QFile::copy(sampleDisc(), copy));
        controls(page).discPath()->setText(copy);
        QTest::keyClick(controls(page).discPath(), Qt::Key_Return);
        QVERIFY(controls(page).build()->isEnabled());
        QVERIFY(QFile::remove(copy));
        // The button is still enabled, since the page has not looked at the file again. The
        // refusal comes when the build is asked for, before the runner starts, so the state is
        // Failed at once.
        QTest::mouseClick(controls(page).build(), Qt::LeftButton);
        QCOMPARE(page.stateValue(), int(SetupPage::Failed));
        QCOMPARE(controls(page).error()->text(), QStringLiteral("The disc image is no longer where it was."));
        QVERIFY(controls(page).tryAgain()->isVisible());
        QVERIFY(!app.isPreparing());
    }

    // A folder of the player's own files is refused where the player can read it, and choosing
    // a usable folder afterwards takes the sentence away again.
    void aFolderOfOtherFilesIsRefusedInSight()
    {
        SetupScene scene("ok:0.3", true);
        UiFixture& launcher = scene.launcher;
        LauncherApp& app = *scene.app;
        SetupPage& page = *scene.window->page;
        page.open(sampleDisc());
        const QString before = app.gameFolder().folder();

        DialogRecorder dialog;
        dialog.answer = launcher.root() + QStringLiteral("/Korvane");
        // The file goes into a folder named title inside the chosen one, so the refusal has to
        // consider what the game's folder would contain and not only whether the chosen folder
        // exists.
        QVERIFY(writeFile(dialog.answer + QStringLiteral("/title/mine.txt"), "mine"));
        QTest::mouseClick(controls(page).folderRow()->change(), Qt::LeftButton);
        QCOMPARE(app.gameFolder().folder(), before);
        QVERIFY(controls(page).error()->isVisible());
        QVERIFY2(controls(page).error()->text().contains(QStringLiteral("already holds other files")),
                 qPrintable(controls(page).error()->text()));
        // Refusing a folder is no failed build: the page stays Idle with Build in sight, and the
        // old game folder remains in use.
        QCOMPARE(page.stateValue(), int(SetupPage::Idle));
        QVERIFY(controls(page).build()->isVisible());

        dialog.answer = launcher.root() + QStringLiteral("/Empty");
        QDir().mkpath(dialog.answer);
        QTest::mouseClick(controls(page).folderRow()->change(), Qt::LeftButton);
        QVERIFY(app.gameFolder().folder().startsWith(dialog.answer));
        QVERIFY(!controls(page).error()->isVisible());
        // The text is emptied as well as hidden, so that a later showing cannot bring the old
        // sentence back.
        QVERIFY(controls(page).error()->text().isEmpty());

        // The folder of its own that the game gets is said, and the next dialog starts where
        // the game is (or, once that is gone, the nearest folder above it).
        const QString game = app.gameFolder().folder();
        QVERIFY(game.endsWith(QStringLiteral("/Korvane Sample")));
        const auto* place = page.findChild<QLabel*>(QStringLiteral("setup_folder_place"));
        QVERIFY(place);
        QCOMPARE(place->text(), QStringLiteral("The game goes into %1.").arg(app.data().displayPath(game)));
        // An empty answer cancels the dialogs that follow. They only record where they would
        // start, and the game folder stays as it is.
        dialog.answer.clear();
        QTest::mouseClick(controls(page).folderRow()->change(), Qt::LeftButton);
        QCOMPARE(dialog.start, game);
        // The chosen folder is /Empty and the game's own folder lies inside it. With the inner one
        // deleted, the nearest folder that still exists is /Empty, where the next dialog must
        // start.
        QVERIFY(QDir(game).removeRecursively());
        QTest::mouseClick(controls(page).folderRow()->change(), Qt::LeftButton);
        QCOMPARE(dialog.start, launcher.root() + QStringLiteral("/Empty"));
    }

    // The disc card is made after the page, and a new one for every disc chosen: Tab must
    // still reach it between "Choose…" and the folders, not after "Build the game".
    void tabReachesTheDiscCardInReadingOrder()
    {
        SetupScene scene("ok:0.3", true);
        SetupWindow& w = *scene.window;
        SetupPage& page = *w.page;
        // Keyboard focus is given only in an active window, so the checks of focusWidget below
        // depend on this.
        QApplication::setActiveWindow(&w.window);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        // The second turn replaces the first card with a new one, which has to be put into the Tab
        // order again. The other region's disc serves as well, because it gets a card too.
        for (const char* name : {"korvane-sample.iso", "korvane-sample-other-region.iso"}) {
            controls(page).discPath()->setText(sampleDisc(QString::fromLatin1(name)));
            QTest::keyClick(controls(page).discPath(), Qt::Key_Return);
            QTRY_VERIFY(controls(page).card() && controls(page).card()->isVisible());
            // Starts each turn at the button before the card, so that a single Tab must land on
            // the card and the next one on the folder's button.
            controls(page).chooseDisc()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(controls(page).chooseDisc(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), controls(page).card());
            QTest::keyClick(controls(page).card(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), controls(page).folderRow()->change());
        }
    }

    // The settings rows are built after the page's first paint; they still come between the
    // folders and Advanced in Tab order, in reading order, as if built with the page.
    void settingsRowsBuiltLaterKeepReadingOrder()
    {
        SetupScene scene("ok:0.3", true);
        SetupPage& page = *scene.window->page;
        // Searches the page directly and waits for the rows. Asking through controls(page) would
        // make the page finish building at that moment, and the building after the first paint
        // would go untested.
        QTRY_VERIFY(!page.findChildren<SettingsRow*>().isEmpty());
        QList<QWidget*> chain;
        // The focus chain is a ring, so the walk ends when it is back at the page. It also passes
        // widgets outside the page, which isAncestorOf leaves out.
        for (QWidget* w = page.nextInFocusChain(); w != &page; w = w->nextInFocusChain())
            if (page.isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
                chain.append(w);
        QList<QWidget*> reading;
        // findChildren follows the object tree, parents before their children. Comparing it with
        // the focus chain shows whether rows added late were linked in at their place or at the
        // end.
        for (QWidget* w : page.findChildren<QWidget*>())
            if (w->focusPolicy() & Qt::TabFocus)
                reading.append(w);
        QCOMPARE(chain, reading);
        // indexOf gives -1 for a widget that is missing from the chain. A missing switch then
        // fails the first comparison below and a missing Advanced button the second.
        const qsizetype vsync =
            chain.indexOf(controls(page).row(QStringLiteral("video.vsync"))->findChild<SwitchControl*>());
        QVERIFY(chain.indexOf(controls(page).folderRow()->change()) < vsync);
        QVERIFY(vsync < chain.indexOf(controls(page).advanced()));
    }

    // The reason wraps within the column's 720 pixels; its height was asked for at the whole
    // page width, one line, so the second line was cut off and the row above squeezed.
    void aWrappedReasonGetsEveryLine()
    {
        SetupScene scene("ok:0.3", false);
        SetupPage& page = *scene.window->page;
        // The disc of another game is refused with a reason long enough to need more than one
        // line.
        page.open(sampleDisc(QStringLiteral("another-game.iso")));
        QTRY_VERIFY(controls(page).status()->isVisible());
        QLabel* status = controls(page).status();
        QVERIFY(status->width() <= 720);
        // The height needed is asked for at the width the label really has. The layout may still
        // be settling after the text changed, hence the repeated check.
        QTRY_VERIFY2(status->height() >= status->heightForWidth(status->width()),
                     qPrintable(QStringLiteral("%1 high, needs %2")
                                    .arg(status->height())
                                    .arg(status->heightForWidth(status->width()))));
        // The button in the row above must keep the height it asks for, which shows that the extra
        // line did not take its space from that row.
        QCOMPARE(controls(page).chooseDisc()->height(), controls(page).chooseDisc()->sizeHint().height());
    }

    // The switch in the advanced area is kept in launcher.json and reaches the runner at once;
    // a launcher.json that cannot be written is said, the choice still applies.
    void objectCacheSwitch()
    {
        SetupScene scene("", true);
        LauncherApp& app = *scene.app;
        SetupPage& page = *scene.window->page;
        page.open(sampleDisc());
        // The switch acts on this runner only, so the test has to run without a simulated one and
        // checks that it really got it.
        auto* runner = qobject_cast<BundledPrepareRunner*>(&app.runner());
        QVERIFY(runner);
        QVERIFY(controls(page).objectCache()->isChecked());
        QVERIFY(runner->objectCacheUsed());
        // Kept for comparison: a choice that could be saved leaves the explanation as it was, and
        // only a failed save replaces it.
        const QString explanation = controls(page).objectCacheText()->text();
        QVERIFY(explanation.startsWith(QStringLiteral("Keeps compiled parts in the game folder")));

        // The switch lies in the advanced area, which starts closed, so it is opened before the
        // mouse can reach the switch.
        QTest::mouseClick(controls(page).advanced(), Qt::LeftButton);
        QTest::mouseClick(controls(page).objectCache(), Qt::LeftButton);
        QVERIFY(!controls(page).objectCache()->isChecked());
        QVERIFY(!runner->objectCacheUsed());
        const QString json = app.data().launcherJsonPath();
        // A key missing from the file would read as undefined, which is not equal to false. The
        // comparison thus also proves that the value was written.
        QCOMPARE(QJsonDocument::fromJson(readFile(json)).object().value("object_cache"), QJsonValue(false));
        QCOMPARE(controls(page).objectCacheText()->text(), explanation);

        QVERIFY(QFile::remove(json) && QDir().mkpath(json));
        // This second click turns the cache on again while a folder stands where the file belongs.
        // The runner must follow even though the save fails.
        QTest::mouseClick(controls(page).objectCache(), Qt::LeftButton);
        QVERIFY(runner->objectCacheUsed());
        QCOMPARE(controls(page).objectCacheText()->text(),
                 QStringLiteral("This applies now, but it could not be kept for next time."));
    }

    void anotherComputersTarget()
    {
        SetupScene scene("ok:0.3", true);
        LauncherApp& app = *scene.app;
        SetupWindow& w = *scene.window;
        SetupPage& page = *w.page;
        page.open(sampleDisc());
        QVERIFY(!controls(page).advancedArea()->isVisible());
        QCOMPARE(controls(page).targets()->value(), app.targetName());
        QVERIFY(controls(page).targetText()->text().startsWith(QStringLiteral("This computer (")));

        // The list of targets is still in the closed area. The key is sent straight to it, and the
        // checks below expect the area to be open afterwards without a click on Advanced, so that
        // a choice other than this computer is not left out of sight.
        controls(page).targets()->setFocus();
        QTest::keyClick(controls(page).targets(), Qt::Key_Home);  // the first target is not this one on Linux
        QVERIFY(controls(page).targets()->value() != app.targetName());
        QVERIFY(controls(page).advanced()->isChecked());
        QVERIFY(controls(page).advancedArea()->isVisible());
        const GameTarget* chosen = app.description().findTarget(controls(page).targets()->value());
        QCOMPARE(controls(page).targetText()->text(), QStringLiteral("Another computer (%1).").arg(chosen->label));

        QTest::mouseClick(controls(page).build(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(page.stateValue(), int(SetupPage::Ready), 10000);
        // The build is Ready, yet Play stays hidden, because what was made is meant for another
        // computer.
        QVERIFY(!controls(page).play()->isVisible());
        QCOMPARE(controls(page).leave()->text(), QStringLiteral("Go to the launcher"));
        QSignalSpy completed(&page, &SetupPage::completed);
        QTest::mouseClick(controls(page).leave(), Qt::LeftButton);
        // Leaving after a finished build emits completed, the same signal that Play gives, so the
        // owner of the page needs to listen to only one.
        QCOMPARE(completed.count(), 1);

        // Opening again starts over on this computer, collapsed state kept as the player left it.
        page.open(sampleDisc());
        // open brings the page back from Ready to Idle, even for the same disc, and puts the
        // target back to this computer.
        QCOMPARE(page.stateValue(), int(SetupPage::Idle));
        QCOMPARE(controls(page).targets()->value(), app.targetName());
        QVERIFY(!controls(page).progress()->isVisible());
    }

    void subfoldersOutsideTheGameFolder()
    {
        SetupScene scene("ok:0.3", true);
        UiFixture& launcher = scene.launcher;
        SetupWindow& w = *scene.window;
        SetupPage& page = *w.page;
        page.open(QString());
        FolderRow* saves = subfolderRow(page, QStringLiteral("saves"));
        QCOMPARE(saves->objectName(), QStringLiteral("setup_folder_saves"));
        QVERIFY(page.findChild<QLabel*>(QStringLiteral("setup_folder_saves_help")));

        DialogRecorder dialog;
        // The folder lies under the fixture's home, so it is shown in the short form with "~"
        // while path keeps the full one.
        dialog.answer = launcher.home() + QStringLiteral("/States");
        QDir().mkpath(dialog.answer);
        QTest::mouseClick(saves->change(), Qt::LeftButton);
        QCOMPARE(dialog.title, QStringLiteral("Choose where the save states should be"));
        QCOMPARE(saves->path(), dialog.answer);
        QCOMPARE(saves->shownText(), QStringLiteral("~/States"));
        // The note changes from the general sentence about moving the game folder to one naming
        // what would stay behind.
        QCOMPARE(controls(page).note()->text(),
                 QStringLiteral("The save states live outside the game folder; moving the folder leaves them "
                                "where they are."));

        // The dialog gives the same folder again, so nothing moves and only its starting place is
        // tested.
        QTest::mouseClick(saves->change(), Qt::LeftButton);
        QCOMPARE(dialog.start, dialog.answer);  // starts where it is now
    }

    // The window re-themes the application on a change of scheme; every label of the page,
    // those of its settings rows included, then shows the new scheme's colour.
    void labelColoursFollowTheScheme()
    {
        LauncherTheme& theme = LauncherTheme::instance();
        // The theme is one shared object, so the test sets the light scheme itself and does not
        // rely on what earlier tests left.
        theme.setDark(false);
        applyTheme();
        // Does the re-theming that the description above gives to the window, which is not part of
        // this test. The connection outlives the scene and has to be cut by hand.
        const QMetaObject::Connection rethemes = connect(&theme, &LauncherTheme::changed, [] { applyTheme(); });
        SetupScene scene("", false);
        SetupWindow& w = *scene.window;
        w.page->open(QString());
        // Asking for the row makes the page build its settings rows, so this label exists before
        // the scheme changes and must be recoloured, not made anew.
        QLabel* help = rowFor(*w.page, QStringLiteral("video.vsync"))->help();
        QCOMPARE(textColor(help), theme.color(LauncherTheme::TextMuted));
        QCOMPARE(textColor(controls(*w.page).status()), theme.color(LauncherTheme::TextMuted));

        theme.setDark(true);
        // The expected colour is taken for the dark scheme by name and not from the theme's
        // current state, so a theme that failed to switch cannot make the comparison pass.
        QCOMPARE(textColor(help), LauncherTheme::colorFor(LauncherTheme::TextMuted, true));
        QCOMPARE(textColor(controls(*w.page).status()), LauncherTheme::colorFor(LauncherTheme::TextMuted, true));
        QCOMPARE(textColor(controls(*w.page).progress()->title()), LauncherTheme::colorFor(LauncherTheme::Text, true));
        // Cut before the scheme goes back, so that the return to light does not apply the theme
        // again. The style sheet is then cleared, because it belongs to the whole application and
        // would reach the tests after this one.
        disconnect(rethemes);
        theme.setDark(false);
        qApp->setStyleSheet(QString());
    }
};

QTEST_MAIN(SetupPageTest)
#include "setup_page_test.moc"
