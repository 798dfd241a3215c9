// End to end in the window: the real pipeline builds the sample game from the sample disc
// with the release served on 127.0.0.1, Play starts it, and the save state it writes is
// listed and resumed.
#include "page_fixture.h"

#include "app/launcher_app.h"
#include "description/settings_file.h"
#include "disc/disc_identity.h"
#include "library/game_folder.h"
#include "library/game_process.h"
#include "library/launcher_data.h"
#include "runners/prepare_runner.h"
#include "setup_controls.h"
#include "tests/support/files.h"
#include "tests/support/sample_description.h"
#include "tests/support/sample_discs.h"
#include "tests/support/served_release.h"
#include "ui/main_window.h"
#include "ui/pages/games_page.h"
#include "ui/pages/save_states_page.h"
#include "ui/pages/setup_page.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/disc_list.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/game_card.h"
#include "ui/widgets/progress_panel.h"
#include "ui/widgets/save_state_card.h"
#include "ui/widgets/settings_row.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace vrek::launcher;
using namespace vrek::test;

namespace {

// Takes the last file in name order, which is the newest because the start time is part of the
// name. Gives an empty string when there is no play log yet.
QString newestPlayLog(const LauncherApp& app)
{
    const QDir logs(app.data().logsFolder());
    const QStringList plays = logs.entryList({QStringLiteral("play-*.log")}, QDir::Files, QDir::Name);
    return plays.isEmpty() ? QString() : logs.filePath(plays.last());
}

const QString kLauncher = QStringLiteral(VREK_BINARY_DIR "/bin/launcher");

}  // namespace

class SetupPipelineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buildPlayAndResume()
    {
        // Declared first and so destroyed last, which keeps the server up for as long as the
        // launcher and the window exist.
        vrek::test::ServedRelease release;
        QString error;
        QVERIFY2(release.start(&error), qPrintable(error));

        UiFixture launcher;
        GameDescription description = sampleDescription();
        description.index_url = release.indexUrl();
        LauncherApp& app = launcher.load(description);

        QWidget window;
        window.resize(1120, 900);
        auto* sheet = new DetailsSheet(&window);
        auto* page = new SetupPage(app, *sheet, &window);
        page->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        page->open(release.disc());
        QVERIFY(controls(*page).build()->isEnabled());
        for (SettingsRow* row : controls(*page).rows()) {
            if (row->key() == QLatin1String("engine.fast_boot"))
                clickChoice(row, QStringLiteral("on"));  // no folder yet: kept until Build
        }
        // With no game folder the choice has nowhere to be written, so it waits in the page as one
        // pending entry.
        QCOMPARE(page->pending().size(), 1);

        QTest::mouseClick(controls(*page).build(), Qt::LeftButton);
        QCOMPARE(page->stateValue(), int(SetupPage::Building));
        // These checks run straight after the click with no event loop in between, so Build must
        // take the default folder and empty the pending list before it returns.
        QCOMPARE(app.gameFolder().folder(), app.gameFolder().defaultFolder());
        QVERIFY(page->pending().isEmpty());
        QSignalSpy progress(&app.runner(), &PrepareRunner::progress);
        // Waits up to five minutes for the page to leave Building, not to reach Ready. A failed
        // build therefore ends the wait at once, and the next check prints the page's own error
        // text.
        QTRY_VERIFY_WITH_TIMEOUT(page->stateValue() != int(SetupPage::Building), 300000);
        QVERIFY2(page->stateValue() == int(SetupPage::Ready), qPrintable(controls(*page).error()->text()));
        QVERIFY(progress.count() > 0);
        QCOMPARE(controls(*page).progress()->title()->text(), QStringLiteral("Your game is ready"));
        QVERIFY(app.isCurrentDiscReady());
        QCOMPARE(readSettingValue(app.settingsPath(), QStringLiteral("engine.fast_boot")), QStringLiteral("on"));
        QVERIFY(!readSettingValue(app.settingsPath(), QStringLiteral("paths.savestate_dir")).isEmpty());

        // The spy has to exist before the click, because the count is read right after it without
        // running the event loop.
        QSignalSpy completed(page, &SetupPage::completed);
        QTest::mouseClick(controls(*page).play(), Qt::LeftButton);
        QCOMPARE(completed.count(), 1);
        QSignalSpy ended(&app.process(), &GameProcess::finished);
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, 60000);
        QVERIFY(ended.at(0).at(0).toBool());

        SaveStatesPage states(app);
        // The page is created after the first run has ended, so the state that run wrote is there
        // to be listed.
        QCOMPARE(states.stateCards().size(), 1);
        SaveStateCard* card = states.stateCards().first();
        QVERIFY(card->saveState().frame > 0);
        QVERIFY(!card->showsPlaceholder());  // the game drew its own picture
        states.show();
        QVERIFY(QTest::qWaitForWindowExposed(&states));
        QTest::qWait(1100);  // a new play log gets a new second in its name
        QTest::mouseClick(card->resume(), Qt::LeftButton);
        QVERIFY(!states.error()->isVisible());
        // The same spy counts both runs, so a count of two means the resumed one has ended, and
        // index 1 holds its result.
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 2, 60000);
        QVERIFY(ended.at(1).at(0).toBool());
        QVERIFY(readFile(newestPlayLog(app)).contains("resumed from state"));
    }

    // The player leaves the setup page while the real build runs, uses the games page, whose
    // card keeps the build's progress and Stop across a library change, and comes back.
    void leaveTheBuildAndComeBack()
    {
        vrek::test::ServedRelease release;
        QString error;
        // About five seconds of download: the build is still under way while the player looks around.
        QVERIFY2(release.start(&error, {QStringLiteral("--rate"), QStringLiteral("10000")}), qPrintable(error));
        UiFixture launcher;
        GameDescription description = sampleDescription();
        description.index_url = release.indexUrl();
        LauncherApp& app = launcher.load(description);
        MainWindow window(app);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showSetup(release.disc());
        SetupPage& page = *window.setup();
        QTest::mouseClick(controls(page).build(), Qt::LeftButton);
        QCOMPARE(page.stateValue(), int(SetupPage::Building));
        QTRY_VERIFY_WITH_TIMEOUT(!app.build().phase.isEmpty(), 60000);
        QVERIFY(app.isPreparing());

        QTest::keyClick(&page, Qt::Key_Escape);
        QVERIFY(!window.isSetupShown());
        window.showPage(MainWindow::Games);
        DiscList* list = window.games()->discs();
        QCOMPARE(list->cardList().size(), 1);
        GameCard* card = list->cardList().first();
        QVERIFY(card->progress()->isVisibleTo(card));
        QVERIFY(card->stopButton()->isVisibleTo(card));
        QCOMPARE(card->progress()->title()->text(), app.build().phase);
        // Another disc added: the cards are made anew, and the building one still shows it.
        app.identifyDisc(vrek::test::sampleDiscFolder() + QStringLiteral("/korvane-sample-other-region.iso"));
        QCOMPARE(list->cardList().size(), 2);
        card = list->cardList().first();
        QCOMPARE(card->path(), release.disc());
        QVERIFY(card->progress()->isVisibleTo(card));
        QVERIFY(card->stopButton()->isVisibleTo(card));
        window.showPage(MainWindow::Settings);
        window.showPage(MainWindow::About);

        window.showSetup(QString());  // back to the setup: the running build, not a new setup
        QVERIFY(window.isSetupShown());
        QCOMPARE(page.stateValue(), int(SetupPage::Building));
        QCOMPARE(page.chosenDisc().path, release.disc());
        QTRY_VERIFY_WITH_TIMEOUT(page.stateValue() != int(SetupPage::Building), 300000);
        QVERIFY2(page.stateValue() == int(SetupPage::Ready), qPrintable(controls(page).error()->text()));
        QVERIFY(app.isCurrentDiscReady());
    }

    // A build cut short by a kill (as by a crash or a power cut) is said at the next start,
    // from the note it left in the game folder.
    void anInterruptedBuildIsSaidAtTheNextStart()
    {
        UiFixture launcher;
        // The index never comes: the build is sure to be under way when it is killed.
        QTemporaryDir served;
        vrek::test::HttpServer silent;
        QString error;
        QVERIFY2(silent.start(served.path(), {QStringLiteral("--stall")}, &error), qPrintable(error));
        const QString disc = vrek::test::sampleDiscFolder() + QStringLiteral("/korvane-sample.iso");
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(kLauncher,
                    {QStringLiteral("--prepare"), QStringLiteral("--iso"), disc, QStringLiteral("--folder"),
                     launcher.gameFolder(), QStringLiteral("--index"), silent.url(QStringLiteral("/releases.json"))});
        QVERIFY(child.waitForStarted(10000));
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardError()).contains("Getting the files"), 60000);
        QCOMPARE(child.state(), QProcess::Running);
        child.kill();
        QVERIFY(child.waitForFinished(10000));

        LauncherApp& app = launcher.load();
        QCOMPARE(app.unfinishedBuild(), disc);
        GameCard card(app, disc);
        QCOMPARE(card.status()->text(), unfinishedBuildText());
        QCOMPARE(card.action()->text(), QStringLiteral("Try again"));
        QWidget window;
        window.resize(1120, 900);
        auto* sheet = new DetailsSheet(&window);
        auto* page = new SetupPage(app, *sheet, &window);
        page->open(disc);
        QCOMPARE(page->stateValue(), int(SetupPage::Failed));
        QCOMPARE(controls(*page).error()->text(), unfinishedBuildText());
        QVERIFY(controls(*page).tryAgain()->isVisibleTo(page));
    }
};

QTEST_MAIN(SetupPipelineTest)
#include "setup_pipeline_test.moc"
