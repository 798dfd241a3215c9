// Steam shortcuts written into a home folder the test owns and read back by Debian's
// python3-vdf, a reader that shares no code with the launcher's.
#include "library/steam_shortcuts.h"
#include "library/binary_vdf.h"
#include "tests/prepare/small_disk.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vrek::launcher;
using vrek::prepare::testing::SmallDisk;
using vrek::test::readFile;
using vrek::test::writeFile;

namespace {

// VREK_SOURCE_DIR has to be a string literal defined by the build: the compiler joins it to the
// rest of the path, and QStringLiteral accepts nothing but a literal.
const QString kVdfTool = QStringLiteral(VREK_SOURCE_DIR "/tests/support/steam_vdf.py");

// Sets *ok on every call, so ok must not be null. It is true only when the script ended by itself
// within 30 seconds with exit code 0. On failure the output so far is still returned, so callers
// have to look at ok before they use it.
QByteArray runVdfTool(const QStringList& arguments, bool* ok)
{
    QProcess tool;
    // The arguments go over as a list and no shell is involved, so the spaces and brackets in the
    // disc's path need no quoting here.
    tool.start(QStringLiteral("/usr/bin/python3"), QStringList{kVdfTool} + arguments);
    *ok = tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (!*ok)
        qWarning("%s", tool.readAllStandardError().constData());
    return tool.readAllStandardOutput();
}

QJsonObject readWithPython(const QString& path)
{
    bool ok = false;
    const QByteArray json = runVdfTool({QStringLiteral("read"), path}, &ok);
    // A failed read gives an object without "shortcuts". The lookups that follow then find empty
    // values, and the comparisons in the test fail instead of passing by accident.
    return ok ? QJsonDocument::fromJson(json).object() : QJsonObject{{"unreadable", true}};
}

// Looks a shortcut up by its LaunchOptions, which hold the disc's path, because the key is just a
// running number. With several matches the last one in key order is returned, so a test that must
// rule out doubles has to check count. Without a match the result is an empty object and count is
// 0.
QJsonObject shortcutWithOptions(const QJsonObject& file, const QString& options, int* count = nullptr)
{
    QJsonObject found;
    int matches = 0;
    const QJsonObject shortcuts = file.value("shortcuts").toObject();
    for (const QString& key : shortcuts.keys()) {
        const QJsonObject shortcut = shortcuts.value(key).toObject();
        if (shortcut.value("LaunchOptions").toString() == options) {
            found = shortcut;
            ++matches;
        }
    }
    if (count)
        *count = matches;
    return found;
}

}  // namespace

// Each case lays out a Steam folder below home(), calls addSteamShortcut with that home and then
// compares the files it finds. Expected paths come from the same small helpers that lay out the
// folders, so both sides change together.
class SteamShortcutsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot of this name before each test function and before each data row, so the
    // rows of the damaged file test do not see one another's files.
    void init();
    void writesEveryUserOnceReadableBySteamsFormat();
    void keepsOtherShortcutsAndUnknownKeysByteForByte();
    void updatesInsteadOfDoubling();
    void secondDiscGetsAShortcutOfItsOwn();
    void refusedWhileSteamRuns();
    void damagedFileRefusedAndNeverReplaced_data();
    void damagedFileRefusedAndNeverReplaced();
    void noSteamSaysSo();
    void fullDiskLeavesTheFileAsItWas();
    void pathsSteamsShellWouldReadAreRefused();
    void codecRoundTripsAndBoundsNesting();

private:
    // A folder below the temporary one, so that the launcher's program and the fake Steam binary
    // can lie outside the home.
    QString home() const { return m_dir->path() + "/home"; }
    QString steam() const { return home() + "/.local/share/Steam"; }
    QString userFile(const QString& id) const { return steam() + "/userdata/" + id + "/config/shortcuts.vdf"; }
    // Makes just the user's own folder. The config folder below it is left out, so
    // addSteamShortcut has to create it. A failing QVERIFY in a helper returns from the helper and
    // not from the test that called it, though the failure is still recorded.
    void makeUser(const QString& id) const { QVERIFY(QDir().mkpath(steam() + "/userdata/" + id)); }
    // The user's shortcuts.vdf as Steam leaves it, with a shortcut made for disc before.
    bool writeSteamsFile(const QString& id, const QString& disc) const
    {
        // The outcome is returned rather than verified here, so that the calling test can stop at
        // its own QVERIFY.
        bool ok = false;
        QDir().mkpath(steam() + "/userdata/" + id + "/config");
        runVdfTool({"fixture", userFile(id), disc}, &ok);
        return ok;
    }
    SteamShortcut shortcut() const;
    // The spaces, the brackets and the ü are deliberate test input: they take the path through the
    // quoting and through UTF-8 on its way to the file and back.
    QString disc() const { return home() + "/Games/Korvane (EU) ü.iso"; }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void SteamShortcutsTest::init()
{
    // Assigning the new folder destroys the old QTemporaryDir, which removes the previous case's
    // tree.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // No Steam folder is made here. noSteamSaysSo relies on that, and the other cases add the one
    // they need.
    QVERIFY(QDir().mkpath(home() + "/Games"));
}

// Every call builds a new value with the same contents, so a test can change its copy, such as
// another disc or no artwork. Neither the program nor the disc image is created on disk: the
// shortcut is made from their paths alone. The space in the program's path makes the quotes around
// Exe matter.
SteamShortcut SteamShortcutsTest::shortcut() const
{
    SteamShortcut s;
    s.appName = QStringLiteral("Korvane");
    s.program = m_dir->path() + "/opt/korvane launcher/launcher";
    s.discImage = disc();
    // The pictures are plain words, each a different one, so a picture saved under another one's
    // file name shows up in the comparison.
    s.artwork.wide = "wide";
    s.artwork.portrait = "portrait";
    s.artwork.hero = "hero";
    s.artwork.icon = "icon";
    return s;
}

// ~/.steam/steam is a link to the same Steam: each user gets the shortcut once.
void SteamShortcutsTest::writesEveryUserOnceReadableBySteamsFormat()
{
    makeUser("111");
    makeUser("2222");
    makeUser("0");  // nobody signed in
    QVERIFY(QDir().mkpath(home() + "/.steam"));
    QVERIFY(QFile::link(steam(), home() + "/.steam/steam"));
    QString error;
    QStringList written;
    QVERIFY2(addSteamShortcut(home(), shortcut(), &error, &written), qPrintable(error));
    // Two entries and not four, although the same Steam can be reached by two paths. The paths
    // reported are the ones through .local/share and not those through the link.
    QCOMPARE(written, (QStringList{userFile("111"), userFile("2222")}));
    QVERIFY(!QFile::exists(steam() + "/userdata/0/config/shortcuts.vdf"));

    // The quotes are part of the stored Exe and also of the text the id is computed from. An id
    // made from the bare path would be a different one.
    const QString exe = '"' + m_dir->path() + "/opt/korvane launcher/launcher\"";
    const quint32 id = steamShortcutAppId(exe, "Korvane");
    for (const QString& user : {QStringLiteral("111"), QStringLiteral("2222")}) {
        const QJsonObject file = readWithPython(userFile(user));
        const QJsonObject entry = file.value("shortcuts").toObject().value("0").toObject();
        QCOMPARE(entry.value("AppName").toString(), QStringLiteral("Korvane"));
        QCOMPARE(entry.value("Exe").toString(), exe);
        // The folder keeps its trailing slash, and the slash stands inside the quotes.
        QCOMPARE(entry.value("StartDir").toString(), '"' + m_dir->path() + "/opt/korvane launcher/\"");
        QCOMPARE(entry.value("LaunchOptions").toString(), "--play \"" + disc() + '"');
        // The file holds the id as a signed 32-bit number, and the top bit is always set, so it
        // reads back negative: 0x80000001 comes back as -2147483647. The picture names below use
        // the unsigned form of the same id, which would be 2147483649. Changing one form to the
        // other would part the shortcut from its pictures.
        QCOMPARE(qint64(entry.value("appid").toDouble()), qint64(qint32(id)));
        QCOMPARE(entry.value("AllowOverlay").toInt(), 1);
        const QString grid = steam() + "/userdata/" + user + "/config/grid/" + QString::number(id);
        QCOMPARE(entry.value("icon").toString(), grid + "_icon.png");
        QCOMPARE(readFile(grid + ".png"), QByteArray("wide"));
        QCOMPARE(readFile(grid + "p.png"), QByteArray("portrait"));
        QCOMPARE(readFile(grid + "_hero.png"), QByteArray("hero"));
        QCOMPARE(readFile(grid + "_icon.png"), QByteArray("icon"));
        // A new file has no old one to keep.
        QVERIFY(!QFile::exists(userFile(user) + ".bak"));
    }
    // Steam's id is the CRC-32 of Exe and AppName with the top bit set; checked against zlib's.
    QProcess python;
    // The text is handed over as an argument of its own, so the quotes inside exe reach Python
    // unchanged and count towards the checksum.
    python.start("/usr/bin/python3", {"-c", "import sys, zlib; print(zlib.crc32(sys.argv[1].encode()) | 0x80000000)",
                                      exe + QStringLiteral("Korvane")});
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.readAllStandardOutput().trimmed(), QByteArray::number(id));
}

// The file belongs to another disc, so the launcher has to append. The result is checked twice: as
// raw bytes, which would show any rewriting of the old entries, and through Python, which shows
// that the whole still reads as one document.
void SteamShortcutsTest::keepsOtherShortcutsAndUnknownKeysByteForByte()
{
    QVERIFY(writeSteamsFile("111", "/elsewhere/other.iso"));
    const QByteArray before = readFile(userFile("111"));
    const QJsonObject old = readWithPython(userFile("111"));

    QString error;
    QVERIFY2(addSteamShortcut(home(), shortcut(), &error), qPrintable(error));
    const QByteArray after = readFile(userFile("111"));
    QCOMPARE(readFile(userFile("111") + ".bak"), before);
    // Every byte up to the end of the last shortcut is as it was; the new one follows it.
    const qsizetype shortcutsEnd = before.indexOf("launcher_unknown") - 2;
    // The 2 steps back over the type byte in front of launcher_unknown and over the end mark of
    // the shortcuts map, so the position is that of the end mark. If the name were missing,
    // indexOf would give -1 and the position would be -3, which this check stops.
    QVERIFY(shortcutsEnd > 0);
    QCOMPARE(after.left(shortcutsEnd), before.left(shortcutsEnd));
    // The tail starts with the end mark of the shortcuts map. With the check above it proves that
    // the new file is the old one with bytes inserted at a single place.
    QVERIFY(after.endsWith(before.mid(shortcutsEnd)));

    const QJsonObject file = readWithPython(userFile("111"));
    const QJsonObject shortcuts = file.value("shortcuts").toObject();
    for (const QString& key : {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("7")})
        QCOMPARE(shortcuts.value(key).toObject(), old.value("shortcuts").toObject().value(key).toObject());
    QCOMPARE(shortcuts.value("0").toObject().value("AppName").toString(), QStringLiteral("Ærø — 東京 ゲーム"));
    QCOMPARE(file.value("launcher_unknown").toString(), QStringLiteral("stays"));
    // Numbered after the highest number, not after the count.
    QCOMPARE(shortcuts.value("8").toObject().value("LaunchOptions").toString(), "--play \"" + disc() + '"');
    // The three old ones, 0, 1 and 7, and the new 8. Numbering by count would have given 3.
    QCOMPARE(shortcuts.size(), 4);
}

// A shortcut made for the disc before (by a launcher since moved) is brought up to date:
// its path, id and options change, what Steam added to it stays.
void SteamShortcutsTest::updatesInsteadOfDoubling()
{
    QVERIFY(writeSteamsFile("111", disc()));
    const QString options = "--play \"" + disc() + '"';
    // The first round corrects the outdated shortcut, the second meets one that is already right.
    // Both must find it by its disc and leave the total at three.
    for (int round = 0; round < 2; ++round) {
        QString error;
        QVERIFY2(addSteamShortcut(home(), shortcut(), &error), qPrintable(error));
        const QJsonObject file = readWithPython(userFile("111"));
        int count = 0;
        const QJsonObject entry = shortcutWithOptions(file, options, &count);
        QCOMPARE(count, 1);
        QCOMPARE(file.value("shortcuts").toObject().size(), 3);
        QCOMPARE(entry.value("Exe").toString(), '"' + shortcut().program + '"');
        QCOMPARE(entry.value("LastPlayTime").toInt(), 1700000000);
        QCOMPARE(entry.value("tags").toObject().value("0").toString(), QStringLiteral("kept tag"));
        // The expected id is computed from the Exe just read back, so an entry with the new path
        // but the old id fails here.
        QCOMPARE(qint64(entry.value("appid").toDouble()),
                 qint64(qint32(steamShortcutAppId(entry.value("Exe").toString(), "Korvane"))));
    }
}

// Steam tells shortcuts apart by the id of their Exe and name: two discs of the game must
// not share one, or either shortcut could start the other disc.
void SteamShortcutsTest::secondDiscGetsAShortcutOfItsOwn()
{
    makeUser("111");
    SteamShortcut second = shortcut();
    second.discImage = home() + "/Games/Korvane (US).iso";
    QString error;
    // The first disc comes again at the end: that call has to find its own shortcut and must
    // neither add a third nor rename it because the second disc exists by now.
    for (const SteamShortcut& s : {shortcut(), second, shortcut()})
        QVERIFY2(addSteamShortcut(home(), s, &error), qPrintable(error));
    const QJsonObject file = readWithPython(userFile("111"));
    QCOMPARE(file.value("shortcuts").toObject().size(), 2);
    const QJsonObject first = shortcutWithOptions(file, "--play \"" + disc() + '"');
    const QJsonObject other = shortcutWithOptions(file, "--play \"" + second.discImage + '"');
    QCOMPARE(first.value("AppName").toString(), QStringLiteral("Korvane"));
    // Both shortcuts have the same Exe, so only the name can make their ids differ. The second
    // gets the disc's file name without its extension in brackets: "Korvane (US).iso" gives
    // "Korvane (Korvane (US))".
    QCOMPARE(other.value("AppName").toString(), QStringLiteral("Korvane (Korvane (US))"));
    QVERIFY(first.value("appid") != other.value("appid"));
    QCOMPARE(qint64(other.value("appid").toDouble()),
             qint64(qint32(steamShortcutAppId(other.value("Exe").toString(), other.value("AppName").toString()))));
}

// Goes through three states of the pid file in turn: a live Steam, a process that has ended, and a
// live process that is something else. Only the first may refuse.
void SteamShortcutsTest::refusedWhileSteamRuns()
{
    makeUser("111");
    // A live process whose command line names steam, and its pid where Steam keeps it.
    const QString fakeSteam = m_dir->path() + "/bin/steam";
    QVERIFY(QDir().mkpath(m_dir->path() + "/bin"));
    // QFile::copy carries the permissions over, so the copy can be run, and its command line then
    // begins with a path that ends in /steam.
    QVERIFY(QFile::copy("/bin/sleep", fakeSteam));
    QProcess running;
    running.start(fakeSteam, {"30"});
    QVERIFY(running.waitForStarted());
    QVERIFY(QDir().mkpath(home() + "/.steam"));
    QVERIFY(writeFile(home() + "/.steam/steam.pid", QByteArray::number(running.processId()) + '\n'));

    QString error;
    QVERIFY(!addSteamShortcut(home(), shortcut(), &error));
    QCOMPARE(error, QStringLiteral("Steam is running, and it would undo the change when it closes. Close Steam "
                                   "first, then try again."));
    // The refusal has to come before the first write, so not even a new file may appear.
    QVERIFY(!QFile::exists(userFile("111")));

    running.kill();
    // Waiting also collects the dead child. Until then it would remain as a zombie and its number
    // would still be taken.
    QVERIFY(running.waitForFinished());
    // The pid file of a Steam that is gone, then its number taken by a program that is not Steam.
    QVERIFY2(addSteamShortcut(home(), shortcut(), &error), qPrintable(error));
    QProcess other;
    other.start("/bin/sleep", {"30"});
    QVERIFY(other.waitForStarted());
    // Written without the newline the first pid file had, so both forms get read.
    QVERIFY(writeFile(home() + "/.steam/steam.pid", QByteArray::number(other.processId())));
    QVERIFY2(addSteamShortcut(home(), shortcut(), &error), qPrintable(error));
    other.kill();
    other.waitForFinished();
}

void SteamShortcutsTest::damagedFileRefusedAndNeverReplaced_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The smallest sound document with one shortcut. The first three rows each spoil it in one
    // place, so nothing else can be the cause of the refusal.
    const QByteArray good =
        writeBinaryVdf({VdfNode::map("shortcuts", {VdfNode::map("0", {VdfNode::string("AppName", "x")})})});
    // The only x is the value of AppName, so the cut falls just before the zero that would end the
    // string.
    QTest::newRow("cut in a string") << good.left(good.indexOf("x") + 1);
    QTest::newRow("no end mark") << good.chopped(1);
    QTest::newRow("bytes after the end") << good + "\x01";
    // The lengths here and below are given by hand because the bytes contain zeros: without a
    // length QByteArray would stop at the first one and the row would be empty.
    QTest::newRow("unknown type") << QByteArray("\x00shortcuts\x00\x05wide\x00\x00\x00\x08\x08", 21);
    QTest::newRow("number cut off") << QByteArray("\x00shortcuts\x00\x02n\x00\x01\x02", 16);
    // Its strings and end marks are complete. The fault is that shortcuts holds text where a map
    // is expected.
    QTest::newRow("shortcuts is a string") << QByteArray("\x01shortcuts\x00x\x00\x08", 14);
    // Forty maps inside one another, closed by 41 end marks: one for each map and one for the
    // document. The marks balance, so the depth is what the reader has to object to. The 40 must
    // stay above kVdfMaxDepth.
    QByteArray deep;
    for (int i = 0; i < 40; ++i)
        deep += QByteArray("\x00k\x00", 3);
    QTest::newRow("nested too deep") << deep + QByteArray(41, '\x08');
}

// One user's file is damaged: nothing is written for any user, and it stays as it was.
void SteamShortcutsTest::damagedFileRefusedAndNeverReplaced()
{
    QFETCH(QByteArray, bytes);
    // User 111 is in order and 222 has the damaged file. A launcher that wrote each user as soon
    // as it had read that one could have finished 111 before it came to 222, and the checks at the
    // end would find the file or the pictures.
    makeUser("111");
    makeUser("222");
    QVERIFY(QDir().mkpath(steam() + "/userdata/222/config"));
    QVERIFY(writeFile(userFile("222"), bytes));
    QString error;
    QVERIFY(!addSteamShortcut(home(), shortcut(), &error));
    QCOMPARE(error, QStringLiteral("Steam's list of shortcuts in %1 is damaged, so the launcher leaves it as it is "
                                   "and adds nothing to Steam.")
                        .arg(userFile("222")));
    QCOMPARE(readFile(userFile("222")), bytes);
    QVERIFY(!QFile::exists(userFile("222") + ".bak"));
    QVERIFY(!QFile::exists(userFile("111")));
    QVERIFY(!QFile::exists(steam() + "/userdata/111/config/grid"));
}

void SteamShortcutsTest::noSteamSaysSo()
{
    QString error;
    QVERIFY(!addSteamShortcut(home(), shortcut(), &error));
    QCOMPARE(error,
             QStringLiteral("Steam was not found on this computer, so there is no Steam library to add the game to."));
    // Flatpak's Steam, installed but never signed in.
    QVERIFY(QDir().mkpath(home() + "/.var/app/com.valvesoftware.Steam/.local/share/Steam/userdata"));
    QVERIFY(!addSteamShortcut(home(), shortcut(), &error));
    QCOMPARE(error, QStringLiteral("Steam has no user on this computer yet. Sign in to Steam once, close it, then "
                                   "try again."));
    // One numbered folder is enough to count as a user, and the same call that was refused now
    // succeeds in Flatpak's location too.
    QVERIFY(QDir().mkpath(home() + "/.var/app/com.valvesoftware.Steam/.local/share/Steam/userdata/5"));
    QVERIFY2(addSteamShortcut(home(), shortcut(), &error), qPrintable(error));
}

// On a genuinely full disk (a small tmpfs) the old file stays whole and the player is asked
// for space.
void SteamShortcutsTest::fullDiskLeavesTheFileAsItWas()
{
    // The disk is mounted at the Steam folder itself and before anything is written there. A file
    // made earlier would be hidden under the mount and would not share the full disk.
    SmallDisk disk(steam().toStdString(), "1m");
    if (!disk.mounted())
        QSKIP(vrek::prepare::testing::kCannotMount);
    QVERIFY(writeSteamsFile("111", "/elsewhere/other.iso"));
    const QByteArray before = readFile(userFile("111"));
    QFile filler(steam() + "/filler");
    // Unbuffered, so that each write goes to the disk at once and its result tells whether there
    // was room. With a buffer the loops would see success for bytes not yet written.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // Whole blocks first, until one no longer fits, then single bytes to use up whatever is left.
    while (filler.write(QByteArray(4096, 'f')) == 4096) {
    }
    while (filler.write("f", 1) == 1) {
    }
    // The filler stays in place for both rounds. A failed picture and a failed list must give the
    // same message and leave the old list alone.
    for (const bool pictures : {true, false}) {
        SteamShortcut s = shortcut();
        if (!pictures)
            s.artwork = {};  // so that the list itself is the first write
        QString error;
        QVERIFY(!addSteamShortcut(home(), s, &error));
        QCOMPARE(error, QStringLiteral("There isn't enough free space to add the game to Steam. Free some space and "
                                       "try again."));
        QCOMPARE(readFile(userFile("111")), before);
    }
}

// Steam starts a shortcut through a shell: a path with a quote, $( ) or a backquote in it
// would run what it names.
void SteamShortcutsTest::pathsSteamsShellWouldReadAreRefused()
{
    makeUser("111");
    // The disc's path stands between double quotes in LaunchOptions. There a quote would end the
    // text early, while a shell still acts on $( ), backquotes and backslashes. The line break is
    // refused as well.
    for (const QString& name : {QStringLiteral("a\"b.iso"), QStringLiteral("$(touch pwned).iso"),
                                QStringLiteral("`id`.iso"), QStringLiteral("a\\b.iso"), QStringLiteral("a\nb.iso")}) {
        SteamShortcut s = shortcut();
        s.discImage = home() + "/Games/" + name;
        QString error;
        QVERIFY2(!addSteamShortcut(home(), s, &error), qPrintable(name));
        QVERIFY(error.startsWith("Steam cannot start a game from the path"));
    }
    // Checked once after all five names, since none of the refusals may leave a file behind.
    QVERIFY(!QFile::exists(userFile("111")));
}

void SteamShortcutsTest::codecRoundTripsAndBoundsNesting()
{
    bool ok = false;
    QVERIFY(QDir().mkpath(m_dir->path() + "/f"));
    const QString path = m_dir->path() + "/f/shortcuts.vdf";
    runVdfTool({"fixture", path, "/d.iso"}, &ok);
    QVERIFY(ok);
    const QByteArray bytes = readFile(path);
    std::vector<VdfNode> entries;
    QVERIFY(readBinaryVdf(bytes, entries));
    // The input was written by the Python tool and not by writeBinaryVdf, so equal bytes show more
    // than that the codec agrees with itself.
    QCOMPARE(writeBinaryVdf(entries), bytes);
    // Exactly the deepest nesting accepted, then one more.
    const auto nested = [](int depth) {
        // A depth of 2 gives two opened maps and three end marks, the last one for the document,
        // so every result is complete at any depth.
        QByteArray bytes;
        for (int i = 0; i < depth; ++i)
            bytes += QByteArray("\x00k\x00", 3);
        return bytes + QByteArray(depth + 1, '\x08');
    };
    QVERIFY(readBinaryVdf(nested(kVdfMaxDepth), entries));
    QString detail;
    QVERIFY(!readBinaryVdf(nested(kVdfMaxDepth + 1), entries, &detail));
    // The reason is checked too: a refusal over some other fault in the bytes would not prove that
    // the limit works.
    QVERIFY(detail.startsWith("nested deeper than"));
}

QTEST_GUILESS_MAIN(SteamShortcutsTest)
#include "steam_shortcuts_test.moc"
