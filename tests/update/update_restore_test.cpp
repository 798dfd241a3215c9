// The two restores of a cut-short install, update.sh's own (run by sh) and the start-up
// one, against a journal someone has edited, and the start-up restore against a journal
// whose process id another process now has.
#include "tests/support/files.h"
#include "update/interrupted_update.h"
#include "update/update_script.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrek::launcher;
using vrek::test::readFile;
using vrek::test::writeFile;

namespace {

// A release folder with a journal of an install cut short, and beside it the player's own
// folder ("outside") that no restore may touch.
struct CutShortInstall {
    QTemporaryDir dir;
    QString release = dir.filePath(QStringLiteral("release"));
    QString outside = dir.filePath(QStringLiteral("outside"));
    QString work = release + QLatin1Char('/') + handOver::workFolder;
    QString log = dir.filePath(QStringLiteral("update.log"));

    // added: one line of the added list besides "new-file"; saved: a file below old/.
    bool setUp(const QString& pid, const QString& added = {}, const QString& saved = {})
    {
        return writeFile(outside + "/victim", "keep\n") && writeFile(release + "/new-file", "added by the update\n") &&
               writeFile(work + "/" + handOver::journal, pid.toUtf8() + "\n") &&
               writeFile(work + "/" + handOver::added, (added + "\n./new-file\n").toUtf8()) &&
               (saved.isEmpty() || writeFile(work + "/" + handOver::oldFiles + "/" + saved, "planted\n"));
    }

    // update.sh as the next update writes it; its new release is incomplete, so that after
    // the restore it stops and changes nothing more.
    bool runUpdateSh() const
    {
        UpdateScriptInputs in;
        in.logPath = log;
        in.launcherPid = 999999;
        in.updateFolder = dir.filePath(QStringLiteral("data/update"));
        in.newRoot = in.updateFolder + QStringLiteral("/unpacked/Korvane");
        in.releaseFolder = release;
        in.launcherPath = release + QStringLiteral("/launcher");
        in.tag = QStringLiteral("v2");
        const QString script = dir.filePath(QStringLiteral("data/update.sh"));
        if (!writeFile(script, buildUpdateSh(in)))
            return false;
        QProcess sh;
        sh.start(QStringLiteral("/bin/sh"), {script});
        return sh.waitForFinished(20000) && sh.exitStatus() == QProcess::NormalExit;
    }

    bool logHas(const QString& line) const { return QString::fromUtf8(readFile(log)).contains(line); }
};

}  // namespace

class UpdateRestore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tamperedJournal_data();
    void tamperedJournal();
    void journalOfAReusedPid_data();
    void journalOfAReusedPid();
};

void UpdateRestore::tamperedJournal_data()
{
    // "link" in the release folder and the linked work or old-files folder point into the
    // player's folder beside it.
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("layout");  // "", "linked work", "linked old"
    QTest::addColumn<QString>("logged");  // {release}, {outside} and {work} filled in
    QTest::newRow("added ..") << "../outside/victim"
                              << ""
                              << ""
                              << "skipped a journal entry outside {release}: "
                                 "../outside/victim";
    QTest::newRow("added .. after a folder") << "./sub/../../outside/victim"
                                             << ""
                                             << ""
                                             << "skipped a journal entry outside {release}: sub/../../outside/victim";
    QTest::newRow("added absolute") << "{outside}/victim"
                                    << ""
                                    << ""
                                    << "skipped a journal entry outside {release}: {outside}/victim";
    QTest::newRow("added through a link") << "./link/victim"
                                          << ""
                                          << ""
                                          << "skipped a journal entry outside {release}: link/victim";
    QTest::newRow("saved through a link") << ""
                                          << "link/victim"
                                          << ""
                                          << "skipped a journal entry outside {release}: link/victim";
    QTest::newRow("linked work folder") << ""
                                        << ""
                                        << "linked work"
                                        << "left {work} alone: it is a link";
    QTest::newRow("linked old-files folder") << ""
                                             << ""
                                             << "linked old"
                                             << "left {work}/old alone: it is a link";
}

// The same table through both restores: nothing outside the release folder is deleted,
// overwritten or moved in, and the rest of the journal is still undone.
void UpdateRestore::tamperedJournal()
{
    QFETCH(QString, added);
    QFETCH(QString, saved);
    QFETCH(QString, layout);
    QFETCH(QString, logged);
    for (const bool throughScript : {true, false}) {
        CutShortInstall world;
        const QString entry = QString(added).replace("{outside}", world.outside);
        QVERIFY(QDir().mkpath(world.release) && QDir().mkpath(world.outside));
        QVERIFY(QFile::link(world.outside, world.release + "/link"));
        if (layout == "linked work") {
            // The player's folder holds what looks like a journal.
            const QString players = world.outside + "/work";
            QVERIFY(writeFile(world.outside + "/victim", "keep\n"));
            QVERIFY(writeFile(players + "/" + handOver::journal, "1\n"));
            QVERIFY(writeFile(players + "/" + handOver::oldFiles + "/save.dat", "the player's\n"));
            QVERIFY(writeFile(players + "/" + handOver::added, "victim\n"));
            QVERIFY(QFile::link(players, world.work));
        } else {
            QVERIFY(world.setUp(QStringLiteral("1"), entry, saved));
        }
        if (layout == "linked old") {
            QVERIFY(writeFile(world.outside + "/players/save.dat", "the player's\n"));
            QVERIFY(QFile::link(world.outside + "/players", world.work + "/" + handOver::oldFiles));
        }

        if (throughScript)
            QVERIFY(world.runUpdateSh());
        else
            QVERIFY(finishInterruptedUpdate(world.release + "/launcher", world.log));

        const QByteArray how = throughScript ? "update.sh" : "start-up restore";
        QVERIFY2(readFile(world.outside + "/victim") == "keep\n", how);
        const QString expected = QString(logged)
                                     .replace("{release}", world.release)
                                     .replace("{outside}", world.outside)
                                     .replace("{work}", world.work);
        QVERIFY2(world.logHas(expected), qPrintable(how + ": " + expected + " missing in\n" + readFile(world.log)));
        if (layout == "linked work") {
            QCOMPARE(readFile(world.outside + "/work/old/save.dat"), QByteArray("the player's\n"));
            QVERIFY(!QFileInfo::exists(world.release + "/save.dat"));
            QVERIFY(QFileInfo(world.work).isSymLink());
            continue;
        }
        if (layout == "linked old") {
            QCOMPARE(readFile(world.outside + "/players/save.dat"), QByteArray("the player's\n"));
            QVERIFY(!QFileInfo::exists(world.release + "/save.dat"));
        }
        QVERIFY2(!QFileInfo::exists(world.release + "/new-file"), how);  // the rest was undone
        QVERIFY2(!QFileInfo::exists(world.work) && !QFileInfo(world.work).isSymLink(), how);
    }
}

void UpdateRestore::journalOfAReusedPid_data()
{
    QTest::addColumn<QString>("process");  // what holds the journal's pid
    QTest::addColumn<bool>("restored");
    QTest::newRow("an unrelated live process") << "unrelated" << true;
    QTest::newRow("the update script, still at work") << "script" << false;
    QTest::newRow("an update script started after the journal") << "later script" << true;
}

// After a power cut the journal's pid may be any process's: only the script that wrote the
// journal keeps the install from being undone.
void UpdateRestore::journalOfAReusedPid()
{
    QFETCH(QString, process);
    QFETCH(bool, restored);
    CutShortInstall world;
    const QString script = world.dir.filePath(QStringLiteral("data/update.sh"));
    QVERIFY(writeFile(script, "sleep 30\n"));
    QProcess live;
    if (process == "unrelated")
        live.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    else
        live.start(QStringLiteral("/bin/sh"), {script});
    QVERIFY(live.waitForStarted(5000));
    QVERIFY(world.setUp(QString::number(live.processId())));
    if (process == "later script") {
        QFile journal(world.work + "/" + handOver::journal);
        QVERIFY(journal.open(QIODevice::ReadWrite));
        QVERIFY(journal.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    }

    QVERIFY(finishInterruptedUpdate(world.release + "/launcher", world.log));
    live.kill();
    live.waitForFinished(5000);
    QCOMPARE(!QFileInfo::exists(world.release + "/new-file"), restored);
    QCOMPARE(!QFileInfo::exists(world.work), restored);
    if (restored)
        QVERIFY(world.logHas("an update was cut short: restored the old files in " + world.release));
}

QTEST_GUILESS_MAIN(UpdateRestore)
#include "update_restore_test.moc"
