#include "tests/support/files.h"
#include "tests/support/test_child.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// A child saves a large launcher.json in a tight loop and is killed at random moments:
// whatever is on disk afterwards must always be a whole document.
class SaveKillTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedMidSaveLeavesAWholeDocument();
};

void SaveKillTest::killedMidSaveLeavesAWholeDocument()
{
    QTemporaryDir temp;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LOCALAPPDATA", temp.path());
    const QString path = temp.path() + "/Korvane/launcher.json";
    QRandomGenerator random(20261220);
    double highestRound = 0;

    for (int attempt = 0; attempt < 30; ++attempt) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(vrek::test::childProgram(), {"save-loop:Korvane"});
        QVERIFY(child.waitForStarted(5000));
        QVERIFY(child.waitForReadyRead(10000));
        const QByteArray ready = child.readAllStandardOutput().trimmed();
        QVERIFY2(ready.startsWith("ready "), ready.constData());
        // Kills spread over about two saves, however long one takes on this machine (a
        // sanitizer build or a busy one writes a save in well over 60 ms).
        const int saveMs = ready.mid(6).toInt();
        QThread::msleep(random.bounded(1, qMax(60, 2 * saveMs + 2)));
        child.kill();
        QVERIFY(child.waitForFinished(5000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(vrek::test::readFile(path), &error);
        QVERIFY2(error.error == QJsonParseError::NoError,
                 qPrintable(QString("attempt %1: %2 at %3").arg(attempt).arg(error.errorString()).arg(error.offset)));
        const QJsonObject object = document.object();
        QCOMPARE(object.value("games").toArray().size(), 4000);
        QVERIFY(object.value("round").isDouble());
        highestRound = qMax(highestRound, object.value("round").toDouble());
    }
    // The kills landed while saves were going on, not before the loop began.
    QVERIFY(highestRound > 0);
}

QTEST_GUILESS_MAIN(SaveKillTest)
#include "save_kill_test.moc"
