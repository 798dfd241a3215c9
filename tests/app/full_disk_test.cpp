// A full disk, on a real small tmpfs: every file the launcher replaces (launcher.json,
// the game folder's prepared.json, the settings file) stays exactly as it was, the write
// reports the failure, and the player reads the free-space sentence where the model turns
// the failure into words.
#include "app/launcher_app.h"
#include "description/settings_file.h"
#include "description/whole_file_write.h"
#include "disc/disc_identity.h"
#include "library/game_folder.h"
#include "library/launcher_data.h"
#include "library/prepared_record.h"
#include "prepare/prepare_pipeline.h"
#include "tests/prepare/small_disk.h"
#include "tests/support/environment_scope.h"
#include "tests/support/files.h"
#include "tests/support/sample_description.h"
#include "tests/support/sample_discs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vrek::launcher;
using vrek::prepare::testing::SmallDisk;
using vrek::test::EnvironmentScope;
using vrek::test::readFile;
using vrek::test::writeFile;

namespace {

// Taken from the pipeline's own message constant, so the comparisons below follow the sentence if
// its wording changes.
const QString kNoSpace = QString::fromUtf8(vrek::prepare::messages::kNoSpace);

// Takes every free block of the disk holding folder.
bool fillDisk(const QString& folder)
{
    // The filler file is left behind on purpose of the tests: closing it at return frees nothing,
    // so its blocks stay taken while the test makes its own writes.
    QFile filler(folder + QStringLiteral("/filler"));
    // Unbuffered sends each write straight to the system. With Qt's buffer in between, write()
    // could report success for bytes that had no block to go to, and the loops would end too late.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // Big steps first, to be quick: 2 MiB is 32 blocks of 64 KiB. A short or failed write ends the
    // loop, because either one differs from block.size().
    const QByteArray block(64 * 1024, 'f');
    while (filler.write(block) == block.size()) {
    }
    // A refused 64 KiB write can still leave smaller room, so single bytes use up the rest until
    // the system takes no more.
    const QByteArray byte(1, 'f');
    while (filler.write(byte) == 1) {
    }
    // True says the filler was opened and written until a write was refused; the only false comes
    // from a filler that could not be opened.
    return true;
}

}  // namespace

// Each test gets a temporary directory with a small disk mounted inside it. What lies under path()
// has the ordinary disk's room, and what lies under disk() runs out of space, so a test decides by
// the path which write has to fail.
class FullDiskTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SmallDisk> m_disk;
    std::unique_ptr<EnvironmentScope> m_env;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString disk() const { return path(QStringLiteral("disk")); }

private Q_SLOTS:
    void init()
    {
        // The directory comes first because the mount point is a path inside it, and the
        // environment below names further paths in it.
        m_dir = std::make_unique<QTemporaryDir>();
        m_disk = std::make_unique<SmallDisk>(disk().toStdString(), "2m");
        if (!m_disk->mounted())
            QSKIP(vrek::prepare::testing::kCannotMount);
        // The launcher's data folder is kept off the small disk here. A test that wants
        // launcher.json to hit the full disk has to move LOCALAPPDATA itself, as
        // writersKeepTheOldFile does.
        m_env = std::make_unique<EnvironmentScope>(
            std::initializer_list<QPair<const char*, QString>>{{"LOCALAPPDATA", path(QStringLiteral("AppData"))},
                                                               {"USERPROFILE", path(QStringLiteral("home"))},
                                                               {"VREK_LAUNCHER_GAME_FOLDER", QString()}});
    }
    void cleanup()
    {
        // The reverse order of init(): the disk has to go before the directory that contains its
        // mount point. After a skipped mount m_env is still null, and reset() on a null pointer
        // does nothing.
        m_env.reset();
        m_disk.reset();
        m_dir.reset();
    }

    // The three writers on their own: false, the system's reason, the old bytes.
    void writersKeepTheOldFile()
    {
        const QString launcherJson = disk() + QStringLiteral("/AppData/Korvane/launcher.json");
        {
            // LauncherData is given a name and no path, so the environment is what puts its file
            // on the small disk. The block limits that change to this one save.
            EnvironmentScope onDisk{{"LOCALAPPDATA", disk() + QStringLiteral("/AppData")}};
            LauncherData data(QStringLiteral("Korvane"));
            data.insert(QStringLiteral("old"), true);
            QVERIFY(data.save());
        }
        const QString ini = disk() + QStringLiteral("/game/korvane.ini");
        QVERIFY(writeSettingValue(ini, QStringLiteral("ui.scale"), QStringLiteral("1")));
        const QString record = disk() + QStringLiteral("/game/prepared.json");
        PreparedRecord old;
        old.binary = QStringLiteral("/old/binary");
        QVERIFY(writePreparedRecord(record, old));
        // The old bytes are read before the disk is filled, in the order launcher.json, settings
        // file, record; the comparisons at the end use the same indexes.
        const QByteArray before[] = {readFile(launcherJson), readFile(ini), readFile(record)};
        QVERIFY(fillDisk(disk()));

        // The kind is what the player's sentence is chosen from; the detail is for the log.
        WriteFailure failure;
        {
            EnvironmentScope onDisk{{"LOCALAPPDATA", disk() + QStringLiteral("/AppData")}};
            LauncherData data(QStringLiteral("Korvane"));
            // The new content has to be larger than what is there: 100000 characters need fresh
            // blocks, and the filler has left none.
            data.insert(QStringLiteral("games"), QJsonArray{QString(100000, QLatin1Char('g'))});
            QVERIFY(!data.save(&failure));
            QVERIFY2(failure.kind == WriteFailure::DiskFull, qPrintable(failure.detail));
        }
        // Cleared before each writer, so a DiskFull left by the previous one cannot satisfy the
        // next check.
        failure = {};
        QVERIFY(!writeSettingValue(ini, QStringLiteral("ui.scale"), QString(5000, QLatin1Char('2')), &failure));
        QVERIFY2(failure.kind == WriteFailure::DiskFull, qPrintable(failure.detail));
        // The detail has to name the file the caller asked for, whatever other name the writer may
        // have used on the way.
        QVERIFY2(failure.detail.startsWith(QStringLiteral("cannot write ") + ini), qPrintable(failure.detail));
        failure = {};
        PreparedRecord next;
        next.binary = QString(5000, QLatin1Char('b'));
        QVERIFY(!writePreparedRecord(record, next, &failure));
        QVERIFY2(failure.kind == WriteFailure::DiskFull, qPrintable(failure.detail));

        QCOMPARE(readFile(launcherJson), before[0]);
        QCOMPARE(readFile(ini), before[1]);
        QCOMPARE(readFile(record), before[2]);
        // Hidden files are listed too, so a half-written temporary file left beside the two would
        // fail this. The filler does not show up, as it lies in the disk's root and not in game.
        QCOMPARE(QDir(disk() + QStringLiteral("/game")).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("korvane.ini"), QStringLiteral("prepared.json")}));
    }

    // The headless report is replaced whole or not at all, and the failure is said.
    void theReportKeepsItsOldText()
    {
        // The disc and the game folder G lie on the ordinary disk and only the report lies on the
        // small one, so the report is the write that runs out of room.
        const QString disc = path(QStringLiteral("discs/game.iso"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("discs"))));
        QVERIFY(vrek::test::makeSupportedIso(disc));
        const QString report = disk() + QStringLiteral("/report.json");
        QVERIFY(writeFile(report, "{\"old\": true}\n"));
        QVERIFY(fillDisk(disk()));

        QProcess launcher;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VREK_LAUNCHER_FAKE_PREPARE"), QStringLiteral("ok:0.3"));
        launcher.setProcessEnvironment(environment);
        // The real program runs as a child, because the exit code and the text on standard error
        // are what a caller of the headless mode gets.
        launcher.start(QStringLiteral(VREK_BINARY_DIR "/bin/launcher"),
                       {QStringLiteral("--prepare"), QStringLiteral("--iso"), disc, QStringLiteral("--folder"),
                        path(QStringLiteral("G")), QStringLiteral("--json"), report});
        QVERIFY(launcher.waitForFinished(30000));
        // The simulated run is an "ok" one, so the code 1 stands for the report that could not be
        // written.
        QCOMPARE(launcher.exitCode(), 1);
        const QString errors = QString::fromUtf8(launcher.readAllStandardError());
        QVERIFY2(errors.contains(QStringLiteral("cannot write ") + report), qPrintable(errors));
        QCOMPARE(readFile(report), QByteArray("{\"old\": true}\n"));
    }

    // Through the model: a setting, the start of a preparation and the record at its end.
    void thePlayerIsToldToFreeSpace()
    {
        const QString disc = path(QStringLiteral("discs/game.iso"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("discs"))));
        QVERIFY(vrek::test::makeSupportedIso(disc));
        LauncherApp app;
        LoadOptions options;
        options.prepare.fakePrepare = QStringLiteral("ok:0.3");
        app.load(vrek::test::testDescription(), options);
        QCOMPARE(app.identifyDisc(disc).verdict, DiscVerdict::Supported);
        const QString folder = disk() + QStringLiteral("/Model Test");
        QString message;
        QVERIFY2(app.setGameFolder(folder, true, &message), qPrintable(message));
        const QString ini = folder + QStringLiteral("/game.ini");
        // Read after setGameFolder(), so these are the bytes that both refused writes further down
        // have to leave in place.
        const QByteArray iniBefore = readFile(ini);

        QSignalSpy saveFailed(&app, &LauncherApp::saveFailed);
        QSignalSpy prepared(&app, &LauncherApp::prepared);
        QVERIFY2(app.prepare(disc, QString(), &message), qPrintable(message));
        // The order matters: prepare() has returned, so what it writes at the start had room. The
        // run's end is handled in the event loop, which turns first in the wait below, and by then
        // the disk is full.
        QVERIFY(fillDisk(disk()));
        QVERIFY(saveFailed.wait(10000));
        QCOMPARE(saveFailed.first().first().toString(), kNoSpace);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/prepared.json")));
        // The game itself was made, so prepared is emitted once even though no prepared.json could
        // be written. A listener cannot take this signal alone as proof of a record.
        QCOMPARE(prepared.count(), 1);

        QVERIFY(!app.setSetting(QStringLiteral("video.scale"), QString(5000, QLatin1Char('1')), &message));
        QCOMPARE(message, kNoSpace);
        QCOMPARE(readFile(ini), iniBefore);

        // A new choice of sub-folder has to go into the settings file before a preparation.
        app.setSubfolder(QStringLiteral("memcards"), disk() + QStringLiteral("/") + QString(200, QLatin1Char('c')));
        QVERIFY(!app.prepare(disc, QString(), &message));
        QCOMPARE(message, kNoSpace);
        QCOMPARE(readFile(ini), iniBefore);
    }
};

// The guiless main gives a QCoreApplication, so no display is needed, while QSignalSpy::wait()
// still has an event loop to turn.
QTEST_GUILESS_MAIN(FullDiskTest)
#include "full_disk_test.moc"
