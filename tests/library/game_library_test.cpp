/*
 * Checks the list of known games and the texts shown for it. A GameLibrary loads its entries from
 * the launcher data when it is built, and each accepted change is saved to launcher.json and
 * announced by changed(). The tests therefore compare three things: the entries in memory, the
 * number of signals, and the file read anew. A restart is played by building a second LauncherData
 * and library on the same data folder. The later tests turn entries, times and durations into
 * words in English and German, and switch the language back before they compare.
 */
#include "library/game_library.h"
#include "description/language.h"
#include "description/whole_file_write.h"
#include "disc/disc_reason.h"
#include "disc/disc_words.h"
#include "library/disc_files.h"
#include "library/launcher_data.h"
#include "tests/support/environment_scope.h"
#include "tests/support/files.h"
#include "tests/support/sample_description.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrek::launcher;
using vrek::test::EnvironmentScope;

namespace {

// Builds an identity in which only path and verdict vary. Two calls with the same arguments give
// equal values, which the test of an unchanged disc relies on; tests that need a difference change
// one field afterwards. A supported disc has no reason, the others have a fixed sentence.
DiscIdentity identity(const QString& path, DiscVerdict verdict)
{
    DiscIdentity result;
    result.verdict = verdict;
    result.path = path;
    result.file = "BOOT.ELF";
    result.region = "NTSC-U";
    result.regionLabel = "North America";
    result.id = "SLUS-00001";
    result.sha256 = QString(64, 'c');
    result.volume = "KORVANE";
    result.reason = verdict == DiscVerdict::Supported ? QString() : QStringLiteral("It differs.");
    result.size = 1048576;
    return result;
}

// Reads the file from disk each time, so it shows what was saved and not what the library holds. A
// file that is absent or no JSON object gives an empty list, which a size check then catches.
QJsonArray storedGames(const QString& dataFolder)
{
    return QJsonDocument::fromJson(vrek::test::readFile(dataFolder + "/launcher.json"))
        .object()
        .value("games")
        .toArray();
}

}  // namespace

class GameLibraryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void addThenIdentifyAgainKeepsStatistics();
    void identifyAgainUnchangedSavesOnlyAFoundMissingDisc();
    void refusedVerdicts_data();
    void refusedVerdicts();
    void loadsDamagedAndForeignContent();
    void playtimeAndRemoval();
    void aSheetIsOneDiscMadeOfTheFilesItNames();
    void aSaveThatFailsIsReported();
    void twoLaunchersKeepEachOthersChanges();
    void lastPlayedTexts_data();
    void lastPlayedTexts();
    void playtimeTexts_data();
    void playtimeTexts();
    void storedReasonsSpeakTheLanguage_data();
    void storedReasonsSpeakTheLanguage();
    void aReasonIsStoredAsItsKindBesideItsEnglish();
    void timesInGerman();

private:
    // Held by pointer because each test gets new ones, built in init() and dropped in cleanup().
    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<EnvironmentScope> m_env;
};

// Qt Test calls this before each test function and before each data row. LauncherData looks below
// LOCALAPPDATA, so every test starts with an empty data folder, and a second LauncherData in the
// same test finds what the first one saved.
void GameLibraryTest::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    // The list type is spelled out because make_unique cannot deduce it from bare braces.
    m_env = std::make_unique<EnvironmentScope>(
        std::initializer_list<QPair<const char*, QString>>{{"LOCALAPPDATA", m_temp->path()}});
}

void GameLibraryTest::cleanup()
{
    // The environment goes first: it must not point to a folder that is already deleted.
    m_env.reset();
    m_temp.reset();
}

// Identifying a known path again replaces what is known about the disc, but keeps what belongs to
// the player: last played and play time.
void GameLibraryTest::addThenIdentifyAgainKeepsStatistics()
{
    const QString image = m_temp->path() + "/k.iso";
    QVERIFY(vrek::test::writeFile(image, "iso"));
    LauncherData data("Korvane");
    GameLibrary library(data);
    QSignalSpy changed(&library, &GameLibrary::changed);

    // add() returns true only for a new entry. The second add() below returns false although it
    // does update the entry, so false does not mean that nothing happened.
    QVERIFY(library.add(identity(image, DiscVerdict::Supported)));
    QCOMPARE(changed.count(), 1);
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    library.markPlayed(image, when);
    library.addPlaytime(image, 125);

    DiscIdentity again = identity(image, DiscVerdict::Modified);
    again.size = 2048;
    QVERIFY(!library.add(again));
    // Four signals so far: the first add, markPlayed, addPlaytime and the second add.
    QCOMPARE(changed.count(), 4);
    QCOMPARE(library.entries().size(), 1);
    // A copy, so the checks below do not depend on the list staying as it is.
    const GameEntry entry = *library.find(image);
    QCOMPARE(entry.identity.verdict, DiscVerdict::Modified);
    QCOMPARE(entry.size, 2048);
    QCOMPARE(entry.lastPlayed, when);
    QCOMPARE(entry.playtimeSeconds, 125);

    const QJsonArray games = storedGames(data.folder());
    QCOMPARE(games.size(), 1);
    const QJsonObject stored = games.first().toObject();
    QCOMPARE(stored.value("status").toString(), QStringLiteral("modified"));
    // The time is stored as ISO text down to the second, without a time zone.
    QCOMPARE(stored.value("last_played").toString(), QStringLiteral("2026-01-02T03:04:05"));
    QCOMPARE(stored.value("playtime_seconds").toInt(), 125);
    QVERIFY(!stored.contains("volume"));

    // A restart sees the same entry; the volume identifier is not kept.
    LauncherData reread("Korvane");
    GameLibrary reloaded(reread);
    QCOMPARE(reloaded.entries().size(), 1);
    const GameEntry back = reloaded.entries().first();
    QCOMPARE(back.path, image);
    QCOMPARE(back.fingerprint, QStringLiteral("BOOT.ELF"));
    QCOMPARE(back.identity.regionLabel, QStringLiteral("North America"));
    QCOMPARE(back.identity.reason, QStringLiteral("It differs."));
    // The size is kept once in the file and comes back both in the entry and in its identity, here
    // the 2048 of the second add.
    QCOMPARE(back.identity.size, 2048);
    QCOMPARE(back.identity.path, image);
    QVERIFY(back.identity.volume.isEmpty());
    QCOMPARE(back.lastPlayed, when);
    QVERIFY(!back.missing);
}

// An unchanged identity is no change (no save, no signal), except for an entry whose image
// was missing at loading and is back.
void GameLibraryTest::identifyAgainUnchangedSavesOnlyAFoundMissingDisc()
{
    const QString present = m_temp->path() + "/present.iso";
    const QString returning = m_temp->path() + "/returning.iso";
    // Only present.iso is written. returning.iso is added without a file, so that the next loading
    // finds it missing.
    QVERIFY(vrek::test::writeFile(present, "iso"));
    {
        LauncherData data("Korvane");
        GameLibrary library(data);
        library.add(identity(present, DiscVerdict::Supported));
        library.add(identity(returning, DiscVerdict::Supported));
    }
    // The first launcher is gone with its scope. This one loads from the file, and only at loading
    // is an entry marked as missing here.
    LauncherData data("Korvane");
    GameLibrary library(data);
    QVERIFY(library.find(returning)->missing);
    QSignalSpy changed(&library, &GameLibrary::changed);

    QVERIFY(!library.add(identity(present, DiscVerdict::Supported)));
    QCOMPARE(changed.count(), 0);
    // The volume is not stored, so it was empty after loading. The repeated add fills it in memory
    // without counting as a change.
    QCOMPARE(library.find(present)->identity.volume, QStringLiteral("KORVANE"));

    // The identity is the same as before; only the image being back makes this a change worth a
    // signal.
    QVERIFY(vrek::test::writeFile(returning, "iso"));
    library.add(identity(returning, DiscVerdict::Supported));
    QCOMPARE(changed.count(), 1);
    QVERIFY(!library.find(returning)->missing);

    // One differing field is enough to be a change. The stored entry is the first in the file
    // because present.iso was added first.
    DiscIdentity otherHash = identity(present, DiscVerdict::Supported);
    otherHash.sha256 = QString(64, 'd');
    library.add(otherHash);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(storedGames(data.folder()).first().toObject().value("sha256").toString(), otherHash.sha256);
}

void GameLibraryTest::refusedVerdicts_data()
{
    QTest::addColumn<int>("verdict");
    QTest::newRow("not the game") << int(DiscVerdict::NotTheGame);
    QTest::newRow("not a disc") << int(DiscVerdict::NotADisc);
    QTest::newRow("unreadable") << int(DiscVerdict::Unreadable);
}

// A file that is not the game at all never enters the list, and refusing it sends no signal.
void GameLibraryTest::refusedVerdicts()
{
    QFETCH(int, verdict);
    LauncherData data("Korvane");
    GameLibrary library(data);
    QSignalSpy changed(&library, &GameLibrary::changed);
    QVERIFY(!library.add(identity("/d/other.iso", DiscVerdict(verdict))));
    QVERIFY(library.entries().isEmpty());
    QCOMPARE(changed.count(), 0);
    // A disc of another region is kept although it is not supported, and its file need not exist
    // to be added.
    QVERIFY(library.add(identity("/d/region.iso", DiscVerdict::OtherRegion)));
}

void GameLibraryTest::loadsDamagedAndForeignContent()
{
    const QString present = m_temp->path() + "/present.iso";
    QVERIFY(vrek::test::writeFile(present, "iso"));
    // Seven items, three survivors. The number, the object without a path and the one with an
    // empty path are dropped, and the last repeats a path already seen. The other three are kept
    // with whatever fields can be read, so one bad field does not cost the player the entry.
    const QJsonArray games{
        42,
        QJsonObject{{"fingerprint", "BOOT.ELF"}},
        QJsonObject{{"path", ""}},
        QJsonObject{{"path", present}, {"size", 3.0}, {"playtime_seconds", 60}},
        QJsonObject{{"path", "/gone/capital.iso"}, {"status", "Supported"}, {"last_played", "last week"}},
        QJsonObject{{"path", "/gone/typed.iso"}, {"status", 5}, {"size", "big"}, {"playtime_seconds", 1e300}},
        QJsonObject{{"path", present}, {"playtime_seconds", 999}},  // a second copy of a key: dropped
    };
    LauncherData data("Korvane");
    // Has to come before the library is built, because the constructor is what reads the list.
    data.insert("games", games);
    GameLibrary library(data);

    const QList<GameEntry>& entries = library.entries();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0].path, present);
    QCOMPARE(entries[0].identity.verdict, DiscVerdict::Supported);  // absent status
    QCOMPARE(entries[0].size, 3);
    QCOMPARE(entries[0].playtimeSeconds, 60);
    QVERIFY(!entries[0].missing);
    // An absent status means Supported, but a present one that is not known means Unreadable.
    // Names are matched by exact case, so "Supported" with a capital is not known.
    QCOMPARE(entries[1].identity.verdict, DiscVerdict::Unreadable);
    QVERIFY(!entries[1].lastPlayed.isValid());
    QVERIFY(entries[1].missing);
    QCOMPARE(entries[2].identity.verdict, DiscVerdict::Unreadable);
    // A size that is text becomes 0, and so does a play time of 1e300, which no 64-bit integer can
    // hold.
    QCOMPARE(entries[2].size, 0);
    QCOMPARE(entries[2].playtimeSeconds, 0);
    QCOMPARE(library.indexOf("/gone/typed.iso"), 2);
    // Paths are compared by exact case.
    QCOMPARE(library.indexOf("/GONE/typed.iso"), -1);
    library.remove(present);
    // Nothing is left under this path, so the second copy was dropped at loading and not merely
    // hidden behind the first.
    QVERIFY(!library.find(present));

    // Re-identifying a missing image clears the flag.
    library.add(identity("/gone/capital.iso", DiscVerdict::Supported));
    // The file is still not on disk: being identified clears the flag, not another look at the
    // folder.
    QVERIFY(!library.find("/gone/capital.iso")->missing);
}

// Two launchers on one data folder (a window and a headless preparation): each save lays
// only its own changes over what the other stored.
void GameLibraryTest::twoLaunchersKeepEachOthersChanges()
{
    const QString first = m_temp->path() + "/first.iso";
    const QString second = m_temp->path() + "/second.iso";
    const QString shared = m_temp->path() + "/shared.iso";
    for (const QString& image : {first, second, shared})
        QVERIFY(vrek::test::writeFile(image, "iso"));
    {
        LauncherData seed("Korvane");
        GameLibrary library(seed);
        library.add(identity(shared, DiscVerdict::Supported));
        library.addPlaytime(shared, 100);
        library.add(identity(m_temp->path() + "/dropped.iso", DiscVerdict::Supported));
    }
    // Both launchers load before either changes anything, so each starts from the same list:
    // shared with 100 seconds, and dropped.iso.
    LauncherData windowData("Korvane");
    LauncherData headlessData("Korvane");
    GameLibrary window(windowData);
    GameLibrary headless(headlessData);

    // From here the two take turns. Each save has to read what the other wrote meanwhile; writing
    // its own whole list would lose first.iso or second.iso.
    window.add(identity(first, DiscVerdict::Supported));
    windowData.insert("current_disc", first);
    QVERIFY(windowData.save());
    headless.add(identity(second, DiscVerdict::Supported));
    headlessData.insert("game_folder", m_temp->path() + "/Game");
    QVERIFY(headlessData.save());
    // Both know the total as 100. Storing totals would leave 120 or 105, so what is laid over the
    // file is the time added.
    window.addPlaytime(shared, 20);
    headless.addPlaytime(shared, 5);
    window.remove(m_temp->path() + "/dropped.iso");
    window.markPlayed(first, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));

    LauncherData reread("Korvane");
    GameLibrary stored(reread);
    QStringList paths;
    for (const GameEntry& entry : stored.entries())
        paths << entry.path;
    // dropped.iso is gone although the headless launcher had it in its list too; the shared entry
    // keeps its place before the two new ones.
    QCOMPARE(paths, QStringList({shared, first, second}));
    // 100 from the start, 20 from the window and 5 from the headless launcher.
    QCOMPARE(stored.find(shared)->playtimeSeconds, 125);
    QVERIFY(stored.find(first)->lastPlayed.isValid());
    // The same holds for values outside the list: each launcher set one of these two keys, and
    // both are in the file.
    QCOMPARE(reread.value("current_disc").toString(), first);
    QCOMPARE(reread.value("game_folder").toString(), m_temp->path() + "/Game");
    QCOMPARE(window.entries().size(), 3);  // the window's list shows the other's disc too
}

void GameLibraryTest::playtimeAndRemoval()
{
    LauncherData data("Korvane");
    GameLibrary library(data);
    library.add(identity("/d/a.iso", DiscVerdict::Supported));
    library.add(identity("/d/b.iso", DiscVerdict::Supported));
    library.addPlaytime("/d/a.iso", 30);
    // Made after the entries are set up, so the counts below start at zero.
    QSignalSpy changed(&library, &GameLibrary::changed);

    // A negative time, as a clock set back could give, takes nothing away from the total, though
    // the signal still goes out.
    library.addPlaytime("/d/a.iso", -5);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(library.find("/d/a.iso")->playtimeSeconds, 30);

    // Unknown paths are ignored by all three calls: no entry is made and the signal count stays at
    // 1.
    library.addPlaytime("/d/unknown.iso", 10);
    library.markPlayed("/d/unknown.iso");
    library.remove("/d/unknown.iso");
    QCOMPARE(changed.count(), 1);

    library.remove("/d/a.iso");
    QCOMPARE(changed.count(), 2);
    QCOMPARE(library.entries().size(), 1);
    QVERIFY(!library.find("/d/a.iso"));
    // The removal has reached the file, not only the list in memory.
    QCOMPARE(storedGames(data.folder()).size(), 1);
}

// A cue sheet and its BIN files are one disc: complete only with every file it names, and
// found from any of its BIN files.
void GameLibraryTest::aSheetIsOneDiscMadeOfTheFilesItNames()
{
    const QString folder = m_temp->filePath("discs");
    const QString sheet = folder + "/Game (Disc 1).cue";
    const QString audio = folder + "/Game (Track 1).bin";
    const QString data = folder + "/Game (Track 2).bin";
    // Written to be hard to read: a byte order mark at the start, Windows line ends, keywords in
    // both cases, and file names with spaces and brackets in quotes.
    QVERIFY(vrek::test::writeFile(sheet,
                                  "\xEF\xBB\xBF"
                                  "FILE \"Game (Track 1).bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                                  "file \"Game (Track 2).bin\" binary\r\n  track 02 mode2/2352\r\n"
                                  "    index 01 00:00:00\r\n"));
    // 2352 bytes are one raw CD sector, so each track is one sector long.
    QVERIFY(vrek::test::writeFile(audio, QByteArray(2352, 'a')));
    QVERIFY(vrek::test::writeFile(data, QByteArray(2352, 'd')));
    // This sheet names a BIN that is not there. The next one names a file above its own folder.
    QVERIFY(vrek::test::writeFile(folder + "/other.cue",
                                  "FILE \"elsewhere.bin\" BINARY\n  TRACK 01 MODE1/2048\n"
                                  "    INDEX 01 00:00:00\n"));
    QVERIFY(vrek::test::writeFile(folder + "/outside.cue",
                                  "FILE \"../secret.bin\" BINARY\n  TRACK 01 MODE1/2048\n"
                                  "    INDEX 01 00:00:00\n"));
    QVERIFY(vrek::test::writeFile(folder + "/lone.bin", QByteArray(2352, 'l')));

    // The sheet comes first, then its files in the order it names them.
    QCOMPARE(discImageFiles(sheet), QStringList({sheet, audio, data}));
    // The file outside the sheet's folder is not taken in, so a sheet cannot reach beyond the
    // folder it lies in.
    QCOMPARE(discImageFiles(folder + "/outside.cue"), QStringList{folder + "/outside.cue"});
    // Goes backwards, from a BIN to the sheet that names it. lone.bin is named by none of the
    // three sheets and stands for itself, as does a sheet.
    QCOMPARE(discImageFor(data), sheet);
    QCOMPARE(discImageFor(audio), sheet);
    QCOMPARE(discImageFor(folder + "/lone.bin"), folder + "/lone.bin");
    QCOMPARE(discImageFor(sheet), sheet);
    // The extensions given come first in their own spelling, then the built-in ones. A given
    // ".iso" is not repeated, and one that is not given is still added, as the next line shows.
    QCOMPARE(discImagePatterns({".iso"}), QStringList({"*.iso", "*.cue", "*.bin", "*.chd", "*.cso", "*.zso"}));
    QCOMPARE(discImagePatterns({".CHD", ".img"}).mid(0, 3), QStringList({"*.CHD", "*.img", "*.iso"}));

    {
        LauncherData stored("Korvane");
        GameLibrary library(stored);
        library.add(identity(sheet, DiscVerdict::Supported));
        QVERIFY(!library.find(sheet)->missing);
    }
    // The sheet and its first track remain, but one lost track is enough to make the disc
    // incomplete.
    QVERIFY(QFile::remove(data));
    QVERIFY(!discImageComplete(sheet));
    LauncherData stored("Korvane");
    // Missing is decided at loading, so a new library is needed to see it.
    GameLibrary library(stored);
    QVERIFY(library.find(sheet)->missing);
    library.remove(sheet);
    QVERIFY(library.entries().isEmpty());
    QVERIFY(QFileInfo::exists(sheet) && QFileInfo::exists(audio));  // removing an entry deletes no file
}

// Play time that launcher.json did not keep is lost when the launcher closes: never quietly.
void GameLibraryTest::aSaveThatFailsIsReported()
{
    LauncherData data("Korvane");
    GameLibrary library(data);
    // This save succeeds and creates launcher.json, which is then swapped for a folder.
    library.add(identity("/d/a.iso", DiscVerdict::Supported));
    QSignalSpy failed(&library, &GameLibrary::saveFailed);
    QVERIFY(QFile::remove(data.launcherJsonPath()));
    QVERIFY(QDir().mkdir(data.launcherJsonPath()));  // nothing can replace a folder

    library.addPlaytime("/d/a.iso", 30);
    QCOMPARE(failed.count(), 1);
    const auto failure = failed.first().at(0).value<WriteFailure>();
    // The detail names the file, so the player can tell which one could not be written.
    QVERIFY2(failure.detail.startsWith("cannot write " + data.launcherJsonPath()), qPrintable(failure.detail));
    QCOMPARE(failure.kind, WriteFailure::Other);
    // The time is still in memory although the file does not have it.
    QCOMPARE(library.find("/d/a.iso")->playtimeSeconds, 30);
}

void GameLibraryTest::lastPlayedTexts_data()
{
    QTest::addColumn<QDateTime>("played");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");
    // The current time is passed in, so the texts do not depend on the day the test runs.
    const QDateTime now(QDate(2026, 12, 20), QTime(15, 0, 0));  // a Sunday
    QTest::newRow("never") << QDateTime() << now << "Never played";
    QTest::newRow("59 s") << now.addSecs(-59) << now << "Last played just now";
    // A time ahead of now, as after a clock change, reads like the present instead of as negative
    // minutes.
    QTest::newRow("future") << now.addSecs(7200) << now << "Last played just now";
    QTest::newRow("60 s") << now.addSecs(-60) << now << "Last played 1 min ago";
    QTest::newRow("30 min") << now.addSecs(-1800) << now << "Last played 30 min ago";
    // Minutes are cut, not rounded: 3599 / 60 is just under 60 and gives 59.
    QTest::newRow("3599 s") << now.addSecs(-3599) << now << "Last played 59 min ago";
    // From one hour on the text changes to a clock time: 15:00 less 7200 seconds is 13:00.
    QTest::newRow("2 h, same day") << now.addSecs(-7200) << now << "Last played today 13:00";
    const QDateTime justAfterMidnight(QDate(2026, 12, 20), QTime(0, 30));
    // The minutes rule comes before the day rule: midnight lies between, but only 40 minutes have
    // passed.
    QTest::newRow("23:50 yesterday at 00:30")
        << QDateTime(QDate(2026, 12, 19), QTime(23, 50)) << justAfterMidnight << "Last played 40 min ago";
    // Two and a half hours, yet the calendar day has changed, so the text says yesterday.
    QTest::newRow("yesterday, under 24 h")
        << QDateTime(QDate(2026, 12, 19), QTime(22, 0)) << justAfterMidnight << "Last played yesterday 22:00";
    // Nearly 31 hours, and still yesterday: days are counted by the calendar, not in blocks of 24
    // hours.
    QTest::newRow("yesterday, over 24 h")
        << QDateTime(QDate(2026, 12, 19), QTime(8, 5)) << now << "Last played yesterday 08:05";
    const QDateTime twoDays(QDate(2026, 12, 18), QTime(23, 0));
    // Two calendar days although only 25 and a half hours have passed, so it is no longer
    // yesterday but a weekday.
    QTest::newRow("2 days") << twoDays << justAfterMidnight << "Last played " + twoDays.toString("dddd HH:mm");
    const QDateTime sixDays(QDate(2026, 12, 14), QTime(16, 0));
    QTest::newRow("6 days") << sixDays << now << "Last played " + sixDays.toString("dddd HH:mm");
    // Less than seven times 24 hours, but seven calendar days. It was a Sunday like now, so a
    // weekday name could be taken for today; from here on the date is shown.
    QTest::newRow("7 days") << QDateTime(QDate(2026, 12, 13), QTime(23, 59)) << now << "Last played 2026-12-13";
    QTest::newRow("a year") << QDateTime(QDate(2025, 12, 20), QTime(15, 0)) << now << "Last played 2025-12-20";
}

void GameLibraryTest::lastPlayedTexts()
{
    QFETCH(QDateTime, played);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    QCOMPARE(lastPlayedText(played, now), expected);
}

void GameLibraryTest::playtimeTexts_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("expected");
    // A negative time gets the same words as any time below 60 seconds.
    QTest::newRow("negative") << qint64(-10) << "under a minute";
    QTest::newRow("59") << qint64(59) << "under a minute";
    QTest::newRow("60") << qint64(60) << "1 min";
    QTest::newRow("3599") << qint64(3599) << "59 min";
    QTest::newRow("3600") << qint64(3600) << "1 h 0 min";
    // 7322 seconds are 2 hours and 122 seconds; that gives 2 minutes, and the last 2 seconds are
    // dropped.
    QTest::newRow("7322") << qint64(7322) << "2 h 2 min";
    // Hours are not turned into days. The product is made in 64 bits.
    QTest::newRow("400 h") << qint64(400) * 3600 + 61 << "400 h 1 min";
}

void GameLibraryTest::playtimeTexts()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, expected);
    QCOMPARE(playtimeText(seconds), expected);
}

void GameLibraryTest::storedReasonsSpeakTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("stored");  // one game of launcher.json
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("details");

    // A launcher.json from before the kind was kept: its English sentence is what there is.
    const QByteArray old =
        R"({"path": "/d/a.iso", "status": "other_region", "reason": "Only the US disc, said in English."})";
    // With no kind to go by, the stored sentence is the headline and there are no details. The
    // badge comes from the status, so in German it is translated while the sentence stays English.
    QTest::newRow("old file, English") << "en" << old << "Other edition"
                                       << "Only the US disc, said in English."
                                       << "";
    QTest::newRow("old file, German") << "de" << old << "Andere Ausgabe"
                                      << "Only the US disc, said in English."
                                      << "";
    QTest::newRow("old file, changed disc, German")
        << "de" << QByteArray(R"({"path": "/d/a.iso", "status": "modified", "reason": "BOOT.ELF could not be read."})")
        << "Veränderte Disc"
        << "BOOT.ELF could not be read."
        << "";
    const QByteArray missing = R"({"path": "/d/a.iso", "status": "modified", "reason": "SYSTEM.CNF is missing.",
                                   "reason_kind": "file_missing", "reason_args": ["SYSTEM.CNF"]})";
    // With a kind the words are built anew from it and its arguments. The stored sentence is not
    // shown; the file name from reason_args goes into the details.
    QTest::newRow("kind, English") << "en" << missing << "Changed disc"
                                   << "This disc image lacks a file of the original disc. Copy your disc again and "
                                      "choose the new image."
                                   << "SYSTEM.CNF is missing from the disc.";
    QTest::newRow("kind, German") << "de" << missing << "Veränderte Disc"
                                  << "Diesem Disc-Abbild fehlt eine Datei der Original-Disc. Kopiere deine Disc "
                                     "erneut und wähle das neue Abbild."
                                  << "SYSTEM.CNF fehlt auf der Disc.";
    const QByteArray region = R"({"path": "/d/a.iso", "status": "other_region", "fingerprint": "BOOT_EU.ELF",
                                  "reason": "Old words.", "reason_kind": "other_region", "reason_args": []})";
    // The description has its own sentence for the disc with BOOT_EU.ELF. It wins over both the
    // stored and the general words, and it is shown as written, also in German.
    QTest::newRow("description's own reason") << "de" << region << "Andere Ausgabe"
                                              << "This is the \"European\" disc."
                                              << "";
    // Edited by hand or written by a later launcher: the stored sentence, never an empty one.
    const auto storedOnly = [](const char* name, const char* kindAndArguments) {
        // The text before the inserted part ends with a comma and the brace after it closes the
        // object, so the argument has to be complete members with no comma at the end.
        QTest::newRow(name) << "de"
                            << R"({"path": "/d/a.iso", "status": "other_region", "reason": "Stored.", )" +
                                   QByteArray(kindAndArguments) + '}'
                            << "Andere Ausgabe"
                            << "Stored."
                            << "";
    };
    storedOnly("arguments not texts", R"("reason_kind": "file_missing", "reason_args": [3])");
    storedOnly("arguments not a list", R"("reason_kind": "file_missing", "reason_args": "SYSTEM.CNF")");
    storedOnly("unknown kind", R"("reason_kind": "from_a_later_launcher", "reason_args": [])");
    storedOnly("kind not a text", R"("reason_kind": {"a": 1}, "reason_args": [])");
    // The kind is known and its argument is a text, but there are not enough of them for the
    // details. The headline can still be built, and the stored sentence takes the place of the
    // details. The star means that only the start of the headline is compared.
    QTest::newRow("too few arguments")
        << "de"
        << QByteArray(R"({"path": "/d/a.iso", "status": "not_a_disc", "reason": "Stored.", "reason_kind": "not_a_disc",
                          "reason_args": ["a.iso"]})")
        << "Kein Disc-Abbild"
        << "*„a.iso“ ist kein Disc-Abbild"
        << "Stored.";
}

void GameLibraryTest::storedReasonsSpeakTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, stored);
    QFETCH(QString, badge);
    QFETCH(QString, headline);
    QFETCH(QString, details);

    const QJsonDocument document = QJsonDocument::fromJson(stored);
    QVERIFY(document.isObject());
    // Empty when the object makes no usable entry, so it is checked before it is used.
    const std::optional<GameEntry> entry = gameEntryFromJson(document.object());
    QVERIFY(entry);
    // The language holds for the whole process. The words have to be made while it is installed.
    QVERIFY(installLanguage(language));
    const DiscWords words = discWords(entry->identity, vrek::test::testDescription());
    // Back to English before any comparison: a failing QCOMPARE leaves the function at once, and
    // the tests after it would run in German.
    installLanguage("en");
    QCOMPARE(words.badge, badge);
    // A star at the start of the expected text asks for a match of the beginning only; it is cut
    // off before comparing.
    if (headline.startsWith('*'))
        QVERIFY2(words.headline.startsWith(headline.mid(1)), qPrintable(words.headline));
    else
        QCOMPARE(words.headline, headline);
    QCOMPARE(words.details, details);
}

// An older launcher reading the file still finds the English sentence it shows.
void GameLibraryTest::aReasonIsStoredAsItsKindBesideItsEnglish()
{
    const GameDescription description = vrek::test::testDescription();
    GameEntry entry;
    entry.path = "/d/x.iso";
    entry.identity = identity(entry.path, DiscVerdict::NotTheGame);
    // Replaces the fixed sentence from identity() with a kind, its arguments and the English words
    // built from them.
    setDiscReason(entry.identity, description, disc_reason::kNotTheGame, {"x.iso"});
    const QString english =
        "This is not a Model Test disc image. \"x.iso\" has no BOOT.ELF or BOOT_EU.ELF on it. Choose a disc image "
        "of the game you own.";
    const QJsonObject stored = gameEntryToJson(entry);
    QCOMPARE(stored.value("reason").toString(), english);
    QCOMPARE(stored.value("reason_kind").toString(), "not_the_game");

    // Goes through JSON and back, so the sentences below can rely only on what was stored.
    const std::optional<GameEntry> back = gameEntryFromJson(stored);
    QVERIFY(back);
    QCOMPARE(discReason(back->identity, description), english);
    // The same entry in another language: the German sentence can only come from the kind and its
    // argument, since the stored text is English.
    QVERIFY(installLanguage("de"));
    const QString german = discReason(back->identity, description);
    installLanguage("en");
    QCOMPARE(german,
             "Das ist kein Disc-Abbild von Model Test. Auf „x.iso“ gibt es kein BOOT.ELF oder BOOT_EU.ELF. "
             "Wähle ein Disc-Abbild des Spiels, das du besitzt.");
}

void GameLibraryTest::timesInGerman()
{
    const QDateTime now(QDate(2026, 12, 20), QTime(15, 0, 0));  // a Sunday
    QVERIFY(installLanguage("de"));
    // The texts are collected in one list first, so German is installed for as short a time as
    // possible and a failure cannot leave it on.
    const QStringList said{lastPlayedText(QDateTime(), now), lastPlayedText(now.addSecs(-1800), now),
                           lastPlayedText(QDateTime(QDate(2026, 12, 18), QTime(23, 0)), now),
                           lastPlayedText(QDateTime(QDate(2025, 12, 20), QTime(15, 0)), now), playtimeText(7322)};
    installLanguage("en");
    // 18 December 2026 is a Friday, and its name is translated. The date of the older one keeps
    // its ISO form, and 7322 seconds give the same 2 hours and 2 minutes as in English.
    QCOMPARE(said, QStringList({"Noch nie gespielt", "Zuletzt vor 30 Min. gespielt", "Zuletzt gespielt: Freitag 23:00",
                                "Zuletzt gespielt: 2025-12-20", "2 Std. 2 Min."}));
}

QTEST_GUILESS_MAIN(GameLibraryTest)
#include "game_library_test.moc"
