/*
 * Drives FakePrepareRunner, whose mode string decides how long a simulated run lasts and whether
 * it succeeds, fails at a fraction or hangs. The table test only reads the parsed settings, while
 * the others start a run on paths inside one temporary folder and collect progress, finished and
 * failed with signal spies. Reports arrive while the event loop turns, so the spies are made
 * before start() and the tests then wait on them.
 */
#include "runners/fake_prepare_runner.h"

#include "tests/support/files.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using vrek::launcher::FakePrepareRunner;
using vrek::launcher::PrepareJob;

class FakeRunnerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Builds equal values on every call, so job().gameFolder can be compared after the run.
    // Nothing here creates disc.iso: the fake run succeeds without a disc image.
    PrepareJob job() const
    {
        PrepareJob job;
        job.discImage = m_dir.filePath(QStringLiteral("disc.iso"));
        job.gameFolder = m_dir.filePath(QStringLiteral("game"));
        job.target = QStringLiteral("linux-x86_64");
        job.binaryName = QStringLiteral("game");
        job.logPath = m_dir.filePath(QStringLiteral("Logs/prepare-1.log"));
        return job;
    }

private Q_SLOTS:
    void modesAndEstimates_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("failAt");
        QTest::addColumn<bool>("hang");
        QTest::addColumn<QString>("estimate");
        QTest::newRow("plain") << "1" << 3.0 << -1.0 << false << "a few seconds";
        QTest::newRow("ok:10") << "ok:10" << 10.0 << -1.0 << false << "about 10 seconds";
        QTest::newRow("ok:60") << "ok:60" << 60.0 << -1.0 << false << "about 60 seconds";
        // Estimates change form as the duration grows: 10 s and 60 s are given in seconds, while
        // 90 s is 1.5 minutes and reads as 2.
        QTest::newRow("ok:90") << "ok:90" << 90.0 << -1.0 << false << "about 2 minutes";
        QTest::newRow("minimum") << "x:0.01" << 0.1 << -1.0 << false << "a few seconds";
        QTest::newRow("fail") << "fail" << 3.0 << 0.0 << false << "a few seconds";
        QTest::newRow("fail:0.5:20") << "fail:0.5:20" << 20.0 << 0.5 << false << "about 20 seconds";
        // Fractions are held within 0 to 1: 2 becomes 1.0 and -3 becomes 0.0. The texts x and nan
        // give 0.0 as well, so a mistyped failure mode still fails.
        QTest::newRow("fail:2") << "fail:2" << 3.0 << 1.0 << false << "a few seconds";
        QTest::newRow("fail:-3") << "fail:-3" << 3.0 << 0.0 << false << "a few seconds";
        QTest::newRow("fail:x") << "fail:x" << 3.0 << 0.0 << false << "a few seconds";
        QTest::newRow("fail:nan") << "fail:nan" << 3.0 << 0.0 << false << "a few seconds";
        // An infinite duration falls to the 0.1 s minimum, whereas a huge finite one is cut to
        // 86400 s, which is 1440 minutes.
        QTest::newRow("fail:0.5:inf") << "fail:0.5:inf" << 0.1 << 0.5 << false << "a few seconds";
        QTest::newRow("x:inf") << "x:inf" << 0.1 << -1.0 << false << "a few seconds";
        QTest::newRow("x:1e300") << "x:1e300" << 86400.0 << -1.0 << false << "about 1440 minutes";
        // The number after hang does not alter the duration, which stays at 3 s.
        QTest::newRow("hang") << "hang:0.5" << 3.0 << -1.0 << true << "a few seconds";
    }

    void modesAndEstimates()
    {
        QFETCH(QString, mode);
        QFETCH(double, duration);
        QFETCH(double, failAt);
        QFETCH(bool, hang);
        QFETCH(QString, estimate);
        FakePrepareRunner runner(mode);
        QCOMPARE(runner.duration(), duration);
        QCOMPARE(runner.failAt(), failAt);
        QCOMPARE(runner.hangs(), hang);
        QCOMPARE(runner.estimate(QString()), estimate);
    }

    // A short run shows every phase in order, counts the time down and leaves the program.
    void successfulRunWritesTheProgram()
    {
        FakePrepareRunner runner(QStringLiteral("ok:1"));
        QSignalSpy progress(&runner, &FakePrepareRunner::progress);
        QSignalSpy finished(&runner, &FakePrepareRunner::finished);
        QVERIFY(runner.start(job()));
        QString why;
        // The event loop has not turned since the first start(), so that run is still busy and the
        // second is refused with a reason.
        QVERIFY(!runner.start(job(), &why));
        QCOMPARE(why, QStringLiteral("already preparing"));
        QVERIFY(finished.wait(3000));

        QStringList phases;
        // Starts above the count of a one-second run, so the first comparison passes; after that
        // the time left may stay or fall but not rise.
        qlonglong lastLeft = 1000;
        for (const QList<QVariant>& call : progress) {
            const QString phase = call.at(2).toString();
            // Keeps one entry per stretch of equal texts. A phase that came back later would be
            // added again and break the comparison with phaseTexts().
            if (phases.isEmpty() || phases.last() != phase)
                phases << phase;
            QVERIFY(call.at(1).toLongLong() <= lastLeft);
            lastLeft = call.at(1).toLongLong();
        }
        QCOMPARE(phases, FakePrepareRunner::phaseTexts());
        QCOMPARE(progress.first().at(1).toLongLong(), 1);
        QCOMPARE(progress.last().at(0).toDouble(), 1.0);
        QCOMPARE(lastLeft, 0);

        const QString program = finished.first().first().toString();
        QCOMPARE(program, job().gameFolder + QStringLiteral("/game"));
        QCOMPARE(vrek::test::readFile(program), QByteArray("#!/bin/sh\nexit 0\n"));
        QVERIFY(QFileInfo(program).isExecutable());
        QVERIFY(!runner.isBusy());
        const QByteArray log = vrek::test::readFile(runner.logPath());
        QVERIFY(log.startsWith("fake prepare: disc="));
        QVERIFY(log.contains("done: " + program.toUtf8()));
    }

    void failModeFailsAtItsFraction_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("lowest");
        QTest::newRow("fail") << "fail" << 0.0;
        QTest::newRow("fail:1") << "fail:1:0.2" << 1.0;
        QTest::newRow("fail:2 is fail:1") << "fail:2:0.2" << 1.0;
    }

    void failModeFailsAtItsFraction()
    {
        QFETCH(QString, mode);
        QFETCH(double, lowest);
        FakePrepareRunner runner(mode);
        QSignalSpy progress(&runner, &FakePrepareRunner::progress);
        QSignalSpy failed(&runner, &FakePrepareRunner::failed);
        QSignalSpy finished(&runner, &FakePrepareRunner::finished);
        QVERIFY(runner.start(job()));
        QVERIFY(failed.wait(3000));
        QVERIFY(failed.first().at(0).toString().startsWith(
            QStringLiteral("The game could not be prepared: a part of your disc image")));
        QCOMPARE(failed.first().at(1).toString(),
                 QStringLiteral("error: the game's code could not be read at 0x00123400 (simulated)"));
        QCOMPARE(finished.count(), 0);
        // A run failing at 0 may still report 0.0, which a strict comparison with 0 would reject,
        // so the bound becomes 1e-9. With lowest at 1.0 a report of 0.99 passes and 1.0 does not.
        for (const QList<QVariant>& call : progress)
            QVERIFY(call.at(0).toDouble() < qMax(lowest, 1e-9));
        QVERIFY(!runner.isBusy());
    }

    void hangStaysAtItsFractionUntilCancelled()
    {
        FakePrepareRunner runner(QStringLiteral("hang"));
        QSignalSpy progress(&runner, &FakePrepareRunner::progress);
        QSignalSpy failed(&runner, &FakePrepareRunner::failed);
        QVERIFY(runner.start(job()));
        QTRY_VERIFY_WITH_TIMEOUT(
            !progress.isEmpty() && progress.last().at(2).toString() == FakePrepareRunner::phaseTexts().at(1), 5000);
        QCOMPARE(progress.first().at(2).toString(), FakePrepareRunner::phaseTexts().at(0));
        for (const QList<QVariant>& call : progress) {
            QVERIFY(call.at(0).toDouble() <= 0.35);
            // A hanging run has no end to count down to, so the time left is -1 throughout.
            QCOMPARE(call.at(1).toLongLong(), -1);
        }
        runner.cancel();
        // cancel() emits failed before it returns, so no wait is needed here.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toString(), QStringLiteral("Preparing was stopped."));
        QCOMPARE(failed.first().at(1).toString(), QStringLiteral("cancelled by the user"));
        QVERIFY(!runner.isBusy());
        runner.cancel();  // not running: nothing more happens
        QCOMPARE(failed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(FakeRunnerTest)
#include "fake_runner_test.moc"
