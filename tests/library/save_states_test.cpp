/*
 * Checks how save states are read from disk: the small text file of metadata beside a state, and
 * the list built from a game folder's saves folder. The metadata test is run from a table of rows.
 * The list tests build a model over a temporary folder, fill that folder with files of chosen
 * times, and only then call refresh() and read states(). The list sees what lies on disk at
 * refresh(), so files must be in place before it.
 */
#include "library/game_folder.h"
#include "library/launcher_data.h"
#include "library/save_state_list.h"
#include "tests/support/environment_scope.h"
#include "tests/support/files.h"
#include "tests/support/sample_description.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace vrek::launcher;
using vrek::test::EnvironmentScope;

namespace {

// The time is set last, since writing the content would move it to now. ReadWrite opens the file
// without truncating it, so the content and its size stay as written. A failed check returns from
// this helper only; the calling test is marked failed but runs on.
void touch(const QString& path, const QByteArray& content, const QDateTime& time)
{
    QVERIFY(vrek::test::writeFile(path, content));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// A data folder and a game folder model over the sample description, no folder chosen.
struct Fixture {
    // Members are built in this order and depend on it: the environment variable needs the
    // folder's path, and is set before data is built; folder takes data and description.
    // Destruction runs backwards, so the temporary folder goes last.
    QTemporaryDir temp;
    EnvironmentScope env{{"LOCALAPPDATA", temp.path()}};
    GameDescription description = vrek::test::handmadeSampleDescription();
    LauncherData data{QStringLiteral("Korvane")};
    GameFolder folder{data, description};
};

}  // namespace

class SaveStatesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void metadata_data();
    void metadata();
    void noFolderNoList();
    void listsNewestFirst();
};

void SaveStatesTest::metadata_data()
{
    // Column names and types must match the QFETCH lines in metadata(), which runs once for each
    // row. The read column tells whether a known key was found, not whether its value was a
    // number.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("read");
    QTest::addColumn<quint64>("frame");
    QTest::addColumn<qint64>("wallMs");
    QTest::newRow("both, CR LF") << QByteArray("frame=42\r\nwall_ms=1700000000000\r\n") << true << quint64(42)
                                 << qint64(1700000000000);
    QTest::newRow("spaces around =") << QByteArray("  frame = 1200 \n") << true << quint64(1200) << qint64(0);
    QTest::newRow("wall_ms 0 only") << QByteArray("wall_ms=0") << true << quint64(0) << qint64(0);
    QTest::newRow("later line wins") << QByteArray("frame=1\nframe=2\n") << true << quint64(2) << qint64(0);
    // The key ends at the first =, so the value is "3=4", which is no number and gives 0. Split at
    // the last =, the key would be "frame=3" and the row would read as false.
    QTest::newRow("value after first =") << QByteArray("frame=3=4\n") << true << quint64(0) << qint64(0);
    // A bad number still counts as read and leaves 0. wall_ms is signed, so -5 comes through
    // unchanged.
    QTest::newRow("not a number") << QByteArray("frame=lots\nwall_ms=-5\n") << true << quint64(0) << qint64(-5);
    QTest::newRow("other keys only") << QByteArray("title=Korvane\nno equals here\n") << false << quint64(0)
                                     << qint64(0);
    QTest::newRow("empty") << QByteArray() << false << quint64(0) << qint64(0);
}

void SaveStatesTest::metadata()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, read);
    QFETCH(quint64, frame);
    QFETCH(qint64, wallMs);
    QTemporaryDir temp;
    const QString path = temp.path() + "/a.ps2st.meta";
    QVERIFY(vrek::test::writeFile(path, content));
    quint64 gotFrame = 0;
    qint64 gotWall = 0;
    QCOMPARE(readSaveStateMeta(path, &gotFrame, &gotWall), read);
    QCOMPARE(gotFrame, frame);
    QCOMPARE(gotWall, wallMs);
    QVERIFY(!readSaveStateMeta(temp.path() + "/missing.meta", &gotFrame, &gotWall));
    // Special files are not waited on.
    const QString fifo = temp.path() + "/b.ps2st.meta";
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // reader that tried would hang the test. /dev/zero below is the other trap: it never ends.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!readSaveStateMeta(fifo, &gotFrame, &gotWall));
    QVERIFY(!readSaveStateMeta("/dev/zero", &gotFrame, &gotWall));
}

void SaveStatesTest::noFolderNoList()
{
    Fixture f;
    SaveStateList list(f.description, f.folder);
    QVERIFY(list.folder().isEmpty());
    QVERIFY(!list.refresh());
    // The list was built before this key was set, yet folder() follows it: the path is worked out
    // when asked for, not kept from construction.
    f.data.insert("game_folder", f.temp.path() + "/G");
    QCOMPARE(list.folder(), f.temp.path() + "/G/saves");
    QVERIFY(!list.refresh());  // not made yet
    QVERIFY(list.states().isEmpty());
}

void SaveStatesTest::listsNewestFirst()
{
    Fixture f;
    f.data.insert("game_folder", f.temp.path() + "/G");
    const QString saves = f.temp.path() + "/G/saves";
    const QDateTime base(QDate(2026, 5, 1), QTime(12, 0));

    touch(saves + "/old.ps2st", "12345", base);
    // The extension is matched without regard to case, so this one is listed as LOUD.
    touch(saves + "/LOUD.PS2ST", "x", base.addSecs(60));
    // Two states of equal time, told apart by name alone; the capital sorts first.
    touch(saves + "/Same.ps2st", "x", base.addSecs(120));
    touch(saves + "/same.ps2st", "x", base.addSecs(120));
    touch(saves + "/ant.ps2st", "x", base.addSecs(180));  // capitals first: Bee before ant
    touch(saves + "/Bee.ps2st", "x", base.addSecs(180));
    touch(saves + "/meta.ps2st", "x", base);  // its metadata makes it the newest
    const QDateTime wall = base.addDays(1);
    QVERIFY(vrek::test::writeFile(saves + "/meta.ps2st.meta",
                                  "frame = 1200\nwall_ms=" + QByteArray::number(wall.toMSecsSinceEpoch()) + "\n"));
    QVERIFY(vrek::test::writeFile(saves + "/meta.ps2st.png", "png"));
    // A wall_ms of 0 does not count as a time: the file's own time is used, which puts this state
    // a minute before base and last in the list.
    touch(saves + "/zero.ps2st", "x", base.addSecs(-60));
    QVERIFY(vrek::test::writeFile(saves + "/zero.ps2st.meta", "wall_ms=0\n"));
    // From here on nothing may be listed: metadata without its state, another extension, and a
    // folder that bears the right one.
    QVERIFY(vrek::test::writeFile(saves + "/orphan.ps2st.meta", "frame=9\n"));
    QVERIFY(vrek::test::writeFile(saves + "/notes.txt", "x"));
    QVERIFY(QDir().mkpath(saves + "/folder.ps2st"));

    SaveStateList list(f.description, f.folder);
    QVERIFY(list.refresh());
    QStringList names;
    for (const SaveState& state : list.states())
        names << state.name;
    // By time against base: one day, 180 s twice, 120 s twice, 60 s, 0 and -60 s. Names come
    // without the extension.
    QCOMPARE(names, QStringList({"meta", "Bee", "ant", "Same", "same", "LOUD", "old", "zero"}));

    const SaveState& meta = list.states().first();
    QCOMPARE(meta.path, saves + "/meta.ps2st");
    QCOMPARE(meta.frame, quint64(1200));
    QCOMPARE(meta.time, wall);
    QCOMPARE(meta.thumbnail, saves + "/meta.ps2st.png");
    const SaveState& old = list.states()[6];
    QCOMPARE(old.size, 5);
    QCOMPARE(old.time, base);
    QVERIFY(old.thumbnail.isEmpty());
    const SaveState& zero = list.states().last();
    QCOMPARE(zero.time, base.addSecs(-60));
    QCOMPARE(zero.frame, quint64(0));
}

// No GUI application is created. The moc file is included below because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(SaveStatesTest)
#include "save_states_test.moc"
