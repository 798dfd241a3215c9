#include "runners/process_runner.h"
#include "runners/runner_log.h"
#include "tests/support/files.h"
#include "tests/support/test_child.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>

using namespace vrek::launcher;

namespace {

// Every signal of a runner, in the order it came, as text.
class Recorder : public QObject {
public:
    explicit Recorder(ProcessRunner& runner)
    {
        connect(&runner, &ProcessRunner::line, this, [this](const QString& text) { events << "line:" + text; });
        connect(&runner, &ProcessRunner::progress, this,
                [this](int done, int total) { events << QString("progress:%1/%2").arg(done).arg(total); });
        connect(&runner, &ProcessRunner::finished, this, [this](bool ok, int code) {
            events << QString("finished:%1/%2").arg(ok ? "ok" : "failed").arg(code);
            ++finishedCount;
        });
    }
    // Looks at the counter instead of waiting for a signal, so an end that came before the call
    // still counts. qWait runs the event loop, without which the child's output would not be
    // delivered.
    bool waitForFinish(int ms = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (finishedCount == 0 && timer.elapsed() < ms)
            QTest::qWait(10);
        return finishedCount > 0;
    }
    bool waitForLine(const QString& text, int ms = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!events.contains("line:" + text) && timer.elapsed() < ms)
            QTest::qWait(10);
        return events.contains("line:" + text);
    }
    QStringList events;
    int finishedCount = 0;
};

QString commandLine(const QStringList& steps) { return (QStringList{vrek::test::childProgram()} + steps).join(' '); }

}  // namespace

class ProcessRunnerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outputBecomesLines_data();
    void outputBecomesLines();
    void exitCodesAndCrashes_data();
    void exitCodesAndCrashes();
    void missingProgram();
    void cancelTerminatesThenKills_data();
    void cancelTerminatesThenKills();
    void logFileAndWorkingFolder();
    void controlCharactersInTheLogAreEscaped();
    void unopenableLogDoesNotStopTheRun();
    void destroyingTheRunnerKillsTheChild();
    void progressPattern_data();
    void progressPattern();
};

void ProcessRunnerTest::outputBecomesLines_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("events");  // between the "$ " line and the exit line
    // The progress event comes before the line it was read from. The doubled backslash reaches the
    // child as a backslash and an n, and the child prints the line end.
    QTest::newRow("progress line") << QStringList{"out:[3/10] word\\n"}
                                   << QStringList{"progress:3/10", "line:[3/10] word"};
    QTest::newRow("zero total") << QStringList{"out:[3/0] word\\n"} << QStringList{"line:[3/0] word"};
    QTest::newRow("space before bracket") << QStringList{"out: [3/10] word\\n"} << QStringList{"line: [3/10] word"};
    // The pause makes the two halves arrive in separate reads; the runner has to hold abc back
    // until a line end comes.
    QTest::newRow("split across reads") << QStringList{"out:abc", "sleep:150", "out:def\\n"}
                                        << QStringList{"line:abcdef"};
    QTest::newRow("CR LF") << QStringList{"out:a\\r\\nb\\r\\n"} << QStringList{"line:a", "line:b"};
    // A lone CR ends a line too, so a tool that redraws its counter in place gives one progress
    // report per redraw.
    QTest::newRow("lone CR progress") << QStringList{"out:[1/4] one\\r", "sleep:50", "out:[2/4] two\\r[4/4] done\\n"}
                                      << QStringList{"progress:1/4",   "line:[1/4] one", "progress:2/4",
                                                     "line:[2/4] two", "progress:4/4",   "line:[4/4] done"};
    QTest::newRow("blank lines") << QStringList{"out:\\n\\n\\nx\\n\\n"} << QStringList{"line:x"};
    QTest::newRow("partial last line") << QStringList{"out:first\\nlast"} << QStringList{"line:first", "line:last"};
    QTest::newRow("partial last line is no progress")
        << QStringList{"out:[1/2] half"} << QStringList{"line:[1/2] half"};
    QTest::newRow("line end after a long partial line")
        << QStringList{"out:" + QString(5000, 'a'), "sleep:100", "out:b\\rc", "sleep:100", "out:d\\n"}
        << QStringList{"line:" + QString(5000, 'a') + "b", "line:cd"};
    QTest::newRow("standard error merged")
        << QStringList{"out:one\\n", "sleep:50", "err:two\\n"} << QStringList{"line:one", "line:two"};
    // The two bytes c3 a9 form one accented e in UTF-8. Decoding each read alone would give broken
    // characters, so the first half has to be kept for the next read.
    QTest::newRow("character split across reads") << QStringList{"out:caf\\xc3", "sleep:150", "out:\\xa9\\n"}
                                                  << QStringList{"line:" + QString::fromUtf8("caf\xc3\xa9")};
}

void ProcessRunnerTest::outputBecomesLines()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, events);
    ProcessRunner runner;
    Recorder recorder(runner);
    QString error;
    QVERIFY2(runner.start(vrek::test::childProgram(), steps, &error), qPrintable(error));
    QVERIFY(recorder.waitForFinish());
    // The sleeps in a row add up to 200 ms at most, so the time is still expected as 0 s.
    const QStringList expected =
        QStringList{"line:$ " + commandLine(steps)} + events + QStringList{"line:exit 0 after 0 s", "finished:ok/0"};
    QCOMPARE(recorder.events, expected);
    QVERIFY(runner.ok());
    QCOMPARE(runner.exitCode(), 0);
    QVERIFY(!runner.isRunning());
}

void ProcessRunnerTest::exitCodesAndCrashes_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("code");
    QTest::newRow("exit 3") << QStringList{"exit:3"} << 3;
    QTest::newRow("crash") << QStringList{"out:before\\n", "crash"} << -1;
}

void ProcessRunnerTest::exitCodesAndCrashes()
{
    QFETCH(QStringList, steps);
    QFETCH(int, code);
    ProcessRunner runner;
    Recorder recorder(runner);
    QVERIFY(runner.start(vrek::test::childProgram(), steps));
    QVERIFY(recorder.waitForFinish());
    // Only the last two events are compared, because the crash row prints a line first. A crash
    // gives no exit code of its own and is reported as -1.
    QCOMPARE(recorder.events.mid(recorder.events.size() - 2),
             QStringList({QString("line:exit %1 after 0 s").arg(code), QString("finished:failed/%1").arg(code)}));
    QVERIFY(!runner.ok());
    QCOMPARE(runner.exitCode(), code);

    // The runner takes a new run after the end.
    recorder.events.clear();
    // Without this reset waitForFinish() would return at once on the count of the first run.
    recorder.finishedCount = 0;
    QVERIFY(runner.start(vrek::test::childProgram(), {"out:again\\n"}));
    QVERIFY(recorder.waitForFinish());
    QVERIFY(recorder.events.contains("line:again"));
    QCOMPARE(recorder.events.last(), QStringLiteral("finished:ok/0"));
}

void ProcessRunnerTest::missingProgram()
{
    QTemporaryDir temp;
    ProcessRunner runner;
    Recorder recorder(runner);
    QString error;
    const QString program = temp.path() + "/no-such-program";
    // No event loop turns between start() and the checks: a failed start has already sent its
    // command line, the reason and finished when it returns false. Code waiting for finished
    // therefore hears of this case too.
    QVERIFY(!runner.start(program, {"--x"}, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(recorder.events.size(), 3);
    QCOMPARE(recorder.events[0], "line:$ " + program + " --x");
    QVERIFY2(recorder.events[1].startsWith("line:could not start: "), qPrintable(recorder.events[1]));
    QCOMPARE(recorder.events[2], QStringLiteral("finished:failed/-1"));
    QVERIFY(!runner.isRunning());
    QCOMPARE(runner.exitCode(), -1);
}

void ProcessRunnerTest::cancelTerminatesThenKills_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("obeys terminate") << QStringList{"out:started\\n", "sleep:30000"};
    // ignore-term comes before the output, so once "started" is seen the child already ignores the
    // signal. In the other order cancel() could end it early and the kill would go untested.
    QTest::newRow("ignores terminate") << QStringList{"ignore-term", "out:started\\n", "sleep:30000"};
}

void ProcessRunnerTest::cancelTerminatesThenKills()
{
    QFETCH(QStringList, steps);
    ProcessRunner runner;
    Recorder recorder(runner);
    QVERIFY(runner.start(vrek::test::childProgram(), steps));
    QVERIFY(recorder.waitForLine("started"));
    QVERIFY(runner.isRunning());
    QElapsedTimer timer;
    timer.start();
    runner.cancel();
    QVERIFY(recorder.waitForFinish());
    // The child would sleep for 30 s, so an end within 8 s shows that cancel() brought it about,
    // also when a kill had to follow.
    QVERIFY(timer.elapsed() < 8000);
    QVERIFY(!runner.isRunning());
    const int cancelled = recorder.events.indexOf("line:cancelled");
    // indexOf gives -1 when the entry is absent, and index 0 holds the command line. The exit line
    // follows directly; its seconds are left open because the two rows can take different times.
    QVERIFY(cancelled > 0);
    QVERIFY2(recorder.events[cancelled + 1].endsWith(" s (cancelled)"), qPrintable(recorder.events[cancelled + 1]));
    QCOMPARE(recorder.events.last(), QStringLiteral("finished:failed/-1"));
    QVERIFY(!runner.ok());
}

void ProcessRunnerTest::logFileAndWorkingFolder()
{
    QTemporaryDir temp;
    ProcessRunner runner;
    Recorder recorder(runner);
    const QString log = temp.path() + "/not/yet/there/play.log";
    runner.setLogPath(log);
    runner.setWorkingDirectory(temp.path());
    const QStringList steps{"out:one\\r\\n", "pwd", "out:[1/2] half\\ntail"};
    QVERIFY(runner.start(vrek::test::childProgram(), steps));
    QVERIFY(recorder.waitForFinish());
    // The child prints its folder with symbolic links resolved, so the temporary path is resolved
    // the same way before comparing.
    QVERIFY(recorder.events.contains("line:" + QDir(temp.path()).canonicalPath()));
    // The log keeps the raw output: CR LF stays, although a line signal drops it. The exit line is
    // put straight after an unfinished last line, giving "tailexit 0 after 0 s". Missing folders
    // above the log are created.
    const QByteArray expected = "$ " + commandLine(steps).toUtf8() + "\n  in " + temp.path().toUtf8() + "\none\r\n" +
                                QDir(temp.path()).canonicalPath().toUtf8() + "\n[1/2] half\ntail" +
                                "exit 0 after 0 s\n";
    QCOMPARE(vrek::test::readFile(log), expected);
}

// The game's output is outside text: a terminal reading the play log runs none of its
// escape sequences, and no line of it can pass for one of the runner's own.
void ProcessRunnerTest::controlCharactersInTheLogAreEscaped()
{
    QTemporaryDir temp;
    ProcessRunner runner;
    Recorder recorder(runner);
    const QString log = temp.path() + "/play.log";
    runner.setLogPath(log);
    runner.setWorkingDirectory(temp.path());
    const QStringList steps{"out:\\x1b]0;owned\\x07red \\x1b[31mtext\\x1b[0m\\tok\\r\\n",
                            "out:bell\\x08\\x7f \\xc2\\x9b2J\\rexit 0 after 9 s\\n"};
    QVERIFY(runner.start(vrek::test::childProgram(), steps));
    QVERIFY(recorder.waitForFinish());
    const QByteArray logged = vrek::test::readFile(log);
    const QByteArray expected = "\\x1b]0;owned\\x07red \\x1b[31mtext\\x1b[0m\tok\r\n"
                                "bell\\x08\\x7f \\u009b2J\\x0dexit 0 after 9 s\n"
                                "exit 0 after 0 s\n";
    QVERIFY2(logged.endsWith(expected), logged.constData());

    // The copy runner's lines carry the release folder's file names.
    const QString copyLog = temp.path() + "/prepare.log";
    appendRunnerLog(copyLog, QString::fromUtf8("copied game/\x1b[2Jevil\nFAILED: forged \xc2\x9b\tname"));
    QCOMPARE(vrek::test::readFile(copyLog), QByteArray("copied game/\\x1b[2Jevil\\x0aFAILED: forged \\u009b\tname\n"));
}

void ProcessRunnerTest::unopenableLogDoesNotStopTheRun()
{
    QTemporaryDir temp;
    ProcessRunner runner;
    Recorder recorder(runner);
    runner.setLogPath(temp.path());  // a folder cannot be opened as a log
    QVERIFY(runner.start(vrek::test::childProgram(), {"out:fine\\n"}));
    QVERIFY(recorder.waitForFinish());
    QVERIFY(recorder.events.contains("line:fine"));
    QCOMPARE(recorder.events.last(), QStringLiteral("finished:ok/0"));
    QVERIFY(runner.logPath().isEmpty());
}

void ProcessRunnerTest::destroyingTheRunnerKillsTheChild()
{
    auto runner = std::make_unique<ProcessRunner>();
    Recorder recorder(*runner);
    QVERIFY(runner->start(vrek::test::childProgram(), {"out:started\\n", "sleep:30000"}));
    QVERIFY(recorder.waitForLine("started"));
    const QProcess* child = runner->findChild<QProcess*>();
    QVERIFY(child);
    const qint64 pid = child->processId();
    QElapsedTimer timer;
    timer.start();
    runner.reset();
    QVERIFY(timer.elapsed() < 2500);
    // Signal 0 sends nothing and only asks whether the process exists. A dead child not yet waited
    // for would still be found, so ESRCH rules that state out too.
    QCOMPARE(::kill(pid_t(pid), 0), -1);  // gone and reaped
    QCOMPARE(errno, ESRCH);
    // Destruction is silent: the recorder outlives the runner and would have counted a finished
    // signal.
    QCOMPARE(recorder.finishedCount, 0);
}

void ProcessRunnerTest::progressPattern_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::newRow("plain") << "[12/345] cc foo.c" << true << 12 << 345;
    QTest::newRow("bare") << "[0/1]" << true << 0 << 1;
    QTest::newRow("no closing bracket") << "[1/2 x" << false << 0 << 0;
    QTest::newRow("sign") << "[-1/2]" << false << 0 << 0;
    QTest::newRow("too large for int") << "[1/99999999999]" << false << 0 << 0;
    QTest::newRow("later in the line") << "cc [1/2]" << false << 0 << 0;
}

void ProcessRunnerTest::progressPattern()
{
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QFETCH(int, done);
    QFETCH(int, total);
    int d = 0;
    int t = 0;
    QCOMPARE(parseProgressLine(text, &d, &t), matches);
    QCOMPARE(d, done);
    QCOMPARE(t, total);
}

QTEST_GUILESS_MAIN(ProcessRunnerTest)
#include "process_runner_test.moc"
