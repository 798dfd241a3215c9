/*
 * Follows the launcher's settings from the environment and the command line into the option
 * structs, and from there into a WindowSession whose page, disc field, sheet or runner is read
 * back. A session loads launcher.json and chooses its page while it is constructed, so the files,
 * the options and, for a relative path, the working directory have to be in place before that.
 * UiFixture supplies the folders for the session tests. The last test needs no session: it covers
 * the window shown when no game description can be loaded.
 */
#include "tests/ui/ui_fixture.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "entry/command_line.h"
#include "entry/find_game_description.h"
#include "entry/launch_options.h"
#include "entry/steam_commands.h"
#include "entry/window_startup.h"
#include "library/game_process.h"
#include "library/launcher_data.h"
#include "runners/bundled_prepare_runner.h"
#include "tests/support/files.h"
#include "tests/support/sample_discs.h"
#include "ui/game_controller.h"
#include "ui/main_window.h"
#include "ui/pages/setup_page.h"
#include "ui/theme/system_scheme.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/sheet_overlay.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using namespace vrek::launcher;
using vrek::test::sampleDescription;
using vrek::test::UiFixture;

namespace {

// Lists one disc under games and sets no current_disc. As continuationOpensSetupWhenNotReady
// shows, the setup page then opens on that disc; a test that needs the choice spelled out inserts
// current_disc itself.
QJsonObject oneDisc(const QString& disc)
{
    return {
        {QStringLiteral("games"), QJsonArray{UiFixture::disc(disc, QStringLiteral("supported"), UiFixture::boot())}}};
}

QString setupDiscPath(MainWindow& window)
{
    // The field is found by its object name, so renaming the widget breaks the lookup. The text
    // returned in that case equals no path, which makes the comparison fail with a readable
    // message instead of reading through a null pointer.
    auto* edit = window.setup()->findChild<QLineEdit*>(QStringLiteral("setup_disc_path"));
    return edit ? edit->text() : QStringLiteral("(no disc field)");
}

}  // namespace

class TestWindowStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { forceScheme(QStringLiteral("light")); }

    // Each of the launcher's variables is read once, at start, into the options that travel
    // down to the model, the runner, the pipeline and the updater.
    void environmentIsReadIntoTheOptions()
    {
        // Starts empty and is filled by hand, so variables set on the machine running the test
        // have no influence.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("VREK_LAUNCHER_GAME_FOLDER"), QStringLiteral("/games/k"));
        environment.insert(QStringLiteral("VREK_LAUNCHER_FAKE_PREPARE"), QStringLiteral("fail:0.1"));
        environment.insert(QStringLiteral("VREK_LAUNCHER_API_URL"), QStringLiteral("http://127.0.0.1:9"));
        environment.insert(QStringLiteral("VREK_LAUNCHER_COMPILE_PREFIX"), QStringLiteral("distcc"));
        // "0" is the value that forbids the cache and ends up as objectCacheForbidden below; "1"
        // changes nothing, as the next test shows.
        environment.insert(QStringLiteral("VREK_LAUNCHER_OBJECT_CACHE"), QStringLiteral("0"));
        environment.insert(QStringLiteral("VREK_LAUNCHER_NO_UPDATE"), QString());  // empty still counts
        environment.insert(QStringLiteral("VREK_LAUNCHER_SCHEME"), QStringLiteral("dark"));
        environment.insert(QStringLiteral("VREK_LAUNCHER_SCREENSHOTS"), QStringLiteral("/pictures"));
        environment.insert(QStringLiteral("VREK_LAUNCHER_FIRST_PAINT"), QStringLiteral("1"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/run/user/1000/bus"));
        LaunchOptions options;
        addLaunchEnvironment(options, environment);
        QVERIFY(options.sessionBus);
        QCOMPARE(options.gameFolder, QStringLiteral("/games/k"));
        QCOMPARE(options.scheme, QStringLiteral("dark"));
        QCOMPARE(options.screenshots, QStringLiteral("/pictures"));
        QVERIFY(options.firstPaint);
        QVERIFY(options.noUpdate);
        // The second step: loadOptionsFor passes on the game folder and gathers the settings for
        // preparation in load.prepare.
        const LoadOptions load = loadOptionsFor(options);
        QCOMPARE(load.gameFolder, QStringLiteral("/games/k"));
        QCOMPARE(load.prepare.fakePrepare, QStringLiteral("fail:0.1"));
        QCOMPARE(load.prepare.apiBaseUrl, QStringLiteral("http://127.0.0.1:9"));
        QCOMPARE(load.prepare.compilePrefix, QStringLiteral("distcc"));
        QVERIFY(load.prepare.objectCacheForbidden);
    }

    void variablesLeftOutKeepTheDefaults_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // An empty name stands for setting no variable at all.
        QTest::newRow("none") << QString() << QString();
        QTest::newRow("object cache 1") << QStringLiteral("VREK_LAUNCHER_OBJECT_CACHE") << QStringLiteral("1");
        // An empty value counts as not set here and for the session bus, unlike
        // VREK_LAUNCHER_NO_UPDATE, where being present is enough.
        QTest::newRow("first paint empty") << QStringLiteral("VREK_LAUNCHER_FIRST_PAINT") << QString();
        QTest::newRow("session bus empty") << QStringLiteral("DBUS_SESSION_BUS_ADDRESS") << QString();
    }

    void variablesLeftOutKeepTheDefaults()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QProcessEnvironment environment;
        if (!name.isEmpty())
            environment.insert(name, value);
        LaunchOptions options;
        addLaunchEnvironment(options, environment);
        QVERIFY(!options.noUpdate);
        QVERIFY(!options.noObjectCache);
        QVERIFY(!options.firstPaint);
        QVERIFY(!options.sessionBus);  // no bus is started where the session names none
        // Comparing the whole struct with a default one covers its fields together instead of
        // naming each.
        QCOMPARE(loadOptionsFor(options).prepare, PrepareOptions());
        QVERIFY(loadOptionsFor(options).gameFolder.isEmpty());
    }

    // The window and --prepare take one rule from the command line into every job.
    void commandLineReachesEveryJob_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<bool>("forbidden");
        const QString url = QStringLiteral("http://127.0.0.1:9/index.json");
        QTest::newRow("nothing given") << QStringList() << QString() << QString() << 0 << false;
        QTest::newRow("all three") << QStringList{"--index", url, "--release", "v9", "--jobs", "3"} << url << "v9" << 3
                                   << false;
        // An option given with an empty value has the same result as one left out.
        QTest::newRow("empty values") << QStringList{"--index=", "--release="} << QString() << QString() << 0 << false;
        // Zero, a negative number and a word all end as 0, the same value as when --jobs is not
        // given. They are not parse errors: the parser takes the value as text and the parse check
        // below still passes.
        QTest::newRow("--jobs 0") << QStringList{"--jobs", "0"} << QString() << QString() << 0 << false;
        QTest::newRow("--jobs -2") << QStringList{"--jobs", "-2"} << QString() << QString() << 0 << false;
        QTest::newRow("--jobs many") << QStringList{"--jobs", "many"} << QString() << QString() << 0 << false;
        QTest::newRow("--no-object-cache") << QStringList{"--no-object-cache"} << QString() << QString() << 0 << true;
    }

    void commandLineReachesEveryJob()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, index);
        QFETCH(QString, tag);
        QFETCH(int, jobs);
        QFETCH(bool, forbidden);
        QCommandLineParser parser;
        addLauncherOptions(parser);
        // parse() only reports an error, while process() would end the test program. The first
        // entry is taken as the program name and skipped, so the arguments start after it.
        QVERIFY(parser.parse(QStringList{QStringLiteral("launcher")} + arguments));
        const LaunchOptions options = launchOptionsFrom(parser);
        // Filled by position, so the order of the fields in PrepareOptions matters here. The last
        // three stay empty because no argument in the table sets them.
        const PrepareOptions expected{index, tag, jobs, forbidden, {}, {}, {}};
        // What --prepare hands to its model.
        QCOMPARE(prepareOptionsFor(options), expected);

        UiFixture fx;
        fx.writeLauncherJson({});
        WindowSession session(sampleDescription(), options);
        QCOMPARE(session.app().prepareOptions(), expected);
        // The cast gives null for a runner of another type, so this also shows that the bundled
        // runner is chosen when no fake preparation is asked for.
        auto* runner = qobject_cast<BundledPrepareRunner*>(&session.app().runner());
        QVERIFY(runner);
        QCOMPARE(runner->objectCacheUsed(), !forbidden);
    }

    void overridesIgnoredByOtherRunners()
    {
        UiFixture fx;
        fx.writeLauncherJson({});
        LaunchOptions options;
        // Asking for a fake preparation selects another runner. The job count and release set
        // below belong to the bundled one, and the session must still start with them present.
        options.fakePrepare = QStringLiteral("ok");
        options.jobsSet = true;
        options.jobs = 3;
        options.releaseSet = true;
        options.release = QStringLiteral("v9");
        WindowSession session(sampleDescription(), options);
        QVERIFY(!qobject_cast<BundledPrepareRunner*>(&session.app().runner()));
    }

    void relativeIsoOpensSetupOnceWithAbsolutePath()
    {
        UiFixture fx;
        const QString current = fx.makeFile(QStringLiteral("current.iso"));
        fx.writeLauncherJson(oneDisc(current));
        const QString previous = QDir::currentPath();
        // The relative path is resolved against the working directory during construction, so the
        // directory is changed just for that. It is restored before the first check because a
        // failing QVERIFY returns at once and would leave later tests running in this fixture's
        // folder.
        QDir::setCurrent(fx.root());
        LaunchOptions options;
        options.isoSet = true;
        // The detour through .. shows that the path is cleaned as well as made absolute: it has to
        // come out as the root followed by /discs/given.iso. The test creates no file there.
        options.iso = QStringLiteral("discs/../discs/given.iso");
        WindowSession session(sampleDescription(), options);
        QDir::setCurrent(previous);
        QVERIFY(session.window().isSetupShown());
        // The continuation would have opened the setup page on the current disc instead.
        QCOMPARE(setupDiscPath(session.window()), fx.root() + QStringLiteral("/discs/given.iso"));
    }

    void continuationOpensSetupWhenNotReady_data()
    {
        QTest::addColumn<bool>("emptyIso");
        QTest::newRow("no --iso") << false;
        // The desktop entry's "--iso=%f" without a file: started from the menu, not on a disc.
        QTest::newRow("an empty --iso") << true;
    }

    void continuationOpensSetupWhenNotReady()
    {
        QFETCH(bool, emptyIso);
        UiFixture fx;
        const QString current = fx.makeFile(QStringLiteral("current.iso"));
        fx.writeLauncherJson(oneDisc(current));
        LaunchOptions options;
        options.noUpdate = true;
        // In the second row isoSet is true while iso stays empty, and the result must equal a
        // start without the option: the setup page on the current disc.
        options.isoSet = emptyIso;
        WindowSession session(sampleDescription(), options);
        QVERIFY(session.window().isSetupShown());
        QCOMPARE(setupDiscPath(session.window()), current);
    }

    // launcher.json that could not be read is kept aside, and the window says so once.
    void aDamagedLauncherJsonIsSaidInTheWindow()
    {
        UiFixture fx;
        const QString data = fx.dataFolder() + QStringLiteral("/launcher.json");
        QVERIFY(QDir().mkpath(fx.dataFolder()));
        QFile file(data);
        // JSON cut off inside the array, so it cannot be parsed. It is written directly because
        // the file has to hold broken text, not a document.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("{\"games\": [") > 0);
        file.close();
        LaunchOptions options;
        options.noUpdate = true;
        {
            // The block ends this session before the next one starts on the same data folder, so
            // the second start sees what the first one left on disk.
            WindowSession session(sampleDescription(), options);
            DetailsSheet* details = session.window().details();
            QVERIFY(details->sheet() && details->sheet()->isVisible());
            // Just the beginning of the name is checked, as the rest of it is not fixed here.
            QVERIFY2(details->log()->toPlainText().contains(QStringLiteral("launcher.json.damaged-")),
                     qPrintable(details->log()->toPlainText()));
        }
        // Said once: the next start finds no launcher.json to complain of.
        WindowSession again(sampleDescription(), options);
        // A sheet that was never created and one that exists but is hidden both count as saying
        // nothing.
        QVERIFY(!again.window().details()->sheet() || !again.window().details()->sheet()->isVisible());
    }

    // --play on a disc whose game is not prepared: no game, the window on its setup flow.
    void playOpensSetupWhenNotReady()
    {
        UiFixture fx;
        // Another disc is the current one: the setup flow must open on the one Steam named.
        const QString current = fx.makeFile(QStringLiteral("current.iso"));
        QJsonObject document = oneDisc(current);
        document.insert(QStringLiteral("current_disc"), current);
        const GameDescription description = vrek::test::testDescription();
        // The file goes to the data folder of this test's own description, since both the app and
        // the session below load that one and not sampleDescription().
        QVERIFY(
            vrek::test::writeFile(launcherDataFolder(description.app_data_folder) + QStringLiteral("/launcher.json"),
                                  QJsonDocument(document).toJson()));
        const QString disc = fx.root() + QStringLiteral("/discs/new.iso");
        QVERIFY(QDir().mkpath(fx.root() + QStringLiteral("/discs")));
        // A supported image, so that NotReady comes from the missing preparation and not from the
        // disc.
        QVERIFY(vrek::test::makeSupportedIso(disc));
        LaunchOptions options;
        options.playSet = true;
        options.play = disc;
        {
            // The attempt to play has an app of its own, gone before the window session loads the
            // same data.
            LauncherApp app;
            app.load(description);
            QCOMPARE(startPlaying(app, disc), PlayStart::NotReady);
            QVERIFY(!app.process().isRunning());
        }
        // setupWindowOptions turns the options of a --play start into those of a window start, and
        // the disc named by play must arrive in the setup page's field.
        WindowSession session(description, setupWindowOptions(options));
        QVERIFY(session.window().isSetupShown());
        QCOMPARE(setupDiscPath(session.window()), disc);
        QVERIFY(session.window().isVisible());
    }

    // --fullscreen opens the window in full screen without changing the kept choice.
    void fullScreenOption()
    {
        UiFixture fx;
        fx.writeLauncherJson({});
        LaunchOptions options;
        options.fullScreen = true;
        WindowSession session(sampleDescription(), options);
        // Retried because the window system may switch to full screen only after events have been
        // handled.
        QTRY_VERIFY(session.window().isFullScreen());
    }

    void continuationKeepsShellWhenReady()
    {
        UiFixture fx;
        fx.writeReadyDisc();
        // Default options as in a plain start: with a ready disc the window stays on its main view
        // instead of the setup page.
        WindowSession session(sampleDescription(), LaunchOptions());
        QVERIFY(!session.window().isSetupShown());
        QVERIFY(session.window().isVisible());
    }

    // The controllers hold no frame back: they start after the window's first paint, on
    // their own.
    void gameControllersStartOnceTheWindowIsSeen()
    {
        if (!GameController::isBuiltIn())
            QSKIP("built without SDL");
        UiFixture fx;
        fx.writeReadyDisc();
        WindowSession session(sampleDescription(), LaunchOptions());
        // The controller may not exist yet, so a null pointer counts as not started.
        const auto started = [&session] {
            const GameController* controller = session.window().gameController();
            return controller != nullptr && controller->isStarted();
        };
        // This has to come straight after construction: no events have been handled since, so a
        // start tied to the first paint cannot have happened. QTRY_VERIFY then runs the event
        // loop, which lets the window paint and the controller start.
        QVERIFY(!started());
        QTRY_VERIFY(started());
    }

    void noDescriptionWindowExplains_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("none beside the application") << false;
        QTest::newRow("damaged description") << true;
    }

    void noDescriptionWindowExplains()
    {
        QFETCH(bool, damaged);
        QTemporaryDir dir;
        // Left empty in the first row, which leads to the general message instead of one about a
        // particular file.
        QStringList candidates;
        if (damaged) {
            candidates << dir.filePath(QStringLiteral("korvane.json"));
            QFile file(candidates.first());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Ends after the comma, so the object is never closed. The text reaches the disk when
            // file goes out of scope at the end of this block, before the description is loaded.
            file.write("{\"name\": \"Korvane\",");
        }
        QString error;
        QVERIFY(!loadFirstGameDescription(candidates, &error));
        // For a damaged file the test fixes only the path and the opening words; the reason after
        // the colon is left open.
        if (damaged)
            QVERIFY2(error.startsWith(candidates.first() + QStringLiteral(" is not a game description: ")),
                     qPrintable(error));
        else
            QCOMPARE(error, QStringLiteral("No game description was found beside the application."));
        const auto window = makeNoDescriptionWindow(error);
        QCOMPARE(window->windowTitle(), QStringLiteral("Korvane Launcher"));
        QCOMPARE(window->minimumSize(), QSize(640, 240));
        auto* title = window->findChild<QLabel*>(QStringLiteral("no_description_title"));
        auto* text = window->findChild<QLabel*>(QStringLiteral("no_description_text"));
        QVERIFY(title && text);
        QCOMPARE(title->text(), QStringLiteral("This launcher has no game to launch"));
        // pixelSize() is -1 for a font sized in points, so this also requires the size to be set
        // in pixels.
        QCOMPARE(title->font().pixelSize(), 17);
        QCOMPARE(text->text(), error + QStringLiteral("\n\nA game ships the launcher with its description beside it. "
                                                      "Download the complete release for your computer and open "
                                                      "the launcher from it."));
        QVERIFY(text->wordWrap());
        // The error can contain a file path, and plain text shows characters such as < and & as
        // they are instead of reading them as markup.
        QCOMPARE(text->textFormat(), Qt::PlainText);
    }
};

// Widgets need a QApplication, which this macro creates; the guiless variant would not do here.
QTEST_MAIN(TestWindowStartup)
#include "window_startup_test.moc"
