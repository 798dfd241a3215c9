/*
 * Checks the model of the game folder: how names and paths are cleaned, where the game and its
 * sub-folders live, which settings keys follow from the player's choices, how the game's command
 * line is built, and how the record of a finished preparation is written and read back. Most tests
 * build a Fixture, act on its folder model, then look at the files left on disk as well as at the
 * model's answers. The launcher data holds the chosen folder, and the model reads it from there,
 * so a test can either call setFolder() or put the value in directly.
 */
#include "library/game_folder.h"
#include "description/platform.h"
#include "description/settings_file.h"
#include "description/whole_file_write.h"
#include "library/launcher_data.h"
#include "tests/support/environment_scope.h"
#include "tests/support/files.h"
#include "tests/support/sample_description.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vrek::launcher;
using vrek::test::EnvironmentScope;

namespace {

// A home, a data folder and a game folder model over them, all inside one temporary folder.
struct Fixture {
    // The order of these members matters: they are built top down. home needs temp, the
    // environment must be set before data is made, and folder works on data and description. They
    // are destroyed in reverse, so the model is gone before the temporary folder is.
    QTemporaryDir temp;
    QString home = temp.path() + "/home";
    EnvironmentScope env{{"USERPROFILE", home}, {"LOCALAPPDATA", temp.path() + "/appdata"}};
    GameDescription description = vrek::test::handmadeSampleDescription();
    LauncherData data{QStringLiteral("Korvane")};
    GameFolder folder{data, description};

    QString path(const QString& relative) const { return temp.path() + "/" + relative; }
    // Reads korvane.ini from disk instead of asking the model, so a test sees what was really
    // written.
    QString setting(const QString& gameFolder, const QString& key) const
    {
        return readSettingValue(gameFolder + "/korvane.ini", key);
    }
};

// Writes a small script and gives its owner the right to run it. A failed write marks the test as
// failed but returns only from this helper, not from the calling test.
void makeExecutable(const QString& path)
{
    QVERIFY(vrek::test::writeFile(path, "#!/bin/sh\n"));
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

class GameFolderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added.
    void sanitizeNames_data();
    void sanitizeNames();
    void relativeAndAbsolute_data();
    void relativeAndAbsolute();
    void defaultFolderAndBrowseStart();
    void normalizePickedFolder();
    void relativeChoicesMoveWithTheFolder();
    void choiceBeforeAnyFolder();
    void writeKeysNeedsAFolder();
    void makeFoldersStopsAtFirstFailure();
    void expandArguments_data();
    void expandArguments();
    void runArgumentsWithAndWithoutState();
    void resolveApplicationBundles();
    void preparedRecordRoundTrip();
    void damagedPreparedRecord();
};

void GameFolderTest::sanitizeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Korvane Sample"
                           << "Korvane Sample";
    // Forbidden characters become spaces, giving "Korvane  Part Two."; then the double space
    // shrinks to one and the trailing dot goes.
    QTest::newRow("colon, slash, trailing dot") << "Korvane: Part/Two."
                                                << "Korvane Part Two";
    // These nine characters are not allowed in Windows file names.
    QTest::newRow("all nine") << "a:b/c\\d*e?f\"g<h>i|j"
                              << "a b c d e f g h i j";
    // A tab counts as space, and spaces at both ends are dropped.
    QTest::newRow("runs of spaces") << "  Big    Game \t "
                                    << "Big Game";
    // With the dots gone nothing is left, and an empty folder name would be no folder of its own,
    // so "Game" stands in. The next two rows reach the same fallback by other ways.
    QTest::newRow("only dots") << "..."
                               << "Game";
    QTest::newRow("only forbidden") << "::**"
                                    << "Game";
    QTest::newRow("empty") << ""
                           << "Game";
}

void GameFolderTest::sanitizeNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(sanitizeName(name), expected);
}

// Each row feeds one path to both directions: relativeTo() gives the form that can move with the
// base, absoluteFrom() the full path.
void GameFolderTest::relativeAndAbsolute_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("absolute");
    QTest::newRow("inside") << "/g/cards/"
                            << "/g"
                            << "cards"
                            << "/g/cards";
    // The base itself is written as a dot, so it can be told from an empty value.
    QTest::newRow("the base itself") << "/g"
                                     << "/g/"
                                     << "."
                                     << "/g";
    // "/gx" starts with the text "/g" but is not below it. Comparing without the separator would
    // take this sibling for a sub-folder.
    QTest::newRow("sibling with longer name") << "/gx/cards"
                                              << "/g"
                                              << "/gx/cards"
                                              << "/gx/cards";
    // A path outside the base has no relative form here: it stays absolute instead of climbing
    // with "..".
    QTest::newRow("outside") << "/elsewhere/saves"
                             << "/g"
                             << "/elsewhere/saves"
                             << "/elsewhere/saves";
    // The input is cleaned before it is joined: "cards/../memcards" becomes "memcards", then
    // "/g/memcards".
    QTest::newRow("relative input") << "cards/../memcards"
                                    << "/g"
                                    << "memcards"
                                    << "/g/memcards";
    // With no base there is nothing to join to, so both directions give the path back.
    QTest::newRow("empty base") << "cards"
                                << ""
                                << "cards"
                                << "cards";
}

void GameFolderTest::relativeAndAbsolute()
{
    QFETCH(QString, path);
    QFETCH(QString, base);
    QFETCH(QString, relative);
    QFETCH(QString, absolute);
    QCOMPARE(relativeTo(path, base), relative);
    QCOMPARE(absoluteFrom(path, base), absolute);
}

void GameFolderTest::defaultFolderAndBrowseStart()
{
    // The order of the steps matters: the browse start is asked once before Documents is made and
    // once after, to see it fall back to the home folder first.
    Fixture f;
    QCOMPARE(f.folder.defaultFolder(), f.home + "/Documents/Korvane Sample");
    QCOMPARE(f.folder.browseStart(), f.home);  // Documents does not exist yet
    QVERIFY(QDir().mkpath(f.home + "/Documents"));
    QCOMPARE(f.folder.browseStart(), f.home + "/Documents");

    // The description is changed under a model that already exists, so the model has to read it at
    // each call. "${app_data}" stands for the launcher's data folder, "~" for the home folder, and
    // the doubled trailing slash is dropped.
    f.description.default_folder = "${app_data}/Game//";
    QCOMPARE(f.folder.defaultFolder(), f.data.folder() + "/Game");
    f.description.default_folder = "~/Games/Korvane";
    QCOMPARE(f.folder.defaultFolder(), f.home + "/Games/Korvane");
}

// A picked folder that does not look like the game's own gets a sub-folder with the game's name,
// so that game files do not mix with the player's.
void GameFolderTest::normalizePickedFolder()
{
    Fixture f;
    const QString documents = f.path("Documents");
    QCOMPARE(f.folder.normalizeFolder(documents + "/"), documents + "/Korvane Sample");
    // A folder already named after the game is taken as it is, whatever the case of its letters;
    // otherwise the name would be nested in itself.
    QCOMPARE(f.folder.normalizeFolder(f.path("x/KORVANE sample")), f.path("x/KORVANE sample"));
    QCOMPARE(f.folder.normalizeFolder(f.path("x/korvane")), f.path("x/korvane"));  // the product

    // The names "old" and "ini" say nothing about the game, but a prepared.json or a korvane.ini
    // inside marks a folder as already in use. Even an empty settings file is enough.
    QVERIFY(vrek::test::writeFile(f.path("old/prepared.json"), "{}"));
    QCOMPARE(f.folder.normalizeFolder(f.path("old")), f.path("old"));
    QVERIFY(vrek::test::writeFile(f.path("ini/korvane.ini"), ""));
    QCOMPARE(f.folder.normalizeFolder(f.path("ini")), f.path("ini"));
}

// Follows two choices through a move from G to H: one inside the game folder, which moves along,
// and one outside it, which stays.
void GameFolderTest::relativeChoicesMoveWithTheFolder()
{
    Fixture f;
    const QString g = f.path("G");
    const QString h = f.path("H");
    // The trailing slash is dropped before the folder is stored, so later comparisons and joins
    // see a single spelling.
    f.folder.setFolder(g + "/");
    QCOMPARE(f.folder.folder(), g);
    QCOMPARE(f.data.value("game_folder").toString(), g);

    // The path lies inside G, so it is kept as "cards", while the settings file gets the absolute
    // "G/cards". The saves path lies outside and is absolute in both.
    f.folder.setChoice("memcards", g + "/cards");
    f.folder.setChoice("saves", f.path("elsewhere/saves"));
    f.folder.setChoice("cache", f.path("not/allowed"));  // not changeable: ignored
    QCOMPARE(f.folder.subfolderValue("memcards"), QStringLiteral("cards"));
    QVERIFY(f.folder.isSubfolderInside("memcards"));
    QVERIFY(!f.folder.isSubfolderInside("saves"));
    // The refused choice left no trace: cache is still at its default place below G.
    QCOMPARE(f.folder.subfolderPath("cache"), g + "/cache");
    QCOMPARE(f.setting(g, "paths.mc_dir"), g + "/cards");
    QCOMPARE(f.setting(g, "paths.savestate_dir"), f.path("elsewhere/saves"));
    QVERIFY(f.folder.pendingChoices().isEmpty());  // the settings file holds them now

    // H had no settings file before. Setting the folder alone writes both keys there, with "cards"
    // now resolved against H.
    f.folder.setFolder(h);
    QCOMPARE(f.folder.subfolderPath("memcards"), h + "/cards");
    QCOMPARE(f.folder.subfolderPath("saves"), f.path("elsewhere/saves"));
    QCOMPARE(f.setting(h, "paths.mc_dir"), h + "/cards");
    QCOMPARE(f.setting(h, "paths.savestate_dir"), f.path("elsewhere/saves"));

    // Only sub-folders with a choice are listed, so cache is absent. The keys come sorted because
    // the result is a QMap.
    const QMap<QString, QString> resolved = f.folder.resolvedChoices();
    QCOMPARE(resolved.keys(), QStringList({"memcards", "saves"}));
    QCOMPARE(resolved.value("memcards"), QStringLiteral("cards"));
    QCOMPARE(f.folder.subfolderKey("memcards"), QStringLiteral("paths.mc_dir"));
    // An unknown name has an empty key, while its value falls back to the name itself.
    QCOMPARE(f.folder.subfolderKey("nothing"), QString());
    QCOMPARE(f.folder.subfolderValue("nothing"), QStringLiteral("nothing"));
}

void GameFolderTest::choiceBeforeAnyFolder()
{
    Fixture f;
    // No folder is chosen yet, so the choice is measured against the proposed default folder: that
    // folder plus "/mc" is kept as "mc".
    const QString proposed = f.folder.defaultFolder();
    f.folder.setChoice("memcards", proposed + "/mc");
    QCOMPARE(f.folder.pendingChoices().value("memcards"), QStringLiteral("mc"));
    // Resolves the pending choice against a folder given by the caller, without making it the game
    // folder.
    QCOMPARE(f.folder.subfolderPathFrom("memcards", f.path("setup")), f.path("setup/mc"));

    // Once a folder is set, the waiting choice goes into its settings file and is no longer
    // pending.
    f.folder.setFolder(f.path("G"));
    QCOMPARE(f.setting(f.path("G"), "paths.mc_dir"), f.path("G/mc"));
    QVERIFY(f.folder.pendingChoices().isEmpty());
}

void GameFolderTest::writeKeysNeedsAFolder()
{
    Fixture f;
    WriteFailure failure;
    // Without a folder there is no settings file to write to, so the call fails and gives a
    // sentence that tells the player what to do.
    QVERIFY(!f.folder.writeSubfolderKeys(&failure));
    QCOMPARE(failure.detail, QStringLiteral("Choose where the game lives first."));
}

void GameFolderTest::makeFoldersStopsAtFirstFailure()
{
    Fixture f;
    const QString g = f.path("G");
    // Setting the folder comes first, as makeFolders() works on the current folder and its
    // choices.
    f.folder.setFolder(g);
    WriteFailure failure;
    QVERIFY2(f.folder.makeFolders(&failure), qPrintable(failure.detail));
    for (const char* sub : {"memcards", "saves", "cache"})
        QVERIFY(QFileInfo(g + "/" + sub).isDir());

    // Memory cards moved below a plain file: that folder fails and saves, after it, is not made.
    QVERIFY(vrek::test::writeFile(f.path("blocker"), "x"));
    // Moves to a new folder K, then sets both choices in one call. "blocker" is a plain file, so
    // no folder can be made below it.
    f.folder.setFolder(f.path("K"));
    f.folder.applyChoices({{"memcards", f.path("blocker/cards")}, {"saves", "later"}});
    QVERIFY(!f.folder.makeFolders(&failure));
    QCOMPARE(failure.detail,
             QString("The folder %1 could not be made.").arg(QDir::toNativeSeparators(f.path("blocker/cards"))));
    // K itself was made before the failure: what succeeded earlier is not taken back.
    QVERIFY(QFileInfo(f.path("K")).isDir());
    QVERIFY(!QFileInfo::exists(f.path("K/later")));
}

void GameFolderTest::expandArguments_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("expected");
    // Game folder /games/K, image /discs/k.iso.
    QTest::newRow("iso") << "${iso}"
                         << ""
                         << "/discs/k.iso";
    // An empty state removes only the placeholder; the text around it stays.
    QTest::newRow("prefix and empty state") << "--state=${state}"
                                            << ""
                                            << "--state=";
    QTest::newRow("prefix and state") << "--state=${state}"
                                      << "/s/a.ps2st"
                                      << "--state=/s/a.ps2st";
    QTest::newRow("config and folder") << "${config}|${folder}"
                                       << ""
                                       << "/games/K/korvane.ini|/games/K";
    QTest::newRow("sub-folders") << "${memcards},${cache},${saves}"
                                 << ""
                                 << "/games/K/memcards,/games/K/cache,/games/K/saves";
    // Names are matched by exact case, so "${ISO}" is as unknown as "${nothing}", and both stay in
    // the argument as written.
    QTest::newRow("unknown placeholder") << "${nothing}/${ISO}"
                                         << ""
                                         << "${nothing}/${ISO}";
    QTest::newRow("repeated") << "${iso}${iso}"
                              << ""
                              << "/discs/k.iso/discs/k.iso";
}

void GameFolderTest::expandArguments()
{
    QFETCH(QString, argument);
    QFETCH(QString, state);
    QFETCH(QString, expected);
    Fixture f;
    f.data.insert("game_folder", "/games/K");  // no files written
    QCOMPARE(f.folder.expandArgument(argument, "/discs/k.iso", state), expected);
}

// The state part of the command line appears only when there is a state to load. With an empty one
// both the option and its value are left out, so the game never gets an option without a value.
void GameFolderTest::runArgumentsWithAndWithoutState()
{
    Fixture f;
    // The model reads its folder from the launcher data, so putting the value there is enough and
    // /games/K need not exist.
    f.data.insert("game_folder", "/games/K");
    const QStringList plain{"--iso", "/d/k.iso", "--config", "/games/K/korvane.ini", "--saves", "/games/K/saves"};
    QCOMPARE(f.folder.runArguments("/d/k.iso", ""), plain);
    // The path holds a space and is still one list item: the arguments are passed as a list, so
    // nothing is quoted.
    QCOMPARE(f.folder.runArguments("/d/k.iso", "/games/K/saves/a b.ps2st"),
             plain + QStringList({"--state", "/games/K/saves/a b.ps2st"}));
    QCOMPARE(f.folder.saveStatesFolder(), QStringLiteral("/games/K/saves"));
}

// A macOS application is a folder ending in .app with its program in Contents/MacOS;
// resolveBinary() turns the one into the other.
void GameFolderTest::resolveApplicationBundles()
{
    Fixture f;
    const QString named = f.path("Named.app");
    makeExecutable(named + "/Contents/MacOS/Named");
    // Two programs to choose from: the one named like the bundle wins, although Helper comes first
    // in the alphabet.
    makeExecutable(named + "/Contents/MacOS/Helper");
    QCOMPARE(GameFolder::resolveBinary(named), named + "/Contents/MacOS/Named");

    // No program here is named Korvane, so another executable is taken. readme.txt is passed over
    // because it is not a program.
    const QString other = f.path("Korvane.app");
    QVERIFY(vrek::test::writeFile(other + "/Contents/MacOS/readme.txt", "not a program"));
    makeExecutable(other + "/Contents/MacOS/korvane-game");
    QCOMPARE(GameFolder::resolveBinary(other), other + "/Contents/MacOS/korvane-game");

    // When nothing can be resolved the path comes back unchanged: first a bundle that is not
    // there, then a path that is no bundle.
    QCOMPARE(GameFolder::resolveBinary(f.path("Empty.app")), f.path("Empty.app"));
    QCOMPARE(GameFolder::resolveBinary(f.path("game/korvane-game")), f.path("game/korvane-game"));
}

void GameFolderTest::preparedRecordRoundTrip()
{
    Fixture f;
    QVERIFY(!f.folder.readPrepared().exists);  // no folder chosen
    QVERIFY(!f.folder.writePrepared({}));
    const QString g = f.path("G");
    f.folder.setFolder(g);
    // The record is bound to the platform it was prepared on; isPreparedFor() compares it with the
    // target of the running launcher.
    const QString target = currentTarget(f.description);
    QVERIFY(!target.isEmpty());

    PreparedRecord record;
    // Sixty-four characters, the length of a SHA-256 written in hexadecimal.
    record.discSha256 = QString(64, 'a');
    record.disc = "/d/k.iso";
    record.target = target;
    record.binary = g + "/korvane-game";
    record.launcherVersion = "win-test-7";
    record.when = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    QVERIFY(f.folder.writePrepared(record));

    PreparedRecord read = f.folder.readPrepared();
    // The fields are read even so; exists is false because it also asks for the binary on disk.
    QVERIFY(!read.exists);  // the binary is not there
    QCOMPARE(read.discSha256, record.discSha256);
    QCOMPARE(read.when, record.when);
    QVERIFY(!f.folder.isPreparedFor(record.discSha256, "win-test-7"));

    makeExecutable(record.binary);
    read = f.folder.readPrepared();
    QVERIFY(read.exists);
    QCOMPARE(read.disc, record.disc);
    QCOMPARE(read.target, target);
    QCOMPARE(read.launcherVersion, QStringLiteral("win-test-7"));
    // With the binary in place, disc hash, launcher version and target all match. The next two
    // lines change one of these each, and one mismatch is enough to need a new preparation.
    QVERIFY(f.folder.isPreparedFor(record.discSha256, "win-test-7"));
    QVERIFY(!f.folder.isPreparedFor(QString(64, 'b'), "win-test-7"));
    QVERIFY(!f.folder.isPreparedFor(record.discSha256, "win-test-6"));

    // Hash and version still match, so the foreign target alone must make the answer no.
    record.target = "elsewhere-arm64";
    record.when = QDateTime();
    // One second of slack, so a time stored without its milliseconds does not look earlier than
    // the moment before the write.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QVERIFY(f.folder.writePrepared(record));
    QVERIFY(!f.folder.isPreparedFor(record.discSha256, "win-test-7"));
    QVERIFY(f.folder.readPrepared().when >= before);  // an unknown time is written as now
    // There is no "exists" key: that is worked out at each reading, never stored. The keys come in
    // alphabetical order from QJsonObject.
    const QJsonObject stored = QJsonDocument::fromJson(vrek::test::readFile(g + "/prepared.json")).object();
    QCOMPARE(stored.keys(), QStringList({"binary", "disc", "disc_sha256", "launcher_version", "target", "when"}));
}

void GameFolderTest::damagedPreparedRecord()
{
    Fixture f;
    const QString g = f.path("G");
    f.folder.setFolder(g);
    // The program is in place, so a record that does not exist below is the fault of its content,
    // not of a missing binary.
    makeExecutable(g + "/korvane-game");
    // A list, an object whose binary is a number, and a text cut off in the middle. Only the
    // second is a JSON object, so it stays in place and the loop writes over it.
    for (const QByteArray& content : {QByteArray("[\"binary\"]"), QByteArray("{\"binary\": 7}"), QByteArray("{\"bin")}) {
        QVERIFY(vrek::test::writeFile(g + "/prepared.json", content));
        const PreparedRecord record = f.folder.readPrepared();
        QVERIFY2(!record.exists && record.binary.isEmpty(), content.constData());
    }
    // The two that are no JSON object were kept aside, not left to be written over.
    QCOMPARE(QDir(g).entryList({"prepared.json.damaged-*"}).size(), 2);

    // A record that is a link is moved aside as a link: the file behind it stays as it was.
    const QString players = f.path("mine.json");
    QVERIFY(vrek::test::writeFile(players, "{\"mine\": 1}"));
    QFile::remove(g + "/prepared.json");
    QVERIFY(QFile::link(players, g + "/prepared.json"));
    // Reading moves the link aside, which is what leaves the name free for the write that follows.
    QVERIFY(!f.folder.readPrepared().exists);
    PreparedRecord mine;
    mine.binary = g + "/korvane-game";
    QVERIFY(f.folder.writePrepared(mine));
    QCOMPARE(vrek::test::readFile(players), QByteArray("{\"mine\": 1}"));
    // QDir::System also lists links whose target is gone, so the count does not depend on the file
    // behind the link.
    QCOMPARE(QDir(g).entryList({"prepared.json.link-*"}, QDir::AllEntries | QDir::System).size(), 1);
    // Written through it never is, even when the link comes after the read.
    QFile::remove(g + "/prepared.json");
    QVERIFY(QFile::link(players, g + "/prepared.json"));
    WriteFailure failure;
    // No read came before this write, so the link is still in place. The write refuses with a
    // reason instead of following it to the player's file.
    QVERIFY(!f.folder.writePrepared(mine, &failure));
    QVERIFY2(failure.detail.contains("link"), qPrintable(failure.detail));
    QCOMPARE(vrek::test::readFile(players), QByteArray("{\"mine\": 1}"));
    QFile::remove(g + "/prepared.json");
    // A bad time does not spoil the record: the binary is named and there, so it exists, with an
    // invalid time and the absent hash left empty.
    QVERIFY(vrek::test::writeFile(g + "/prepared.json",
                                  "{\"binary\": \"" + (g + "/korvane-game").toUtf8() + "\", \"when\": \"yesterday\"}"));
    const PreparedRecord record = f.folder.readPrepared();
    QVERIFY(record.exists);
    QVERIFY(!record.when.isValid());
    QVERIFY(record.discSha256.isEmpty());
}

QTEST_GUILESS_MAIN(GameFolderTest)
#include "game_folder_test.moc"
