/*
 * Runs GameProcess against real child processes and checks what it reports: the result and message
 * of start(), the started, finished and logLine signals, and the state left behind. The argument
 * list scripts the child, so a test can make it print, sleep or ignore a stop request. Starting
 * and refusing are checked as soon as start() returns, while the end of a game arrives through
 * finished, which carries a success flag and the whole seconds played. Tests that wait for it must
 * therefore keep the event loop running.
 */
#include "library/game_process.h"
#include "tests/support/files.h"
#include "tests/support/sample_description.h"
#include "tests/support/test_child.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrek::launcher;

class GameProcessTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void refusals_data();
    void refusals();
    void playsInItsOwnFolderAndMeasuresTime();
    void secondStartIsRefused();
    void stopEndsTheGame();
    void playTimeEndsWhenTheGameWasAskedToStop();
    void startFailurePassesTheRunnerMessage();
    void relativeProgramPathStartsThatProgram_data();
    void relativeProgramPathStartsThatProgram();

private:
    GameDescription m_description = vrek::test::handmadeSampleDescription();
    // Assigning a new folder in init() destroys the previous one and the files in it, so nothing
    // written for one data row is there for the next.
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_iso;
};

void GameProcessTest::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    // Nothing has made "discs" yet, so writeFile() has to create the parent folder too.
    m_iso = m_temp->path() + "/discs/korvane.iso";
    QVERIFY(vrek::test::writeFile(m_iso, "iso"));
}

void GameProcessTest::refusals_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("iso");
    QTest::addColumn<QString>("message");
    const QString gone = "The game is not in its folder any more. Prepare it again.";
    QTest::newRow("missing program") << "/nowhere/korvane-game"
                                     << "" << gone;
    QTest::newRow("not executable") << "plain"
                                    << "" << gone;
    // A folder usually carries the execute permission, so a check of that permission alone would
    // accept it.
    QTest::newRow("a folder") << "folder"
                              << "" << gone;
    // The program is the real child here, so the refusal can come from the image alone.
    QTest::newRow("image renamed") << "child"
                                   << "renamed"
                                   << "The disc image korvane.iso is gone.";
}

// The table uses words such as "plain" because it is filled before init() has made the folder for
// the row. They are turned into real paths here; "/nowhere/korvane-game" matches none of them and
// passes unchanged.
void GameProcessTest::refusals()
{
    QFETCH(QString, executable);
    QFETCH(QString, iso);
    QFETCH(QString, message);
    if (executable == "plain") {
        executable = m_temp->path() + "/plain";
        QVERIFY(vrek::test::writeFile(executable, "#!/bin/sh\n"));
    } else if (executable == "folder") {
        executable = m_temp->path();
    } else if (executable == "child") {
        executable = vrek::test::childProgram();
    }
    if (iso == "renamed")
        QVERIFY(QFile::rename(m_iso, m_iso + ".old"));

    GameProcess game(m_description);
    QSignalSpy started(&game, &GameProcess::started);
    QSignalSpy finished(&game, &GameProcess::finished);
    QString text;
    QVERIFY(!game.start(executable, m_iso, {}, QString(), &text));
    QCOMPARE(text, message);
    QVERIFY(!game.isRunning());
    QVERIFY(game.isoPath().isEmpty());
    // Neither count can be negative, so a sum of 0 means that neither signal was sent.
    QCOMPARE(started.count() + finished.count(), 0);
}

void GameProcessTest::playsInItsOwnFolderAndMeasuresTime()
{
    QVERIFY(QDir::setCurrent(m_temp->path()));  // the launcher's own folder is elsewhere
    GameProcess game(m_description);
    QSignalSpy started(&game, &GameProcess::started);
    QSignalSpy finished(&game, &GameProcess::finished);
    QStringList lines;
    connect(&game, &GameProcess::logLine, this, [&lines](const QString& text) { lines << text; });
    // The test does not create Logs; the log can be read at the end only if starting the game made
    // that folder.
    const QString log = m_temp->path() + "/Logs/play-1.log";
    QString message;
    QElapsedTimer outside;  // starts before the game's own clock and reads after it
    outside.start();
    // The child receives a backslash and an n in "out:bye\\n" and must print a real line break,
    // which the check of the log file looks for.
    QVERIFY2(game.start(vrek::test::childProgram(), m_iso, {"pwd", "sleep:1550", "out:bye\\n"}, log, &message),
             qPrintable(message));
    // No event loop has run since the call, so started must be sent before start() returns.
    QCOMPARE(started.count(), 1);
    QVERIFY(game.isRunning());
    QCOMPARE(game.isoPath(), m_iso);
    QVERIFY(finished.wait(10000));

    QCOMPARE(finished.first().at(0).toBool(), true);
    // Whole seconds, rounded down: 1.55 s and a little more counts as 1, never 2.
    const qint64 seconds = finished.first().at(1).toLongLong();
    // The outer clock covers more time than the game's own, so its rounded value is a valid upper
    // bound: 1580 ms allows 1, and 2100 ms on a busy machine would allow 2.
    QVERIFY2(seconds >= 1 && seconds <= outside.elapsed() / 1000, qPrintable(QString::number(seconds)));
    // After the end the running time goes back to 0, but the image path stays known.
    QCOMPARE(game.elapsedSeconds(), 0);
    QCOMPARE(game.isoPath(), m_iso);
    const QString programFolder = QFileInfo(vrek::test::childProgram()).absolutePath();
    QVERIFY2(lines.contains(QDir(programFolder).canonicalPath()), qPrintable(lines.join('|')));
    QVERIFY(lines.contains("bye"));
    QVERIFY(vrek::test::readFile(log).contains("bye\n"));
}

void GameProcessTest::secondStartIsRefused()
{
    GameProcess game(m_description);
    QSignalSpy finished(&game, &GameProcess::finished);
    QVERIFY(game.start(vrek::test::childProgram(), m_iso, {"sleep:30000"}, QString()));
    QString message;
    // A different image shows whether the refused call overwrites the path of the running game.
    const QString other = m_temp->path() + "/other.iso";
    QVERIFY(vrek::test::writeFile(other, "iso"));
    QVERIFY(!game.start(vrek::test::childProgram(), other, {}, QString(), &message));
    QCOMPARE(message, QStringLiteral("The game is already running."));
    QVERIFY(game.isRunning());
    QCOMPARE(game.isoPath(), m_iso);
    QCOMPARE(finished.count(), 0);
    game.stop();
    // Waits for the end, so the child is gone before the GameProcess is destroyed.
    QTRY_COMPARE(finished.count(), 1);
}

void GameProcessTest::stopEndsTheGame()
{
    GameProcess game(m_description);
    QSignalSpy finished(&game, &GameProcess::finished);
    QStringList lines;
    connect(&game, &GameProcess::logLine, this, [&lines](const QString& text) { lines << text; });
    QVERIFY(game.start(vrek::test::childProgram(), m_iso, {"out:up\\n", "sleep:30000"}, QString()));
    // Seeing "up" proves that the child had begun its script before it is stopped.
    QTRY_VERIFY(lines.contains("up"));
    QVERIFY(game.elapsedSeconds() >= 0);
    game.stop();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toBool(), false);
    QVERIFY(lines.contains("cancelled"));
    QVERIFY(!game.isRunning());
}

// The runner waits 3 s for a game that ignores the request before it kills it.
void GameProcessTest::playTimeEndsWhenTheGameWasAskedToStop()
{
    GameProcess game(m_description);
    QSignalSpy finished(&game, &GameProcess::finished);
    QStringList lines;
    connect(&game, &GameProcess::logLine, this, [&lines](const QString& text) { lines << text; });
    // "ignore-term" stands before the output, so once "up" arrives the request is already being
    // ignored.
    QVERIFY(game.start(vrek::test::childProgram(), m_iso, {"ignore-term", "out:up\\n", "sleep:30000"}, QString()));
    QTRY_VERIFY(lines.contains("up"));
    QElapsedTimer waited;
    waited.start();
    game.stop();
    // The default limit of QTRY_COMPARE is 5 s, enough to cover the 3 s before the kill.
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY2(waited.elapsed() >= 2500, "the game did not ignore the request");
    // The game was asked to stop within its first second, which counts as 0; counting until the
    // kill would give about 3.
    QCOMPARE(finished.first().at(1).toLongLong(), 0);
}

void GameProcessTest::startFailurePassesTheRunnerMessage()
{
    const QString broken = m_temp->path() + "/game/korvane-game";
    // The literal is split because "E" is a hex digit and would otherwise be read as part of the
    // \x7f escape. The length is 1 + 14 = 15 bytes.
    QVERIFY(vrek::test::writeFile(broken, QByteArray("\x7f"
                                                     "ELF not really",
                                                     15)));
    // Without the execute permission start() would refuse the file in its own check and the runner
    // would never try it.
    QFile(broken).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    GameProcess game(m_description);
    QSignalSpy started(&game, &GameProcess::started);
    QString message;
    QVERIFY(!game.start(broken, m_iso, {}, QString(), &message));
    QVERIFY(!message.isEmpty());
    QCOMPARE(started.count(), 0);
    QVERIFY(!game.isRunning());
    QVERIFY(game.isoPath().isEmpty());  // only a game that started names its image
}

// With the child at /b/support/vrek_test_child, the first row starts from /b. Resolved after the
// change to the program's folder, the same path would wrongly mean
// /b/support/support/vrek_test_child.
void GameProcessTest::relativeProgramPathStartsThatProgram_data()
{
    QTest::addColumn<QString>("launcherFolder");  // relative to the program's folder
    QTest::addColumn<QString>("executable");
    // The child runs in the program's folder: a path relative to the launcher's folder must
    // still name the file that was checked, and a bare name must not be looked up on PATH.
    QTest::newRow("below the launcher's folder") << ".."
                                                 << "support/vrek_test_child";
    QTest::newRow("bare name in the launcher's folder") << "."
                                                        << "vrek_test_child";
}

void GameProcessTest::relativeProgramPathStartsThatProgram()
{
    QFETCH(QString, launcherFolder);
    QFETCH(QString, executable);
    const QFileInfo child(vrek::test::childProgram());
    // The first row spells out this folder name, so a moved child should fail here and not as a
    // puzzling start error.
    QCOMPARE(child.dir().dirName(), QStringLiteral("support"));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(child.absolutePath() + "/" + launcherFolder));
    GameProcess game(m_description);
    QSignalSpy finished(&game, &GameProcess::finished);
    QStringList lines;
    connect(&game, &GameProcess::logLine, this, [&lines](const QString& text) { lines << text; });
    QString message;
    const bool started = game.start(executable, m_iso, {"pwd"}, QString(), &message);
    // Restored before the result is checked, because a failing QVERIFY2 leaves the function at
    // once and later tests would inherit the changed folder.
    QDir::setCurrent(previous);
    QVERIFY2(started, qPrintable(message));
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().at(0).toBool(), true);
    QVERIFY2(lines.contains(QDir(child.absolutePath()).canonicalPath()), qPrintable(lines.join('|')));
}

// Creates an application object without a GUI, which supplies the event loop that the waits above
// depend on.
QTEST_GUILESS_MAIN(GameProcessTest)
#include "game_process_test.moc"
