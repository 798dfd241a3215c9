/*
 * Copies a ready-made game folder into the player's game folder through ShippedGameRunner, and
 * checks the result on real files in a temporary directory. A run is started with start, which
 * refuses at once with false and a reason, or returns true and leaves the copying to a worker. The
 * outcome then arrives as a finished or failed signal, so tests attach their spies before start
 * and wait on them. What was copied is read back from the target folder and the log. The tests
 * share the same paths, so init has to clear them before each one.
 */
#include "prepare/folder_lock.h"
#include "runners/file_copy.h"
#include "runners/shipped_game_runner.h"

#include "description/game_description.h"
#include "tests/support/files.h"
#include "tests/support/sample_description.h"
#include "tests/support/sample_discs.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using vrek::launcher::findShippedGameFrom;
using vrek::launcher::PrepareJob;
using vrek::launcher::ShippedGameRunner;
using vrek::test::readFile;
using vrek::test::writeFile;

namespace {

// Serves both as the runner's own platform and as the default job target, so the two match unless
// a test passes another target.
const QString kPlatform = QStringLiteral("linux-x86_64");
const QString kStopped = QStringLiteral("Stopped. Nothing was changed.");

}  // namespace

// One object runs all the tests, so what a test leaves in m_dir is still there for the next. The
// find and discs folders are not cleared, which works because each belongs to a single test.
class ShippedRunnerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString shipped() const { return m_dir.filePath(QStringLiteral("release/game")); }
    // The helper only builds the path. Where a test writes nothing here first, the runner itself
    // has to create the folder.
    QString gameFolder() const { return m_dir.filePath(QStringLiteral("Games/Model Test")); }

    // No test writes disc.iso, so a run that finishes with this default job shows that a runner
    // without a description gets by when the image is missing.
    PrepareJob job(const QString& target = kPlatform) const
    {
        PrepareJob job;
        job.discImage = m_dir.filePath(QStringLiteral("disc.iso"));
        job.gameFolder = gameFolder();
        job.target = target;
        job.binaryName = QStringLiteral("game");
        job.logPath = m_dir.filePath(QStringLiteral("Logs/prepare-1.log"));
        return job;
    }

    // Rising copy fractions that end at 1, then the ready line. Reports that arrive while
    // one is still queued are merged, so their number is not fixed.
    static void checkProgress(const QSignalSpy& progress)
    {
        // At least one copy report and the ready line are needed, and last() below needs a
        // non-empty list. A failed check here returns from this helper only; the calling test goes
        // on.
        QVERIFY(progress.size() >= 2);
        double last = 0.0;
        // The bound leaves out the final entry, the ready line, which is checked on its own below.
        for (qsizetype i = 0; i + 1 < progress.size(); ++i) {
            const double fraction = progress.at(i).at(0).toDouble();
            // Equal neighbours pass: 0.4, 0.4, 1.0 is fine, while 0.5 followed by 0.4 fails.
            QVERIFY(fraction >= last && fraction <= 1.0);
            last = fraction;
            QCOMPARE(progress.at(i).at(1).toLongLong(), -1);
            QCOMPARE(progress.at(i).at(2).toString(), QStringLiteral("Preparing your game"));
        }
        // After the loop this is the fraction of the last copy report, so the copying itself must
        // reach 1 before the ready line is sent.
        QCOMPARE(last, 1.0);
        QCOMPARE(progress.last().at(0).toDouble(), 1.0);
        QCOMPARE(progress.last().at(1).toLongLong(), 0);
        QCOMPARE(progress.last().at(2).toString(), QStringLiteral("Your game is ready"));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function. A program left in the source folder by an
    // earlier test would, for example, let programMissingAfterTheCopyFails find its game and
    // finish.
    void init()
    {
        QDir(shipped()).removeRecursively();
        QDir(gameFolder()).removeRecursively();
        // refusesAnotherComputersTarget checks that no log exists, so one from an earlier run must
        // not linger.
        QFile::remove(job().logPath);
    }

    // Candidates are added from the lowest rank to the highest, so each new file has to displace
    // the answer before it. The result is the folder holding the program, not the program's own
    // path.
    void findsTheFirstFolderHoldingTheProgram()
    {
        const QString app = m_dir.filePath(QStringLiteral("find/a/b/c"));
        QDir().mkpath(app);
        QCOMPARE(findShippedGameFrom(app, QStringLiteral("game")), QString());
        writeFile(m_dir.filePath(QStringLiteral("find/game/game")), "x");
        QCOMPARE(findShippedGameFrom(app, QStringLiteral("game")),
                 QDir::cleanPath(m_dir.filePath(QStringLiteral("find/game"))));
        writeFile(app + QStringLiteral("/game/game"), "x");
        QCOMPARE(findShippedGameFrom(app, QStringLiteral("game")), app + QStringLiteral("/game"));
        // The folder next to the app's directory wins even over the one inside it, so the search
        // order is not simply nearest first. With all three in place, find/a/b/game beats
        // find/a/b/c/game, which beats find/game.
        writeFile(m_dir.filePath(QStringLiteral("find/a/b/game/game")), "x");
        QCOMPARE(findShippedGameFrom(app, QStringLiteral("game")), m_dir.filePath(QStringLiteral("find/a/b/game")));
        // An empty program name must find nothing, although the candidate folders themselves
        // exist.
        QCOMPARE(findShippedGameFrom(app, QString()), QString());
        QCOMPARE(findShippedGameFrom(app, QStringLiteral("other")), QString());
    }

    // With the description, a sheet its engine does not read gets its plain copy after the
    // game's files, within the same rising progress; an ISO goes on as it is.
    void aDiscTheEngineCannotReadGetsItsPlainCopy()
    {
        writeFile(shipped() + QStringLiteral("/game"), "#!/bin/sh\nexit 0\n", true);
        const QString iso = m_dir.filePath(QStringLiteral("discs/game.iso"));
        QDir().mkpath(QFileInfo(iso).absolutePath());
        QVERIFY(vrek::test::makeSupportedIso(iso));
        const QString sheet = m_dir.filePath(QStringLiteral("discs/game.cue"));
        // The sheet names the ISO in its own folder as one track of 2048-byte sectors. Those hold
        // user data alone, so the plain copy must equal the ISO byte for byte.
        writeFile(sheet, "FILE \"game.iso\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n");
        const vrek::launcher::GameDescription description = vrek::test::testDescription();
        PrepareJob sheetJob = job();
        sheetJob.discImage = sheet;
        // The hash also names the cached copy, as the expected path below shows.
        sheetJob.discSha256 = description.fingerprint.sha256;
        const QString copy = gameFolder() + QStringLiteral("/cache/disc/") + sheetJob.discSha256 + QStringLiteral(".iso");

        // The runner gets the address of description, which is declared earlier in this function
        // and so is destroyed after the runner.
        ShippedGameRunner runner(shipped(), kPlatform, QStringLiteral("game.ini"), nullptr, &description);
        QSignalSpy progress(&runner, &ShippedGameRunner::progress);
        QSignalSpy finished(&runner, &ShippedGameRunner::finished);
        QVERIFY(runner.start(sheetJob));
        QVERIFY(finished.wait(30000));
        checkProgress(progress);
        QCOMPARE(readFile(copy), readFile(iso));

        // Without this removal the last check could not tell a copy made by the ISO run from the
        // one left by the sheet run.
        QVERIFY(QFile::remove(copy));
        PrepareJob isoJob = sheetJob;
        isoJob.discImage = iso;
        QSignalSpy failed(&runner, &ShippedGameRunner::failed);
        QVERIFY(runner.start(isoJob));
        // The spy already holds the first run's signal, so success means a count of two. Watching
        // failed as well ends the wait early when the run goes wrong.
        QTRY_VERIFY_WITH_TIMEOUT(finished.size() == 2 || !failed.isEmpty(), 30000);
        // value() yields an empty default where at() would need an entry, so the message can be
        // built when nothing failed.
        QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
        QVERIFY(!QFileInfo::exists(copy));
    }

    // The player's settings survive: the shipped top-level settings file is left out in any
    // letter case, while a file of that name deeper down is copied.
    void copiesEverythingButTheTopSettingsFile()
    {
        writeFile(shipped() + QStringLiteral("/game"), "#!/bin/sh\nexit 0\n", true);
        writeFile(shipped() + QStringLiteral("/GAME.INI"), "shipped settings\n");
        writeFile(shipped() + QStringLiteral("/title/game.ini"), "title settings\n");
        writeFile(shipped() + QStringLiteral("/.hidden"), "hidden\n");
        writeFile(shipped() + QStringLiteral("/data/big.bin"), QByteArray(300000, 'b'));
        // The player's file differs in letter case from the shipped GAME.INI, so a case-sensitive
        // comparison of names would let the shipped one through.
        writeFile(gameFolder() + QStringLiteral("/game.ini"), "player settings\n");
        // An older program, unlike the settings, has to be replaced, both in content and in being
        // executable.
        writeFile(gameFolder() + QStringLiteral("/game"), "old program\n");

        ShippedGameRunner runner(shipped(), kPlatform, QStringLiteral("game.ini"));
        QSignalSpy progress(&runner, &ShippedGameRunner::progress);
        QSignalSpy finished(&runner, &ShippedGameRunner::finished);
        QVERIFY(runner.start(job()));
        QVERIFY(finished.wait(30000));
        // The runner must be idle once finished has arrived, so that it can take another job.
        QVERIFY(!runner.isBusy());

        QCOMPARE(finished.first().first().toString(), gameFolder() + QStringLiteral("/game"));
        QCOMPARE(readFile(gameFolder() + QStringLiteral("/game.ini")), QByteArray("player settings\n"));
        QVERIFY(!QFileInfo::exists(gameFolder() + QStringLiteral("/GAME.INI")));
        QCOMPARE(readFile(gameFolder() + QStringLiteral("/title/game.ini")), QByteArray("title settings\n"));
        QCOMPARE(readFile(gameFolder() + QStringLiteral("/.hidden")), QByteArray("hidden\n"));
        QCOMPARE(readFile(gameFolder() + QStringLiteral("/data/big.bin")).size(), 300000);
        QCOMPARE(readFile(gameFolder() + QStringLiteral("/game")), QByteArray("#!/bin/sh\nexit 0\n"));
        QVERIFY(QFileInfo(gameFolder() + QStringLiteral("/game")).isExecutable());

        checkProgress(progress);
        const QByteArray log = readFile(runner.logPath());
        QVERIFY(log.startsWith("shipped game: " + shipped().toUtf8() + "\nfolder: "));
        // GAME.INI is not counted. The four files are game with 17 bytes, title/game.ini with 15,
        // .hidden with 7 and data/big.bin with 300000, which makes 300039.
        QVERIFY(log.contains("copied 4 files (300039 bytes); ready: "));
    }

    // With zero bytes in total, a plain copied/total division would be 0/0. The resulting NaN
    // would fail the comparison in checkProgress, since NaN is not >= anything.
    void emptyFilesReportCompleteProgress()
    {
        writeFile(shipped() + QStringLiteral("/game"), "");
        writeFile(shipped() + QStringLiteral("/empty"), "");
        ShippedGameRunner runner(shipped(), kPlatform, QStringLiteral("game.ini"));
        QSignalSpy progress(&runner, &ShippedGameRunner::progress);
        QSignalSpy finished(&runner, &ShippedGameRunner::finished);
        QVERIFY(runner.start(job()));
        QVERIFY(finished.wait(30000));
        checkProgress(progress);
        // The first report may still be lower; from the second on, the ready line included, the
        // fraction must be 1.
        for (qsizetype i = 1; i < progress.size(); ++i)
            QCOMPARE(progress.at(i).at(0).toDouble(), 1.0);
    }

    // A FIFO (or any other special file) is no game file: opening it to copy it would wait
    // for a writer for ever.
    void specialFilesAreLeftOut()
    {
        writeFile(shipped() + QStringLiteral("/game"), "#!/bin/sh\nexit 0\n", true);
        // The encoded path is kept in a variable because both mkfifo and the later open need its
        // bytes.
        const QByteArray fifo = QFile::encodeName(shipped() + QStringLiteral("/data/pipe"));
        QVERIFY(QDir().mkpath(shipped() + QStringLiteral("/data")));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        ShippedGameRunner runner(shipped(), kPlatform, QStringLiteral("game.ini"));
        QSignalSpy finished(&runner, &ShippedGameRunner::finished);
        QVERIFY(runner.start(job()));
        // The result is stored, not checked on the spot: a failing QVERIFY would return before the
        // FIFO is released, and destroying the runner waits for its worker.
        const bool done = finished.wait(30000);
        // Let a worker stuck in open() go, so that a failure here does not hang the test.
        const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        // With no reader on the FIFO, a non-blocking open for writing fails, so a negative
        // descriptor is the normal case here. If a reader was waiting, the open frees it and the
        // close gives it end of file.
        if (writer >= 0)
            ::close(writer);
        QVERIFY(done);
        QVERIFY(!QFileInfo::exists(gameFolder() + QStringLiteral("/data/pipe")));
        // Only the script counts: 10 bytes for its first line and 7 for its second.
        QVERIFY(readFile(runner.logPath()).contains("copied 1 files (17 bytes); ready: "));
    }

    void refusesAnotherComputersTarget()
    {
        // The refusal is immediate: start returns false and fills in the reason, with no signal to
        // wait for.
        ShippedGameRunner runner(shipped(), kPlatform, QStringLiteral("game.ini"));
        QString why;
        QVERIFY(!runner.start(job(QStringLiteral("windows-x86_64")), &why));
        QCOMPARE(why, QStringLiteral("This download carries the game for this kind of computer "
                                     "only. Download the one for the other computer and open it there."));
        // The target is checked before the log is created, so a refused job leaves none behind.
        QVERIFY(!QFileInfo::exists(job().logPath));
        // An empty target is accepted, unlike one that names another platform.
        QVERIFY(runner.canPrepare(QString()));
        QCOMPARE(runner.estimate(kPlatform), QStringLiteral("a few seconds"));
    }

    void programMissingAfterTheCopyFails()
    {
        // The source has a file to copy but no program called game. The copy therefore succeeds
        // and the run fails only at the check that follows it, which is why start still returns
        // true.
        writeFile(shipped() + QStringLiteral("/other"), "x");
        ShippedGameRunner runner(shipped(), kPlatform, QStringLiteral("game.ini"));
        QSignalSpy failed(&runner, &ShippedGameRunner::failed);
        QVERIFY(runner.start(job()));
        QVERIFY(failed.wait(30000));
        QVERIFY(
            failed.first().at(0).toString().startsWith(QStringLiteral("The game could not be placed in its folder.")));
        QCOMPARE(failed.first().at(1).toString(), job().logPath);
        QVERIFY(readFile(job().logPath).contains("FAILED: no " + gameFolder().toUtf8() + "/game after the copy"));
    }

    // The copy itself refuses what is no regular file at once, also when the source is
    // swapped for a FIFO after the folder was listed.
    void copyRefusesSpecialFiles()
    {
        const QString fifo = shipped() + QStringLiteral("/pipe");
        QVERIFY(QDir().mkpath(shipped()));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // This calls the copy directly on the test's thread, so an open that waited for a writer
        // would hang right here.
        QVERIFY(!vrek::launcher::copyFileReplacing(fifo, gameFolder() + QStringLiteral("/pipe")));
        // Reading /dev/zero never reaches an end, so a copy that went on until end of file would
        // not return.
        QVERIFY(
            !vrek::launcher::copyFileReplacing(QStringLiteral("/dev/zero"), gameFolder() + QStringLiteral("/zero")));
        QVERIFY(!QFileInfo::exists(gameFolder() + QStringLiteral("/zero")));
    }

    // A run still going refuses a second start. Two thousand files keep it going past the
    // next call; a handful can be copied before it on a loaded machine.
    void cancelStopsBeforeTheNextFile()
    {
        for (int i = 0; i < 2000; ++i)
            writeFile(shipped() + QStringLiteral("/many/f%1").arg(i), QByteArray(512, 'x'));
        writeFile(shipped() + QStringLiteral("/game"), "x");
        ShippedGameRunner runner(shipped(), kPlatform, QStringLiteral("game.ini"));
        QSignalSpy failed(&runner, &ShippedGameRunner::failed);
        QSignalSpy finished(&runner, &ShippedGameRunner::finished);
        QVERIFY(runner.start(job()));
        QString why;
        QVERIFY(!runner.start(job(), &why));
        QCOMPARE(why, QStringLiteral("The game is already being prepared."));
        // Cancelling is reported through failed with the stop message, not through finished. The
        // log gives its own wording, "cancelled".
        runner.cancel();
        QVERIFY(failed.wait(30000));
        QCOMPARE(failed.first().at(0).toString(), kStopped);
        QCOMPARE(finished.count(), 0);
        QVERIFY(readFile(job().logPath).contains("FAILED: cancelled"));
        // Fewer files than the source holds proves that the run stopped early. If it stopped
        // before the folder was made, the list is empty and the check still holds.
        QVERIFY(QDir(gameFolder() + QStringLiteral("/many")).entryList(QDir::Files).size() < 2000);
    }

    // Two launchers (or a window and a headless run) never copy into one folder at once;
    // the folder is free again once the first run has ended.
    void secondRunOnTheSameFolderIsRefused()
    {
        for (int i = 0; i < 2000; ++i)
            writeFile(shipped() + QStringLiteral("/many/f%1").arg(i), QByteArray(512, 'x'));
        writeFile(shipped() + QStringLiteral("/game"), "x");
        const QString busy = QStringLiteral(
            "This game folder is being prepared by another run of the launcher. Wait until it finishes, then try "
            "again.");
        ShippedGameRunner first(shipped(), kPlatform, QStringLiteral("game.ini"));
        // Both runners live in one process, so the folder must be guarded between objects too, not
        // just between processes.
        ShippedGameRunner second(shipped(), kPlatform, QStringLiteral("game.ini"));
        QSignalSpy firstDone(&first, &ShippedGameRunner::finished);
        QSignalSpy secondDone(&second, &ShippedGameRunner::finished);
        QVERIFY(first.start(job()));
        QString why;
        QVERIFY(!second.start(job(), &why));
        QCOMPARE(why, busy);
        // The lock has to be free by the time finished arrives, since the acquire below follows
        // without a pause and must succeed.
        QVERIFY(firstDone.wait(30000));

        {
            // Held means that this object now owns the folder, standing in for another launcher.
            // The inner block ends its life, and the start after it succeeds only if that gives
            // the folder back.
            vrek::prepare::FolderLock other;
            std::string detail;
            QCOMPARE(other.acquire(gameFolder().toStdString(), detail), vrek::prepare::FolderLock::Outcome::Held);
            QVERIFY(!second.start(job(), &why));
            QCOMPARE(why, busy);
        }
        QVERIFY(second.start(job()));
        QVERIFY(secondDone.wait(30000));
    }

    // Destroying the runner mid-copy stops the worker and waits; nothing arrives afterwards.
    void destroyingMidCopyWaitsForTheWorker()
    {
        for (int i = 0; i < 500; ++i)
            writeFile(shipped() + QStringLiteral("/many/f%1").arg(i), QByteArray(512, 'x'));
        int received = 0;
        {
            // Allocated with new so that the test picks the moment of destruction, right after
            // start.
            auto* runner = new ShippedGameRunner(shipped(), kPlatform, QStringLiteral("game.ini"));
            connect(runner, &ShippedGameRunner::progress, this, [&received] { ++received; });
            QVERIFY(runner->start(job()));
            delete runner;
        }
        // The count may be anything, even zero; what matters is that it does not grow after the
        // delete.
        const int afterDelete = received;
        // Runs the event loop for a while, so that a signal still queued would be delivered and
        // counted.
        QTest::qWait(100);
        QCOMPARE(received, afterDelete);
    }
};

// Spies and queued signals need an event loop, which the core application provides without a
// display.
QTEST_GUILESS_MAIN(ShippedRunnerTest)
#include "shipped_runner_test.moc"
