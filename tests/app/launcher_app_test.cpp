/*
 * Drives a complete LauncherApp against real files and child processes in a temporary directory,
 * and checks its return values, its sentences, its signals and the files it leaves. init() lays
 * out the discs and fills m_options, which makeApp() hands to load(), so a test changes m_options
 * before it makes the model. The usual path is identifyDisc(), setGameFolder(), prepare(), and
 * then a wait on a signal, because a run's outcome arrives through the event loop. Where a test
 * needs a finished game without a run, writeRecord() puts the record there by hand.
 */
#include "app/launcher_app.h"
#include "app/write_failure_messages.h"

#include "description/game_description.h"
#include "description/platform.h"
#include "description/whole_file_write.h"
#include "disc/disc_identity.h"
#include "library/game_folder.h"
#include "library/game_library.h"
#include "library/game_process.h"
#include "library/launcher_data.h"
#include "library/prepared_record.h"
#include "prepare/prepare_pipeline.h"
#include "runners/bundled_prepare_runner.h"
#include "runners/fake_prepare_runner.h"
#include "runners/prepare_runner.h"
#include "runners/shipped_game_runner.h"
#include "tests/support/environment_scope.h"
#include "tests/support/files.h"
#include "tests/support/sample_description.h"
#include "tests/support/sample_discs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vrek::launcher;
using vrek::test::EnvironmentScope;
using vrek::test::writeFile;

namespace {

// The target that records written by hand carry. initTestCase() compares it with the system the
// test runs on, and Qt Test runs no test function when that fails, so on another platform the
// suite stops there.
const QString kHere = QStringLiteral("linux-x86_64");

// The three places a failed write is put into words.
enum class WrittenFile { GameFolder, LauncherData, PreparedRecord };

// Lets a table row name the message function by an enum value, so one test body can check all
// three.
QString messageFor(WrittenFile file, const WriteFailure& failure)
{
    // There is no default case, so a compiler that checks enum switches can point here when a
    // value is added.
    switch (file) {
    case WrittenFile::GameFolder:
        return gameFolderWriteMessage(failure);
    case WrittenFile::LauncherData:
        return launcherDataSaveMessage(failure);
    case WrittenFile::PreparedRecord:
        return preparedRecordMessage(failure);
    }
    // Reached only with a value outside the enum. The empty string equals none of the expected
    // sentences in the table, so such a row would fail.
    return {};
}

}  // namespace

// Each test gets its own data folder, discs and game folder, with the simulated runner.
class LauncherAppTest : public QObject {
    Q_OBJECT

private:
    // The other members hold paths inside this directory, so it is made first in init() and
    // removed last in cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EnvironmentScope> m_env;
    LoadOptions m_options;  // what the entry would hand over; a simulated runner by default
    QString m_supported;
    QString m_modified;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    // The path alone; nothing creates the folder here. "Model Test" is also the name the launcher
    // adds when it is given only the parent folder, which foldersAndSettingsSignals relies on.
    QString gameFolder() const { return path(QStringLiteral("Games/Model Test")); }

    // Reads m_options at the moment of the call. A second call within one test acts as a restart
    // of the launcher, because the new model finds the data folder and the game folder the first
    // one left.
    std::unique_ptr<LauncherApp> makeApp() const
    {
        auto app = std::make_unique<LauncherApp>();
        app->load(vrek::test::testDescription(), m_options);
        return app;
    }

    // Puts a record into the current game folder as if a run had ended there, with a chosen
    // version and program. The disc has to be identified first, since the result of find() is used
    // without a check, and a game folder has to be set.
    void writeRecord(LauncherApp& app, const QString& disc, const QString& version, const QString& binary)
    {
        PreparedRecord record;
        record.disc = disc;
        record.discSha256 = app.library().find(disc)->identity.sha256;
        record.target = kHere;
        record.binary = binary;
        record.launcherVersion = version;
        // A failed QVERIFY in a helper returns from the helper alone. The test is marked as
        // failed, yet the caller's next lines still run.
        QVERIFY(app.gameFolder().writePrepared(record));
    }

private Q_SLOTS:
    void initTestCase() { QCOMPARE(currentOsName() + QLatin1Char('-') + currentArchName(), kHere); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // Set before a model exists, so launcher.json and the logs land in the test's directory
        // and not in the data of the person running the tests.
        m_env = std::make_unique<EnvironmentScope>(std::initializer_list<QPair<const char*, QString>>{
            {"LOCALAPPDATA", path(QStringLiteral("AppData"))}, {"USERPROFILE", path(QStringLiteral("home"))}});
        // Qt Test uses one object for all test functions, so a "hang" or a start folder set by an
        // earlier test would still be here without this reset.
        m_options = LoadOptions();
        // The simulated run ends by itself a short while after prepare() has returned. That leaves
        // a test time to act while the preparation is under way.
        m_options.prepare.fakePrepare = QStringLiteral("ok:0.2");
        m_supported = path(QStringLiteral("discs/game.iso"));
        m_modified = path(QStringLiteral("discs/modified.iso"));
        // Made before the two images, so that their folder is there when they are written.
        QDir().mkpath(path(QStringLiteral("discs")));
        QVERIFY(vrek::test::makeSupportedIso(m_supported));
        QVERIFY(vrek::test::makeModifiedIso(m_modified));
    }

    void cleanup()
    {
        // The variables are put back while the directory they point into still exists.
        m_env.reset();
        m_dir.reset();
    }

    // Goes through the refusals of canPrepare() in one model, from no disc at all to a disc whose
    // image has gone, with the accepted case in between.
    void canPrepareRefusals()
    {
        auto app = makeApp();
        QCOMPARE(app->identifyDisc(m_supported).verdict, DiscVerdict::Supported);
        const DiscIdentity modified = app->identifyDisc(m_modified);
        QCOMPARE(modified.verdict, DiscVerdict::Modified);
        QVERIFY(!modified.reason.isEmpty());

        QString message;
        QVERIFY(!app->canPrepare(QString(), &message));
        QCOMPARE(message, QStringLiteral("Choose your disc image first."));
        // A path that was never identified gets the same sentence as an empty one: what counts is
        // whether the library knows the disc.
        QVERIFY(!app->canPrepare(path(QStringLiteral("discs/unknown.iso")), &message));
        QCOMPARE(message, QStringLiteral("Choose your disc image first."));
        // For a modified disc canPrepare() passes on the reason found when the disc was
        // identified. prepare() has a sentence of its own for the same disc, as prepareRefusals
        // shows.
        QVERIFY(!app->canPrepare(m_modified, &message));
        QCOMPARE(message, modified.reason);
        // Accepted although no game folder is set yet. canPrepare() judges the disc and the
        // running job; the missing folder is refused by prepare().
        QVERIFY(app->canPrepare(m_supported, &message));

        app->setGameFolder(gameFolder(), true);
        QVERIFY(app->prepare(m_supported, QString(), &message));
        QVERIFY(!app->canPrepare(m_supported, &message));
        QCOMPARE(message, QStringLiteral("The game is already being prepared."));

        // The run is still going, yet the sentence changes from the running job to the lost image.
        // The check of the file therefore comes before the check for a running preparation.
        QFile::remove(m_supported);
        QVERIFY(!app->canPrepare(m_supported, &message));
        QCOMPARE(message, QStringLiteral("The disc image is no longer where it was."));
    }

    // prepare() checks for itself and does not rely on the caller having asked canPrepare(). The
    // disc is judged before the folder: the modified disc is refused for what it is while no
    // folder is chosen either.
    void prepareRefusals()
    {
        auto app = makeApp();
        app->identifyDisc(m_supported);
        app->identifyDisc(m_modified);
        QString message;
        QVERIFY(!app->prepare(m_modified, QString(), &message));
        QCOMPARE(message, QStringLiteral("This disc image cannot be prepared."));
        QVERIFY(!app->prepare(m_supported, QString(), &message));
        QCOMPARE(message, QStringLiteral("Choose where the game should live first."));

        app->setGameFolder(gameFolder(), true);
        QVERIFY(app->prepare(m_supported, QString(), &message));
        // Connected after the accepted start, so the spy counts just what the refused second call
        // emits, which has to be nothing.
        QSignalSpy state(app.get(), &LauncherApp::stateChanged);
        QVERIFY(!app->prepare(m_supported, QString(), &message));
        QCOMPARE(message, QStringLiteral("The game is already being prepared."));
        QCOMPARE(state.count(), 0);
    }

    // Lines in another encoding that the launcher does not need keep their bytes and let
    // the preparation start; a folder it must read from such a line is refused by name.
    void settingsFileInAnotherEncoding()
    {
        auto app = makeApp();
        app->identifyDisc(m_supported);
        const QString ini = gameFolder() + QStringLiteral("/game.ini");
        // The byte F6 is an o with two dots in Latin-1 and cannot stand before "rg" in UTF-8. The
        // escape ends by itself at the r, which is no hex digit. The folder already holds a file
        // here and is still accepted, because game.ini marks it as a game folder.
        QVERIFY(writeFile(ini, "# J\xF6rg\nother.tool = J\xF6rg\n"));
        QString message;
        QVERIFY(app->setGameFolder(gameFolder(), true, &message));
        QVERIFY2(app->prepare(m_supported, QString(), &message), qPrintable(message));
        // Compared by its start only, since the preparation may add its sub-folder keys after
        // these lines.
        QVERIFY(vrek::test::readFile(ini).startsWith("# J\xF6rg\nother.tool = J\xF6rg\n"));
        // Without this wait the next prepare() would be refused for the running job and not for
        // the settings file.
        QTRY_VERIFY_WITH_TIMEOUT(!app->isPreparing(), 10000);

        QVERIFY(writeFile(ini, "# ok\npaths.mc_dir = /home/J\xF6rg/cards\n"));
        QVERIFY(!app->prepare(m_supported, QString(), &message));
        QCOMPARE(message, QStringLiteral("Line 2 of %1 is not UTF-8 text, so its paths.mc_dir cannot be read. "
                                         "Save the file as UTF-8, or remove that line, and try again.")
                              .arg(ini));
        // The refusal has to leave the unreadable line as it was, since the player is asked to
        // mend it.
        QVERIFY(vrek::test::readFile(ini).startsWith("# ok\npaths.mc_dir = /home/J\xF6rg/cards\n"));
    }

    // The states a disc goes through, and prepared comes only once prepared.json is there.
    void discStatesThroughAPreparation()
    {
        auto app = makeApp();
        // The image exists on disk, but the library has not heard of it yet. Missing covers an
        // unknown disc as well as a lost file.
        QCOMPARE(app->discState(m_supported), DiscState::Missing);
        app->identifyDisc(m_supported);
        app->identifyDisc(m_modified);
        // Neither disc has a game folder at this point. The modified one is CannotPrepare and the
        // supported one NoGameFolder, so the verdict is looked at before the folder.
        QCOMPARE(app->discState(m_modified), DiscState::CannotPrepare);
        QCOMPARE(app->discState(m_supported), DiscState::NoGameFolder);
        app->setGameFolder(gameFolder(), true);
        QCOMPARE(app->discState(m_supported), DiscState::NotPrepared);
        QVERIFY(!app->isCurrentDiscReady());

        bool recordWasThere = false;
        DiscState stateAtPrepared = DiscState::Missing;
        // Reads the record and the state inside the signal. Checks made after the wait could not
        // tell whether the record was written before or after prepared was emitted.
        connect(app.get(), &LauncherApp::prepared, this, [&](const QString& binary) {
            recordWasThere = app->gameFolder().readPrepared().binary == binary;
            stateAtPrepared = app->discState(m_supported);
        });
        QSignalSpy prepared(app.get(), &LauncherApp::prepared);
        const QString second = path(QStringLiteral("discs/second.iso"));
        QVERIFY(vrek::test::makeSupportedIso(second));
        app->identifyDisc(second);
        app->setCurrentDisc(second);  // the disc being prepared becomes the current one
        QVERIFY(app->prepare(m_supported));
        QCOMPARE(app->preparingIso(), m_supported);
        // The current disc was set to the second image just above, so this can hold only if
        // prepare() changed it.
        QCOMPARE(app->currentDisc(), m_supported);
        QVERIFY(prepared.wait(5000));
        QVERIFY(recordWasThere);
        QCOMPARE(stateAtPrepared, DiscState::Ready);
        QVERIFY(app->preparingIso().isEmpty());
        QVERIFY(app->isCurrentDiscReady());

        const PreparedRecord record = app->gameFolder().readPrepared();
        QCOMPARE(record.disc, m_supported);
        QCOMPARE(record.target, kHere);
        // The stored version is what a later start compares with its own: a record of another
        // version no longer counts as Ready.
        QCOMPARE(record.launcherVersion, LauncherApp::launcherVersion());
        QCOMPARE(record.binary, gameFolder() + QStringLiteral("/game"));
        QCOMPARE(record.discSha256, app->library().find(m_supported)->identity.sha256);
        QVERIFY(record.when.isValid());
        // The sub-folder keys are in the settings file after the run.
        QCOMPARE(app->setting(QStringLiteral("paths.mc_dir")), gameFolder() + QStringLiteral("/memcards"));

        // The library still has the disc, but its image is gone.
        QVERIFY(QFile::remove(m_supported));
        // The record and the program are still in place, so a lost image outweighs a finished
        // game.
        QCOMPARE(app->discState(m_supported), DiscState::Missing);
    }

    // A build writes the settings file whole. The player's settings from before it, and
    // those changed while it ran, are back afterwards; a key the build wrote keeps its value.
    void settingsSurviveTheBuildsSettingsFile()
    {
        auto app = makeApp();
        app->identifyDisc(m_supported);
        app->setGameFolder(gameFolder(), true);
        // A value that differs from the default, which is "true" for this key. Reading "true"
        // again later shows that the player's line is gone from the file.
        QVERIFY(app->setSetting(QStringLiteral("video.vsync"), QStringLiteral("false")));
        QVERIFY(app->prepare(m_supported));
        QVERIFY(app->setSetting(QStringLiteral("video.scale"), QStringLiteral("1")));
        // The test plays the build's part and replaces the settings file. The event loop has not
        // turned since prepare(), so the model still has the end of the run before it.
        QVERIFY(writeFile(app->settingsPath(), "# written by the build\npaths.mc_dir = x\n"));
        QCOMPARE(app->setting(QStringLiteral("video.vsync")), QStringLiteral("true"));

        // Connected after the player's own changes, so the count below holds only what the end of
        // the run emits.
        QSignalSpy settings(app.get(), &LauncherApp::settingsChanged);
        QSignalSpy prepared(app.get(), &LauncherApp::prepared);
        QVERIFY(prepared.wait(5000));
        QCOMPARE(app->setting(QStringLiteral("video.vsync")), QStringLiteral("false"));
        QCOMPARE(app->setting(QStringLiteral("video.scale")), QStringLiteral("1"));
        // The sub-folder key is the exception to a build keeping what it wrote: x is replaced by
        // the folder the launcher has chosen.
        QCOMPARE(app->setting(QStringLiteral("paths.mc_dir")), gameFolder() + QStringLiteral("/memcards"));
        QCOMPARE(settings.size(), 2);

        // A row the player sets while the build runs stays set over the build's own value.
        QVERIFY(app->prepare(m_supported));
        QVERIFY(app->setSetting(QStringLiteral("video.scale"), QStringLiteral("2")));
        QVERIFY(writeFile(app->settingsPath(), "video.vsync = on\nvideo.scale = 3\n"));
        QVERIFY(prepared.wait(5000));
        // Before this run the player had "false" and did not touch the row during it, so the
        // build's "on" stands. video.scale was set to 2 while the run was on and therefore wins
        // over the build's 3.
        QCOMPARE(app->setting(QStringLiteral("video.vsync")), QStringLiteral("on"));
        QCOMPARE(app->setting(QStringLiteral("video.scale")), QStringLiteral("2"));
    }

    // While a build replaces the game in its folder, nothing may start that game, move the
    // folder, take the disc away or start a second build; each refusal has its own sentence
    // and changes nothing.
    void actionsWhilePreparing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("play") << "play"
                              << "The game is being prepared; you can play it once it is ready.";
        QTest::newRow("resume") << "resume"
                                << "The game is being prepared; you can resume a save state once it is ready.";
        QTest::newRow("set the game folder") << "folder"
                                             << "The game folder cannot change while the game is being prepared.";
        QTest::newRow("set a sub-folder") << "subfolder"
                                          << "The game's folders cannot change while the game is being prepared.";
        QTest::newRow("remove") << "remove"
                                << "This disc is being prepared; you can remove it once the build has ended.";
        QTest::newRow("prepare another disc")
            << "prepare"
            << "Another disc is being prepared; you can build this one once it is ready.";
    }

    void actionsWhilePreparing()
    {
        // The action selects one call in the chain below, and the sentence has to match word for
        // word.
        QFETCH(QString, action);
        QFETCH(QString, sentence);
        // This run does not end by itself, so the refusal cannot depend on how fast the test is.
        // In return the test has to cancel it at the end.
        m_options.prepare.fakePrepare = QStringLiteral("hang");
        const QString twin = path(QStringLiteral("discs/twin.iso"));
        QVERIFY(vrek::test::makeSupportedIso(twin));
        auto app = makeApp();
        app->identifyDisc(m_supported);
        app->identifyDisc(twin);
        app->setGameFolder(gameFolder(), true);
        // The game the build replaces is there and ready: only the rule keeps it from starting.
        const QString program = gameFolder() + QStringLiteral("/old-game");
        QVERIFY(writeFile(program, "#!/bin/sh\nexit 0\n"));
        // The program is made executable so that a play() let through by mistake would really
        // start a process and be seen by the isRunning() check.
        QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeRecord(*app, m_supported, LauncherApp::launcherVersion(), program);
        QCOMPARE(app->discState(m_supported), DiscState::Ready);
        QVERIFY(app->prepare(m_supported));
        // Kept from before the attempt, to show that a refused change of the sub-folder leaves the
        // old path in place.
        const QString cardsBefore = app->gameFolder().subfolderPath(QStringLiteral("memcards"));

        QSignalSpy folders(app.get(), &LauncherApp::foldersChanged);
        QString message;
        // Starts as true, so a row whose action matches no branch fails at the check below and
        // does not pass unnoticed.
        bool done = true;
        if (action == QLatin1String("play"))
            done = app->play(m_supported, &message);
        else if (action == QLatin1String("resume"))
            done = app->play(m_supported, &message, path(QStringLiteral("state.sav")));
        else if (action == QLatin1String("folder"))
            done = app->setGameFolder(path(QStringLiteral("Elsewhere")), true, &message);
        else if (action == QLatin1String("subfolder"))
            done = app->setSubfolder(QStringLiteral("memcards"), path(QStringLiteral("Elsewhere/cards")), &message);
        else if (action == QLatin1String("remove"))
            done = app->removeDisc(m_supported, &message);
        else if (action == QLatin1String("prepare"))
            done = app->prepare(twin, QString(), &message);
        QVERIFY(!done);
        QCOMPARE(message, sentence);
        // The window can ask canPrepare() before it offers the action, so both calls have to give
        // the same sentence for the other disc.
        if (action == QLatin1String("prepare")) {
            QVERIFY(!app->canPrepare(twin, &message));
            QCOMPARE(message, sentence);
        }

        // From here on each check covers what one of the refused actions would have changed: the
        // running game, the folder, the sub-folder, the signal, the library and the job itself.
        QVERIFY(!app->process().isRunning());
        QCOMPARE(app->gameFolder().folder(), gameFolder());
        QCOMPARE(app->gameFolder().subfolderPath(QStringLiteral("memcards")), cardsBefore);
        QCOMPARE(folders.size(), 0);
        QCOMPARE(app->library().entries().size(), 2);
        QCOMPARE(app->build().disc, m_supported);
        QCOMPARE(app->build().folder, gameFolder());
        app->cancelPreparation();
    }

    // The outcome names the job's disc and folder and the record goes where the game was
    // built, whatever was tried meanwhile.
    void theRecordGoesIntoTheJobsFolder()
    {
        auto app = makeApp();
        app->identifyDisc(m_supported);
        app->setGameFolder(gameFolder(), true);
        QSignalSpy finished(app.get(), &LauncherApp::prepareFinished);
        QVERIFY(app->prepare(m_supported));
        const QString elsewhere = path(QStringLiteral("Elsewhere"));
        // Tried while the job runs, so the change is refused. The two file checks below show that
        // the record follows the job and the refused folder received nothing.
        QVERIFY(!app->setGameFolder(elsewhere, true));
        QVERIFY(finished.wait(5000));
        // Arguments 1 and 2 of the signal are the job's disc and folder. A listener needs them
        // because the job has already been cleared from build() when it is done.
        QCOMPARE(finished.first().at(1).toString(), m_supported);
        QCOMPARE(finished.first().at(2).toString(), gameFolder());
        QVERIFY(QFileInfo::exists(gameFolder() + QStringLiteral("/prepared.json")));
        QVERIFY(!QFileInfo::exists(elsewhere + QStringLiteral("/prepared.json")));
        QCOMPARE(app->discState(m_supported), DiscState::Ready);
        QVERIFY(app->build().disc.isEmpty());
        // Afterwards the folder may change again.
        QVERIFY(app->setGameFolder(elsewhere, true));
    }

    // The model keeps the build's phase, fraction and time left for views made mid-build.
    void theBuildIsKeptForViewsMadeLater()
    {
        auto app = makeApp();
        app->identifyDisc(m_supported);
        app->setGameFolder(gameFolder(), true);
        QVERIFY(app->prepare(m_supported));
        // The estimate is there as soon as prepare() returns, before any progress has been
        // reported.
        QCOMPARE(app->build().estimate, QStringLiteral("a few seconds"));
        QSignalSpy progress(app.get(), &LauncherApp::prepareProgress);
        QVERIFY(progress.wait(5000));
        // The signal carries the fraction, the seconds left and the phase, in that order. The last
        // emission is compared, since the kept values are overwritten by each report.
        const QList<QVariant> last = progress.last();
        QCOMPARE(app->build().phase, last.at(2).toString());
        QCOMPARE(app->build().fraction, last.at(0).toDouble());
        QCOMPARE(app->build().etaSeconds, last.at(1).toLongLong());
        QVERIFY(!app->build().phase.isEmpty());
        app->cancelPreparation();
        // The job's last words stay readable after it was cancelled, so a view made later can
        // still show how it ended.
        QCOMPARE(app->build().detail, QStringLiteral("Preparing was stopped."));
    }

    // A build that did not end with the game recorded (stopped, failed, or the launcher gone)
    // is said at the next start from the note it left in the game folder.
    void anUnfinishedBuildIsSaidFromTheFolder()
    {
        m_options.prepare.fakePrepare = QStringLiteral("hang");
        {
            // This model lives in the inner block. Leaving the block destroys it while the run
            // hangs, so no outcome is handled and the note in the folder stays.
            auto app = makeApp();
            app->identifyDisc(m_supported);
            app->setGameFolder(gameFolder(), true);
            QVERIFY(app->prepare(m_supported));
            QCOMPARE(app->unfinishedBuild(), QString());  // not while it runs
        }                                                 // the launcher goes away mid-build
        // Changes only models made after this line; the one destroyed above had taken "hang".
        m_options.prepare.fakePrepare = QStringLiteral("ok:0.2");
        auto app = makeApp();
        QCOMPARE(app->unfinishedBuild(), m_supported);
        QSignalSpy finished(app.get(), &LauncherApp::prepareFinished);
        QVERIFY(app->prepare(m_supported));
        QVERIFY(finished.wait(5000));
        // Checked on the model that ran the build and then on a fresh one, which shows that the
        // note is gone from the folder and not merely forgotten in memory.
        QCOMPARE(app->unfinishedBuild(), QString());
        QCOMPARE(makeApp()->unfinishedBuild(), QString());
    }

    // Another computer's target gets that target's program name, and what it made is not
    // ready to play here.
    void aJobForAnotherTarget()
    {
        auto app = makeApp();
        app->identifyDisc(m_supported);
        app->setGameFolder(gameFolder(), true);
        QSignalSpy prepared(app.get(), &LauncherApp::prepared);
        // The second argument names the target. An empty one means this computer, as the record in
        // discStatesThroughAPreparation shows.
        QVERIFY(app->prepare(m_supported, QStringLiteral("windows-x86_64")));
        // Read while the run is on. The path is kept in a variable because the file is checked
        // only after the run has ended.
        const QString log = app->runner().logPath();
        QVERIFY2(log.startsWith(app->data().folder() + QStringLiteral("/Logs/prepare-")), qPrintable(log));
        QVERIFY(prepared.wait(5000));
        QCOMPARE(prepared.first().first().toString(), gameFolder() + QStringLiteral("/game.exe"));
        QVERIFY(vrek::test::readFile(log).startsWith(
            QStringLiteral("fake prepare: disc=%1 folder=%2 target=windows-x86_64\n")
                .arg(m_supported, gameFolder())
                .toUtf8()));
        QCOMPARE(app->gameFolder().readPrepared().target, QStringLiteral("windows-x86_64"));
        // A record and a program are both there, but the record's target differs from this system,
        // and that alone keeps the disc from being Ready.
        QCOMPARE(app->discState(m_supported), DiscState::NotPrepared);
    }

    // The window hears of a preparation from the model alone, once the model is done in
    // the game folder: the record is there and the settings file the build rewrote has the
    // player's rows and the sub-folder keys back, so a listener's own write comes last.
    void theOutcomeFollowsTheBookkeeping()
    {
        auto app = makeApp();
        app->identifyDisc(m_supported);
        app->setGameFolder(gameFolder(), true);
        QVERIFY(app->setSetting(QStringLiteral("video.vsync"), QStringLiteral("false")));
        // Filled inside the signal and compared after the wait. They hold what a listener sees at
        // that moment, which later reads could not show.
        QString recordThen;
        QString vsyncThen;
        QString cardsThen;
        // Starts as true so that the check fails if the slot never runs.
        bool preparingThen = true;
        connect(app.get(), &LauncherApp::prepareFinished, this, [&](const QString&) {
            recordThen = app->gameFolder().readPrepared().disc;
            vsyncThen = app->setting(QStringLiteral("video.vsync"));
            cardsThen = app->setting(QStringLiteral("paths.mc_dir"));
            preparingThen = !app->preparingIso().isEmpty();
            // If the model still rewrote the settings file after emitting, this value would be
            // lost; the check for "3" after the wait would catch it.
            app->setSetting(QStringLiteral("video.scale"), QStringLiteral("3"));  // as the setup page does
        });
        QSignalSpy progress(app.get(), &LauncherApp::prepareProgress);
        QSignalSpy finished(app.get(), &LauncherApp::prepareFinished);
        QSignalSpy failed(app.get(), &LauncherApp::prepareFailed);
        QVERIFY(app->prepare(m_supported));
        // The file now lacks both video.vsync and the sub-folder key, so the values the listener
        // reads must have been put back before the signal.
        QVERIFY(writeFile(app->settingsPath(), "# written by the build\n"));
        QVERIFY(finished.wait(5000));
        QCOMPARE(recordThen, m_supported);
        QCOMPARE(vsyncThen, QStringLiteral("false"));
        QCOMPARE(cardsThen, gameFolder() + QStringLiteral("/memcards"));
        QVERIFY(!preparingThen);
        QCOMPARE(app->setting(QStringLiteral("video.scale")), QStringLiteral("3"));
        QVERIFY(progress.count() > 0);
        QCOMPARE(failed.count(), 0);
    }

    // A failed run and a game built but not recorded both end with prepareFailed, never with
    // prepareFinished, and the model is no longer preparing when it comes.
    void failedOutcomes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("blockRecord");
        QTest::addColumn<QString>("message");
        QTest::newRow("the run fails") << "fail" << false << "The game could not be prepared";
        QTest::newRow("the record is lost")
            << "ok:0.2" << true << "The game was prepared, but the launcher could not record it";
    }

    // Both rows expect the same shape of outcome: one prepareFailed, no prepareFinished. In the
    // second row the run itself succeeds and only the record cannot be stored.
    void failedOutcomes()
    {
        QFETCH(QString, mode);
        QFETCH(bool, blockRecord);
        QFETCH(QString, message);
        m_options.prepare.fakePrepare = mode;
        auto app = makeApp();
        app->identifyDisc(m_supported);
        app->setGameFolder(gameFolder(), true);
        // mkpath() makes prepared.json itself a folder, with x inside it. A file cannot replace a
        // folder that is not empty, so the write fails even with plenty of room.
        if (blockRecord)  // a folder where the record goes: the write fails whatever the disk
            QVERIFY(QDir().mkpath(app->gameFolder().preparedFilePath() + QStringLiteral("/x")));
        bool preparingThen = true;
        connect(app.get(), &LauncherApp::prepareFailed, this, [&] { preparingThen = !app->preparingIso().isEmpty(); });
        QSignalSpy finished(app.get(), &LauncherApp::prepareFinished);
        QSignalSpy failed(app.get(), &LauncherApp::prepareFailed);
        QVERIFY(app->prepare(m_supported));
        QVERIFY(failed.wait(5000));
        QVERIFY2(failed.first().at(0).toString().startsWith(message), qPrintable(failed.first().at(0).toString()));
        QCOMPARE(failed.first().at(1).toString().isEmpty(), false);
        QVERIFY(!preparingThen);
        // Turns the event loop a little longer, so a second or contrary outcome that came late
        // would still be counted.
        QTest::qWait(50);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(failed.count(), 1);
    }

    // Waits on the runner's own failed signal and not on the model's. By the time the wait
    // returns, the model has to have cleared the job and left no record behind.
    void failedPreparationEndsPreparing()
    {
        m_options.prepare.fakePrepare = QStringLiteral("fail");
        auto app = makeApp();
        app->identifyDisc(m_supported);
        app->setGameFolder(gameFolder(), true);
        QSignalSpy failed(&app->runner(), &PrepareRunner::failed);
        QVERIFY(app->prepare(m_supported));
        QVERIFY(failed.wait(5000));
        QVERIFY(app->preparingIso().isEmpty());
        QCOMPARE(app->discState(m_supported), DiscState::NotPrepared);
        QVERIFY(!QFile::exists(app->gameFolder().preparedFilePath()));
    }

    // A record counts only while its version is this launcher's and its program exists. The two
    // conditions are broken one after the other in the same folder.
    void recordOfAnotherVersionOrWithoutItsProgram()
    {
        auto app = makeApp();
        app->identifyDisc(m_supported);
        app->setGameFolder(gameFolder(), true);
        const QString binary = gameFolder() + QStringLiteral("/game");
        QVERIFY(writeFile(binary, "#!/bin/sh\nexit 0\n", true));

        // The program is present here, so the foreign version is the one thing that keeps the disc
        // from being Ready.
        writeRecord(*app, m_supported, QStringLiteral("win-test-6"), binary);
        QCOMPARE(app->discState(m_supported), DiscState::NotPrepared);
        writeRecord(*app, m_supported, LauncherApp::launcherVersion(), binary);
        QCOMPARE(app->discState(m_supported), DiscState::Ready);
        // Only a shipped game is re-prepared without asking.
        QVERIFY(!app->reprepareIfOutdated());

        QFile::remove(binary);
        QString message;
        // The record still has the right version, but its program was removed. play() looks at the
        // disk again and does not trust the state seen before.
        QVERIFY(!app->play(m_supported, &message));
        QCOMPARE(message, QStringLiteral("The game has not been prepared yet."));
    }

    // The test description's engine reads ".iso" only: a sheet plays from the plain copy the
    // preparation made, which goes with the last library disc of that content.
    void aSheetPlaysFromItsPlainCopyWhichGoesWithItsLastDisc()
    {
        auto app = makeApp();
        const QString sheet = path(QStringLiteral("discs/game.cue"));
        // One track of plain 2048-byte sectors from the start of game.iso, so the sheet describes
        // the same content as the image. Sheet and image then share one hash, and with it one
        // plain copy.
        QVERIFY(writeFile(sheet, "FILE \"game.iso\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"));
        QCOMPARE(app->identifyDisc(sheet).verdict, DiscVerdict::Supported);
        QCOMPARE(app->identifyDisc(m_supported).verdict, DiscVerdict::Supported);
        app->setGameFolder(gameFolder(), true);
        const QString arguments = path(QStringLiteral("arguments.txt"));
        const QString binary = gameFolder() + QStringLiteral("/game");
        QVERIFY(writeFile(binary, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments.toUtf8() + "'\n", true));
        // The record names the sheet, yet the image further down plays from it too. What ties a
        // disc to a record is the hash of its content.
        writeRecord(*app, sheet, LauncherApp::launcherVersion(), binary);

        QString message;
        // The disc counts as prepared, so play() gets as far as looking for the copy and has to
        // ask for a new build rather than hand the sheet to the engine.
        QVERIFY(!app->play(sheet, &message));
        QCOMPARE(message, QStringLiteral("The game's copy of this disc is missing. Build the game again."));

        const QString copy = app->gameFolder().discCopyPath(app->library().find(sheet)->identity.sha256);
        QCOMPARE(QFileInfo(copy).absolutePath(), gameFolder() + QStringLiteral("/cache/disc"));
        QDir().mkpath(QFileInfo(copy).absolutePath());
        // The preparation is skipped in this test, so the copy it would have made is put in place
        // by hand under the name taken from the hash.
        QVERIFY(QFile::copy(m_supported, copy));
        // Each pair is a disc and the path the game must receive: the sheet is replaced by the
        // copy, while an image the engine can read is passed as it is.
        for (const auto& [disc, given] : {std::pair{sheet, copy}, std::pair{m_supported, m_supported}}) {
            QVERIFY2(app->play(disc, &message), qPrintable(message));
            // The next round needs the game to have ended, both because a second one is refused
            // while it runs and because its argument file must be complete.
            QTRY_VERIFY_WITH_TIMEOUT(app->playingIso().isEmpty(), 10000);
            QVERIFY2(vrek::test::readFile(arguments).split('\n').contains(given.toUtf8()), vrek::test::readFile(arguments).constData());
        }

        app->removeDisc(sheet);
        QVERIFY(QFileInfo::exists(copy));  // the ISO of the same disc is still there
        QVERIFY(QFileInfo::exists(path(QStringLiteral("discs/game.iso"))));
        // With the image removed no disc of this content is left in the library, so now the copy
        // has to go.
        app->removeDisc(m_supported);
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(QFileInfo::exists(m_supported));  // the player's own files stay
        QVERIFY(QFileInfo::exists(sheet));
    }

    // Choosing a sheet's .bin adds the sheet: one disc, Missing while a file it names is gone.
    void aBinStandsForItsSheetAndTheSheetForAllItsFiles()
    {
        auto app = makeApp();
        const QString sheet = path(QStringLiteral("discs/disc.cue"));
        const QString bin = path(QStringLiteral("discs/disc.bin"));
        QVERIFY(QFile::copy(m_supported, bin));
        QVERIFY(writeFile(sheet, "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"));
        // The .bin is what was chosen, but the identity carries the sheet's path. Later calls have
        // to use that path, since the library stores the disc under it.
        const DiscIdentity identity = app->identifyDisc(bin);
        QCOMPARE(identity.verdict, DiscVerdict::Supported);
        QCOMPARE(identity.path, sheet);
        QCOMPARE(app->library().entries().size(), 1);
        QVERIFY(app->library().find(sheet));
        app->setGameFolder(gameFolder(), true);
        QCOMPARE(app->discState(sheet), DiscState::NotPrepared);

        // The sheet itself stays where it is. Only the file it names goes away, and that is enough
        // to make the disc Missing.
        QVERIFY(QFile::rename(bin, bin + QStringLiteral(".away")));
        QCOMPARE(app->discState(sheet), DiscState::Missing);
        QString message;
        QVERIFY(!app->canPrepare(sheet, &message));
        QVERIFY(QFile::rename(bin + QStringLiteral(".away"), bin));
        // No new identification is needed once the file is back: whether the files are there is
        // looked up at each question.
        QVERIFY(app->canPrepare(sheet, &message));
    }

    // Follows one game from start to end with a program that sleeps for a second: the folders made
    // for it, the state while it runs, the refusal of a second start, and the time counted
    // afterwards.
    void playRefusesASecondGameAndCountsTheTime()
    {
        auto app = makeApp();
        app->identifyDisc(m_supported);
        app->setGameFolder(gameFolder(), true);
        const QString binary = gameFolder() + QStringLiteral("/game");
        // One second is long enough to find the game running in the checks below, and gives the
        // count at the end something to measure.
        QVERIFY(writeFile(binary, "#!/bin/sh\nsleep 1\n", true));
        writeRecord(*app, m_supported, LauncherApp::launcherVersion(), binary);
        const QString cards = gameFolder() + QStringLiteral("/memcards");
        // Makes sure that play() is what creates the memcards folder; setting the game folder has
        // not done so.
        QVERIFY(!QFileInfo::exists(cards));
        const QString second = path(QStringLiteral("discs/second.iso"));
        QVERIFY(vrek::test::makeSupportedIso(second));
        app->identifyDisc(second);
        app->setCurrentDisc(second);  // the disc played becomes the current one

        QString message;
        QVERIFY2(app->play(m_supported, &message), qPrintable(message));
        QVERIFY(QFileInfo(cards).isDir());  // the game finds its folders in place
        QCOMPARE(app->playingIso(), m_supported);
        QCOMPARE(app->currentDisc(), m_supported);
        QCOMPARE(app->discState(m_supported), DiscState::Playing);
        QVERIFY(app->library().find(m_supported)->lastPlayed.isValid());
        QVERIFY(!app->play(m_supported, &message));
        QCOMPARE(message, QStringLiteral("The game is already running."));

        // The model notices the end of the program in the event loop, so the test has to keep it
        // turning until the playing disc is cleared.
        QTRY_VERIFY_WITH_TIMEOUT(app->playingIso().isEmpty(), 10000);
        QCOMPARE(app->discState(m_supported), DiscState::Ready);
        // Whole seconds are counted: a sleep of one second plus the start of the shell, for
        // instance 1.05 seconds, gives 1.
        QCOMPARE(app->library().find(m_supported)->playtimeSeconds, 1);
    }

    // The modified disc is identified first, so a fallback that simply took the first entry would
    // be caught.
    void currentDiscFallsBackToAPresentSupportedDisc()
    {
        const QString second = path(QStringLiteral("discs/second.iso"));
        QVERIFY(vrek::test::makeSupportedIso(second));
        auto app = makeApp();
        app->identifyDisc(m_modified);
        app->identifyDisc(m_supported);
        app->identifyDisc(second);
        QCOMPARE(app->currentDisc(), m_supported);
        app->setCurrentDisc(second);
        QCOMPARE(app->currentDisc(), second);
        // The chosen disc's image is gone, so the answer moves to the other supported disc without
        // a new call to setCurrentDisc().
        QFile::remove(second);
        QCOMPARE(app->currentDisc(), m_supported);
        QFile::remove(m_supported);
        // The modified disc is still present, but it is no candidate. With no supported image left
        // the answer is empty.
        QCOMPARE(app->currentDisc(), QString());
    }

    // A setup page opening at start identifies the current disc again and makes it current:
    // when nothing changed, launcher.json is left alone (each save syncs it to disk).
    void identifyingTheCurrentDiscAgainWritesNothing()
    {
        const QString second = path(QStringLiteral("discs/second.iso"));
        QVERIFY(vrek::test::makeSupportedIso(second));
        auto app = makeApp();
        app->identifyDisc(m_supported);
        app->identifyDisc(second);
        app->setCurrentDisc(m_supported);
        const QString file = app->data().folder() + QStringLiteral("/launcher.json");
        // Written over the model's file behind its back, so a save of any kind would show as a
        // change to these bytes.
        const QByteArray marker("{\"untouched\": true}\n");
        QVERIFY(writeFile(file, marker));

        QSignalSpy libraryChanged(&app->library(), &GameLibrary::changed);
        QSignalSpy stateChanged(app.get(), &LauncherApp::stateChanged);
        QCOMPARE(app->identifyDisc(m_supported).verdict, DiscVerdict::Supported);
        app->setCurrentDisc(m_supported);
        QCOMPARE(libraryChanged.count(), 0);
        // The two calls together emit one stateChanged. That refreshes the views without a change
        // in the library and without a save.
        QCOMPARE(stateChanged.count(), 1);
        QFile unchanged(file);
        QVERIFY(unchanged.open(QIODevice::ReadOnly));
        QCOMPARE(unchanged.readAll(), marker);
        unchanged.close();

        // A real change this time, which shows that the model does still save and that the
        // unchanged file above was no accident.
        app->setCurrentDisc(second);
        // A separate reader of the same launcher.json, so the checks see what is on disk and not
        // what the model holds in memory.
        LauncherData reread(QStringLiteral("ModelTest"));
        QCOMPARE(reread.value(QStringLiteral("current_disc")).toString(), second);
        // What the other writer stored (no games, a key of its own) stays: only the disc changed.
        QVERIFY(reread.value(QStringLiteral("untouched")).toBool());
        QCOMPARE(reread.value(QStringLiteral("games")).toArray().size(), 0);
    }

    // The window's size and page, saved as it closes: a launcher.json that cannot be
    // written is said like every other save of it.
    void aWindowStateThatCannotBeSavedIsSaid()
    {
        auto app = makeApp();
        const QString file = app->data().folder() + QStringLiteral("/launcher.json");
        // The file has to go first, as mkpath() cannot make a folder where a file stands.
        QFile::remove(file);
        QVERIFY(QDir().mkpath(file + QStringLiteral("/x")));  // a folder where the file goes
        QSignalSpy saveFailed(app.get(), &LauncherApp::saveFailed);
        app->saveWindowState(WindowState{});
        QCOMPARE(saveFailed.count(), 1);
        QVERIFY2(saveFailed.first().first().toString().startsWith(QStringLiteral("The launcher could not save")),
                 qPrintable(saveFailed.first().first().toString()));
    }

    // The sentence follows the kind alone: a full disk reworded is still a full disk, and the
    // system's words in a folder's name are not one.
    void writeFailureMessages_data()
    {
        QTest::addColumn<WrittenFile>("file");
        QTest::addColumn<WriteFailure::Kind>("kind");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("expected");
        const QString noSpace = QString::fromUtf8(vrek::prepare::messages::kNoSpace);
        const QString full = QStringLiteral("cannot write /g/game.ini: No space left on device");
        const QString reworded = QStringLiteral("the disk said no");
        const QString named = QStringLiteral("cannot write /No space left on device/game.ini: Is a directory");
        const QString dataFull = QStringLiteral(
            "There isn't enough free space for the launcher's own data, so your "
            "choices are kept only until it closes. Free some space and try again.");
        // For the game folder a full disk gives the free-space sentence, and any other failure
        // hands on the detail unchanged, as the third row of this group expects.
        QTest::newRow("folder, full") << WrittenFile::GameFolder << WriteFailure::DiskFull << full << noSpace;
        QTest::newRow("folder, full reworded")
            << WrittenFile::GameFolder << WriteFailure::DiskFull << reworded << noSpace;
        QTest::newRow("folder, named") << WrittenFile::GameFolder << WriteFailure::Other << named << named;
        // The launcher's own data has a different full-disk sentence, because there the choices
        // stay in use until the launcher closes.
        QTest::newRow("data, full") << WrittenFile::LauncherData << WriteFailure::DiskFull << full << dataFull;
        QTest::newRow("data, full reworded")
            << WrittenFile::LauncherData << WriteFailure::DiskFull << reworded << dataFull;
        QTest::newRow("data, named")
            << WrittenFile::LauncherData << WriteFailure::Other << named
            << QStringLiteral("The launcher could not save your choices (%1); they are kept only until it closes.")
                   .arg(named);
        // A record lost to a full disk uses the same sentence as the game folder; for other
        // reasons the player is told that the game itself was prepared.
        QTest::newRow("record, full") << WrittenFile::PreparedRecord << WriteFailure::DiskFull << full << noSpace;
        QTest::newRow("record, full reworded")
            << WrittenFile::PreparedRecord << WriteFailure::DiskFull << reworded << noSpace;
        QTest::newRow("record, named")
            << WrittenFile::PreparedRecord << WriteFailure::Other << named
            << QStringLiteral("The game was prepared, but the launcher could not record it (%1). Try again.")
                   .arg(named);
    }
    void writeFailureMessages()
    {
        QFETCH(WrittenFile, file);
        QFETCH(WriteFailure::Kind, kind);
        QFETCH(QString, detail);
        QFETCH(QString, expected);
        // Calls the message functions directly with a made-up failure, so no disk has to be full
        // for these rows.
        QCOMPARE(messageFor(file, WriteFailure{kind, detail}), expected);
    }

    // Through the model, with real writers: folders named with the system's words for a full
    // disk, on a disk with room, give the plain sentences.
    void aFullDisksWordsInAFolderNameAreNoFullDisk()
    {
        // Both the data folder and the game folder will lie below this name, so the words for a
        // full disk appear in the path of each failed write.
        const QString named = path(QStringLiteral("No space left on device"));
        m_env.reset();  // restores what it changed: gone before the new one sets its own
        m_env = std::make_unique<EnvironmentScope>(std::initializer_list<QPair<const char*, QString>>{
            {"LOCALAPPDATA", named + QStringLiteral("/AppData")}, {"USERPROFILE", path(QStringLiteral("home"))}});
        auto app = makeApp();
        QString message;
        QVERIFY2(app->setGameFolder(named + QStringLiteral("/Game"), true, &message), qPrintable(message));
        const QString ini = app->gameFolder().settingsFilePath();
        // Checked, because this shows that choosing the folder has written the settings file. Were
        // it missing, the test would be working on the wrong path.
        QVERIFY(QFile::remove(ini));
        QVERIFY(QDir().mkpath(ini + QStringLiteral("/x")));  // a folder where the file goes
        QVERIFY(!app->setSetting(QStringLiteral("video.scale"), QStringLiteral("2"), &message));
        QVERIFY2(message.startsWith(QStringLiteral("cannot write ") + ini), qPrintable(message));

        const QString file = app->data().launcherJsonPath();
        QVERIFY(file.startsWith(named));
        QFile::remove(file);
        QVERIFY(QDir().mkpath(file + QStringLiteral("/x")));
        QSignalSpy saveFailed(app.get(), &LauncherApp::saveFailed);
        app->saveWindowState(WindowState{});
        QCOMPARE(saveFailed.count(), 1);
        const QString said = saveFailed.first().first().toString();
        // The start of the sentence is compared up to the file name. What follows is the system's
        // own reason, which may be worded differently.
        QVERIFY2(said.startsWith(QStringLiteral("The launcher could not save your choices (cannot write ") + file),
                 qPrintable(said));
    }

    // The folder handed over at the start is a fallback. The first model has nothing stored and
    // takes it, and then the player's choice is saved; the second model gets the same option and
    // has to prefer the stored one.
    void gameFolderFromTheStartOnlyWhenNoneIsStored()
    {
        const QString fromEnv = path(QStringLiteral("EnvGame"));
        m_options.gameFolder = fromEnv;
        {
            auto app = makeApp();
            QCOMPARE(app->gameFolder().folder(), fromEnv);
            QCOMPARE(app->settingsPath(), fromEnv + QStringLiteral("/game.ini"));
            app->setGameFolder(gameFolder(), true);
        }
        auto app = makeApp();
        QCOMPARE(app->gameFolder().folder(), gameFolder());
    }

    // The entry reads the launcher's variables once; a model built afterwards takes only what
    // it is handed, whatever the environment says by then.
    void theEnvironmentAfterStartChangesNothing()
    {
        // Without a simulated run in the options the model has to pick a real runner, so a
        // variable read too late would show in the runner's type.
        m_options.prepare.fakePrepare.clear();
        EnvironmentScope later{{"VREK_LAUNCHER_GAME_FOLDER", path(QStringLiteral("EnvGame"))},
                               {"VREK_LAUNCHER_FAKE_PREPARE", QStringLiteral("ok")},
                               {"VREK_LAUNCHER_OBJECT_CACHE", QStringLiteral("0")},
                               {"VREK_LAUNCHER_API_URL", QStringLiteral("http://127.0.0.1:1")},
                               {"VREK_LAUNCHER_COMPILE_PREFIX", QStringLiteral("distcc")}};
        auto app = makeApp();
        QVERIFY(!app->gameFolder().hasFolder());
        auto* runner = qobject_cast<BundledPrepareRunner*>(&app->runner());
        QVERIFY(runner);
        // The variable set above says "0", so the cache still being in use shows that the runner
        // took its choice from the options.
        QVERIFY(runner->objectCacheUsed());
        QCOMPARE(app->prepareOptions(), m_options.prepare);
    }

    // Stored relative, the folder would mean another place when the launcher starts elsewhere.
    void aRelativeGameFolderIsStoredAbsolute()
    {
        const QString previous = QDir::currentPath();
        // The relative name is resolved against the working directory, so it is moved to a known
        // place for the time of load().
        QVERIFY(QDir::setCurrent(m_dir->path()));
        m_options.gameFolder = QStringLiteral("RelGame");
        auto app = makeApp();
        // Put back before the checks. A failed QCOMPARE leaves the function at once, and the rest
        // of the suite would then run from a directory that is about to be removed.
        QDir::setCurrent(previous);
        const QString expected = QDir(m_dir->path()).absoluteFilePath(QStringLiteral("RelGame"));
        QCOMPARE(app->gameFolder().folder(), expected);
        QCOMPARE(app->data().value(QStringLiteral("game_folder")).toString(), expected);
    }

    // Counts which signal follows which change: a setting, the game folder, a sub-folder with a
    // settings key and one without.
    void foldersAndSettingsSignals()
    {
        auto app = makeApp();
        QSignalSpy folders(app.get(), &LauncherApp::foldersChanged);
        QSignalSpy settings(app.get(), &LauncherApp::settingsChanged);
        QString message;
        QVERIFY(!app->setSetting(QStringLiteral("video.vsync"), QStringLiteral("false"), &message));
        QCOMPARE(message, QStringLiteral("Choose where the game lives first."));
        // Reading works without a game folder and gives the default from the description, while
        // writing is refused because there is no file to write to.
        QCOMPARE(app->setting(QStringLiteral("video.vsync")), QStringLiteral("true"));

        // With false the path is the parent, and the launcher adds the game's own folder name:
        // Games becomes Games/Model Test. With true the path is taken as it is.
        app->setGameFolder(path(QStringLiteral("Games")), false);
        QCOMPARE(app->gameFolder().folder(), gameFolder());
        QCOMPARE(folders.count(), 1);
        QVERIFY(app->setSetting(QStringLiteral("video.vsync"), QStringLiteral("false"), &message));
        QCOMPARE(app->setting(QStringLiteral("video.vsync")), QStringLiteral("false"));
        // takeFirst() also removes the entry, so each later check looks at the signals of its own
        // step.
        QCOMPARE(settings.takeFirst().first().toString(), QStringLiteral("video.vsync"));

        app->setSubfolder(QStringLiteral("memcards"), path(QStringLiteral("Cards")));
        QCOMPARE(settings.takeFirst().first().toString(), QStringLiteral("paths.mc_dir"));
        // This sub-folder has no key in the settings file, so foldersChanged is emitted and
        // settingsChanged is not.
        app->setSubfolder(QStringLiteral("cache"), path(QStringLiteral("Elsewhere")));
        QVERIFY(settings.isEmpty());
        // One for the game folder and one for each of the two sub-folders.
        QCOMPARE(folders.count(), 3);
        QCOMPARE(app->setting(QStringLiteral("paths.mc_dir")), path(QStringLiteral("Cards")));
    }

    // Preparing replaces whole folders inside the game folder: only a new, empty or game
    // folder may be chosen, and a refused one is left untouched.
    void gameFolderChoiceIsCheckedFirst_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("accepted");
        // No entries means that nothing is created, so the chosen folder does not exist yet.
        QTest::newRow("missing") << QStringList() << true;
        QTest::newRow("empty") << QStringList{QStringLiteral("./")} << true;
        // The settings file marks the folder as a game folder, and the foreign mine.txt beside it
        // does not change that.
        QTest::newRow("settings file") << QStringList{QStringLiteral("game.ini"), QStringLiteral("mine.txt")} << true;
        QTest::newRow("prepared record") << QStringList{QStringLiteral("prepared.json")} << true;
        QTest::newRow("pipeline record") << QStringList{QStringLiteral("cache/prepared.json")} << true;
        QTest::newRow("player's own files")
            << QStringList{QStringLiteral("title/notes.txt"), QStringLiteral(".hidden")} << false;
        // A hidden file counts as content, so a folder that looks empty in a file manager can
        // still be refused.
        QTest::newRow("only a hidden file") << QStringList{QStringLiteral(".hidden")} << false;
        // Here prepared.json is a folder. A mark has to be a file, so the name alone does not make
        // this a game folder.
        QTest::newRow("a folder named like a mark") << QStringList{QStringLiteral("prepared.json/x")} << false;
    }

    void gameFolderChoiceIsCheckedFirst()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, accepted);
        const QString folder = path(QStringLiteral("Chosen"));
        for (const QString& file : files) {
            // A trailing slash stands for a folder without content. Any other entry becomes a
            // file, and the folders above it are made on the way.
            if (file.endsWith(QLatin1Char('/')))
                QVERIFY(QDir().mkpath(folder + QLatin1Char('/') + file));
            else
                QVERIFY(writeFile(folder + QLatin1Char('/') + file, "x"));
        }
        auto app = makeApp();
        QSignalSpy folders(app.get(), &LauncherApp::foldersChanged);
        QString message;
        QCOMPARE(app->setGameFolder(folder, true, &message), accepted);
        QCOMPARE(app->gameFolder().folder(), accepted ? folder : QString());
        QCOMPARE(folders.count(), accepted ? 1 : 0);
        // The rest is about refusals: the sentence, no settings file in the refused folder, and no
        // trace of its path in launcher.json.
        if (accepted)
            return;
        QCOMPARE(message, QStringLiteral("The folder %1 already holds other files. Choose an empty folder, "
                                         "or the folder the game was prepared in before.")
                              .arg(folder));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/game.ini")));
        QVERIFY(!QString::fromUtf8(vrek::test::readFile(app->data().launcherJsonPath())).contains(folder));
    }

    // With the simulation off and no game beside the executable, the model falls back to the
    // runner that builds the game. With that runner an outdated game is not prepared again
    // unasked.
    void choosesThePipelineWithoutAShippedGame()
    {
        m_options.prepare.fakePrepare.clear();
        auto app = makeApp();
        QVERIFY(qobject_cast<BundledPrepareRunner*>(&app->runner()));
        QVERIFY(!app->reprepareIfOutdated());
    }

    // A launcher of a shipped release finds the game beside it and re-prepares a game
    // that an older launcher version prepared, without being asked. The runner is chosen
    // from the executable's own folder, so this test runs a copy of itself from a release
    // layout (the child is shippedChild below).
    void reprepareAnOutdatedShippedGame()
    {
        // The child runs the same program. Without this guard a child that ran the whole suite
        // would start a child of its own.
        if (qEnvironmentVariableIsSet("MODEL_SHIPPED_CHILD"))
            QSKIP("runs in the parent only");
        const QString bin = path(QStringLiteral("release/bin"));
        QVERIFY(QDir().mkpath(bin));
        // The copy goes into release/bin and the game into release/game, which makes the game a
        // neighbour of the executable's folder. That layout is what selects the shipped runner.
        const QString self = bin + QStringLiteral("/model_launcher_app");
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), self));
        QVERIFY(writeFile(path(QStringLiteral("release/game/game")), "#!/bin/sh\nexit 0\n", true));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The variable does two jobs: its presence tells the program that it is the child, and its
        // value is the disc to use. The parent waits for the child, so the image stays in place
        // meanwhile.
        environment.insert(QStringLiteral("MODEL_SHIPPED_CHILD"), m_supported);
        environment.insert(QStringLiteral("MODEL_GAME_FOLDER"), gameFolder());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Naming a test function on the command line makes Qt Test run that one alone.
        child.start(self, {QStringLiteral("shippedChild")});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitCode() == 0, output.constData());
        // The exit code is also 0 when the function was skipped, so the PASS line is needed to
        // show that the child really did its checks.
        QVERIFY2(output.contains("PASS   : LauncherAppTest::shippedChild()"), output.constData());
    }

    // The child's half of the test above. In an ordinary run the variable is not set and the
    // function is skipped.
    void shippedChild()
    {
        const QString disc = qEnvironmentVariable("MODEL_SHIPPED_CHILD");
        if (disc.isEmpty())
            QSKIP("run by reprepareAnOutdatedShippedGame");
        {
            // The simulation wins even over a shipped game.
            LauncherApp simulated;
            LoadOptions options;
            options.prepare.fakePrepare = QStringLiteral("ok");
            simulated.load(vrek::test::testDescription(), options);
            QVERIFY(qobject_cast<FakePrepareRunner*>(&simulated.runner()));
        }
        LauncherApp app;
        // Loaded with default options, so nothing asks for a simulation and the folder of the
        // executable decides on the runner.
        app.load(vrek::test::testDescription());
        QVERIFY(qobject_cast<ShippedGameRunner*>(&app.runner()));
        app.identifyDisc(disc);
        const QString folder = qEnvironmentVariable("MODEL_GAME_FOLDER");
        app.setGameFolder(folder, true);
        QVERIFY(!app.reprepareIfOutdated());  // nothing prepared yet

        // An old record of another disc: this one is not a stand-in for it.
        PreparedRecord other;
        // The path is this disc's own and only the hash tells the two apart, so the match between
        // record and disc must not rest on the path.
        other.disc = disc;
        other.discSha256 = QString(64, QLatin1Char('0'));
        other.target = kHere;
        other.binary = folder + QStringLiteral("/game");
        other.launcherVersion = QStringLiteral("win-test-6");
        QVERIFY(writeFile(other.binary, "old\n", true));
        QVERIFY(app.gameFolder().writePrepared(other));
        QVERIFY(!app.reprepareIfOutdated());

        // Not while the old game runs from that folder.
        QVERIFY(writeFile(folder + QStringLiteral("/game"), "#!/bin/sh\nsleep 30\n", true));
        // Now the record does belong to this disc and its version is old, so the running game is
        // the one thing that can hold the new preparation back.
        writeRecord(app, disc, QStringLiteral("win-test-6"), folder + QStringLiteral("/game"));
        QString message;
        QVERIFY2(app.play(disc, &message), qPrintable(message));
        QVERIFY(!app.reprepareIfOutdated());
        app.process().stop();
        // stop() ends the program, but the model hears of it through the event loop. Until then
        // the game still counts as running and nothing would be prepared.
        QTRY_VERIFY(app.playingIso().isEmpty());

        // Text that differs from the shipped game, so the comparison after the run can show that
        // the file was replaced.
        QVERIFY(writeFile(folder + QStringLiteral("/game"), "old\n", true));
        QSignalSpy prepared(&app, &LauncherApp::prepared);
        QVERIFY(app.reprepareIfOutdated());
        QVERIFY(prepared.wait(10000));
        QCOMPARE(app.gameFolder().readPrepared().launcherVersion, LauncherApp::launcherVersion());
        QCOMPARE(app.discState(disc), DiscState::Ready);
        // The bytes the parent wrote to release/game/game, which means the program in the game
        // folder came from the release.
        QCOMPARE(vrek::test::readFile(folder + QStringLiteral("/game")), QByteArray("#!/bin/sh\nexit 0\n"));
        QVERIFY(!app.reprepareIfOutdated());  // up to date now
    }

    void engineBuildId_data()
    {
        QTest::addColumn<QString>("resources");
        QTest::addColumn<QString>("beside");
        QTest::addColumn<QString>("expected");
        // Only the first word of a hexadecimal id is used, cut to 12 characters: 0123456789abcdef
        // gives 0123456789ab, and "more" is dropped.
        QTest::newRow("hex cut to 12") << QString() << "launcher 1\nengine  0123456789abcdef more\n"
                                       << "0123456789ab";
        QTest::newRow("resources first") << "engine abc\n"
                                         << "engine def\n"
                                         << "abc";
        // The first file exists but has no engine line, so the search goes on to the second. An id
        // that is not hexadecimal keeps its words, with runs of spaces drawn together: "x   y"
        // gives "x y".
        QTest::newRow("file without engine passed over") << "launcher 1\n"
                                                         << "engine  x   y\n"
                                                         << "x y";
        QTest::newRow("case-sensitive") << QString() << "Engine abc\n" << QString();
        QTest::newRow("none") << QString() << QString() << QString();
    }

    // A null string in a row means that the file is not written at all, which is a different case
    // from a file without an engine line.
    void engineBuildId()
    {
        QFETCH(QString, resources);
        QFETCH(QString, beside);
        QFETCH(QString, expected);
        const QString app = path(QStringLiteral("release/bin"));
        QDir().mkpath(app);
        // Resources is a neighbour of the bin folder, while the other BUILD-ID lies right beside
        // the program. When both name an engine, the one in Resources wins.
        if (!resources.isNull())
            writeFile(path(QStringLiteral("release/Resources/BUILD-ID")), resources.toUtf8());
        if (!beside.isNull())
            writeFile(app + QStringLiteral("/BUILD-ID"), beside.toUtf8());
        // The folder is passed in and no model is loaded, so the test can try any layout without
        // copying the executable.
        QCOMPARE(LauncherApp::engineBuildIdIn(app), expected);
    }
};

// Also the entry point of the child process above, whose arguments Qt Test reads to choose the
// function to run.
QTEST_GUILESS_MAIN(LauncherAppTest)
#include "launcher_app_test.moc"
