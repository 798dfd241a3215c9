/*
 * Checks how LauncherData finds its data folder, reads and saves launcher.json, expands and
 * shortens paths, and deletes its own folder. Tests that build a LauncherData first set the
 * environment through an EnvironmentScope, because folder() and homeFolder() follow from those
 * variables. Tests that write files point LOCALAPPDATA into a QTemporaryDir, so real files are
 * read, moved and replaced without touching the user's own. Most then change values, save, and
 * compare the bytes on disk or a second LauncherData with what memory held.
 */
#include "library/launcher_data.h"
#include "tests/support/environment_scope.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrek::launcher;
using vrek::test::EnvironmentScope;

// Qt Test calls the private slots as test functions. A slot ending in _data fills a table first,
// and its partner then runs once per row. The class has no fields, so the tests share nothing
// through it, and each one sets up its own environment and files.
class LauncherDataTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dataFolderLocation_data();
    void dataFolderLocation();
    void damagedDocumentsStartEmpty_data();
    void damagedDocumentsStartEmpty();
    void aLinkMadeDuringTheRunIsMovedAsideAtSave();
    void foreignKeysSurviveASave();
    void aFieldRemovedFromAGameStaysRemoved();
    void aLockLeftUnnamedIsTakenOver();
    void windowLimits_data();
    void windowLimits();
    void pathHelpers_data();
    void pathHelpers();
    void strictlyInside_data();
    void strictlyInside();
    void forgetOnlyInsideHome();
    void forgetKeepsToItsOwnFolder_data();
    void forgetKeepsToItsOwnFolder();
    void foldersAndFailures();
    void logFileNames();
    void objectCacheSetting();
};

// Each row gives three variables and the home and folder expected from them. The platform branches
// are needed because the fallback below the home differs: AppData/Local on Windows, .local/share
// elsewhere. On Apple systems just the first row runs.
void LauncherDataTest::dataFolderLocation_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("xdg");
    QTest::addColumn<QString>("expectedHome");
    QTest::addColumn<QString>("expectedFolder");
    // HOME is /h in every row.
    QTest::newRow("LOCALAPPDATA wins") << "/l/local/"
                                       << "/p"
                                       << "/x"
                                       << "/p"
                                       << "/l/local/Korvane";
#if defined(_WIN32)
    QTest::newRow("profile with trailing slash") << ""
                                                 << "/p/"
                                                 << ""
                                                 << "/p"
                                                 << "/p/AppData/Local/Korvane";
#elif !defined(__APPLE__)
    QTest::newRow("profile with trailing slash") << ""
                                                 << "/p/"
                                                 << ""
                                                 << "/p"
                                                 << "/p/.local/share/Korvane";
    // XDG_DATA_HOME comes after LOCALAPPDATA, which is empty here, and before the fallback below
    // the home. Its path is cleaned too, so /x//data gives /x/data/Korvane.
    QTest::newRow("XDG_DATA_HOME before the home") << ""
                                                   << "/p"
                                                   << "/x//data"
                                                   << "/p"
                                                   << "/x/data/Korvane";
    QTest::newRow("only HOME") << ""
                               << ""
                               << ""
                               << "/h"
                               << "/h/.local/share/Korvane";
    // A relative value would make the folder depend on the working directory, so it is passed over
    // and the result is the same as with HOME alone.
    QTest::newRow("relative XDG_DATA_HOME ignored") << ""
                                                    << ""
                                                    << "data"
                                                    << "/h"
                                                    << "/h/.local/share/Korvane";
#endif
}

void LauncherDataTest::dataFolderLocation()
{
    QFETCH(QString, local);
    QFETCH(QString, profile);
    QFETCH(QString, xdg);
    QFETCH(QString, expectedHome);
    QFETCH(QString, expectedFolder);
    // This has to come before the LauncherData below, which works out its folders from these
    // variables. HOME is set in every row so that the machine's real home can't leak into the
    // result.
    EnvironmentScope env{
        {"LOCALAPPDATA", local}, {"USERPROFILE", profile}, {"XDG_DATA_HOME", xdg}, {"HOME", QStringLiteral("/h")}};
    LauncherData data(QStringLiteral("Korvane"));
    QCOMPARE(data.homeFolder(), expectedHome);
    QCOMPARE(data.folder(), expectedFolder);
    QCOMPARE(data.logsFolder(), expectedFolder + "/Logs");
}

// The kind column says what is put at the path before loading: nothing, a regular file, a link
// with or without a target, or a folder. The content is used just for the file and link kinds.
void LauncherDataTest::damagedDocumentsStartEmpty_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("kind");  // what stands at launcher.json
    const QByteArray games = "{\"games\": [{\"path\": \"/d/one.iso\", \"playtime_seconds\": 21600}]}";
    QTest::newRow("missing") << QByteArray() << "none";
    QTest::newRow("not JSON") << QByteArray("{\"game_folder\": \"/g\",") << "file";
    // This and the next row have no object at the root, so there are no keys to read, and they are
    // treated like broken text.
    QTest::newRow("array") << QByteArray("[{\"game_folder\": \"/g\"}]") << "file";
    QTest::newRow("string") << QByteArray("\"hello\"") << "file";
    // The explicit length of 4 is needed because the first byte is zero. Without it the QByteArray
    // would end there and the row would test an empty file.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe{", 4) << "file";
    // Over the read limit, yet the player's library: padded with spaces after the object.
    QTest::newRow("oversized") << games + QByteArray(17 << 20, ' ') << "file";
    QTest::newRow("link to a player's file") << games << "link";
    QTest::newRow("dangling link") << QByteArray() << "dangling";
    QTest::newRow("folder") << QByteArray() << "folder";  // left alone, never replaced
}

// Whatever cannot be used is moved aside, whole, the player is told once, and the first
// save writes a new file instead of over it (or through it).
void LauncherDataTest::damagedDocumentsStartEmpty()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    QTemporaryDir temp;
    EnvironmentScope env{{"LOCALAPPDATA", temp.path()}};
    const QString path = temp.path() + "/Korvane/launcher.json";
    const QString players = temp.path() + "/mine/notes.json";
    // QFile::link does not create parent folders, so the data folder has to exist before a link
    // can be placed in it.
    QVERIFY(QDir().mkpath(temp.path() + "/Korvane"));
    if (kind == "file")
        QVERIFY(vrek::test::writeFile(path, content));
    if (kind == "link") {
        QVERIFY(vrek::test::writeFile(players, content));
        QVERIFY(QFile::link(players, path));
    }
    // The target is never written for this kind, so the link points at nothing. Writing through it
    // would create the target, which the last check of this test rules out.
    if (kind == "dangling")
        QVERIFY(QFile::link(players, path));
    if (kind == "folder")
        QVERIFY(QDir().mkpath(path));

    LauncherData data(QStringLiteral("Korvane"));
    // This also holds for the link row, whose target is valid JSON with a game in it: a link is
    // not followed for reading either.
    QVERIFY(data.document().isEmpty());
    QCOMPARE(data.value("game_folder", "none").toString(), QStringLiteral("none"));
    // QDir::System is needed for the dangling row, since Qt leaves links without a target out of a
    // listing otherwise. The pattern asks for a dash after the second dot, so it matches the names
    // with a date and time but neither launcher.json nor launcher.json.lock.
    const QStringList aside = QDir(temp.path() + "/Korvane").entryList({"launcher.json.*-*"}, QDir::AllEntries | QDir::System);
    if (kind == "none") {
        QVERIFY(data.notice().isEmpty());
        QVERIFY(aside.isEmpty());
    } else if (kind == "folder") {
        // A folder is the one case with a notice but no move. Saving then has to fail with a
        // reason, and the folder must still be there afterwards. The return skips the checks
        // below, which expect a successful save.
        QVERIFY(aside.isEmpty());
        QVERIFY2(data.notice().contains("not a regular file"), qPrintable(data.notice()));
        data.insert("current_disc", "/d.iso");
        QString error;
        QVERIFY(!data.save(&error));
        QCOMPARE(error, "cannot write " + path + ": not a regular file");
        QVERIFY(QFileInfo(path).isDir());
        return;
    } else {
        QCOMPARE(aside.size(), 1);
        const QString kept = temp.path() + "/Korvane/" + aside.first();
        const bool linked = kind == "link" || kind == "dangling";
        // The name tells the two cases apart: link- for something that was a link, damaged- for a
        // file whose content could not be used. Both end in eight digits, a dash and six digits.
        QVERIFY2(QRegularExpression(linked ? "^launcher\\.json\\.link-\\d{8}-\\d{6}$"
                                           : "^launcher\\.json\\.damaged-\\d{8}-\\d{6}$")
                     .match(aside.first())
                     .hasMatch(),
                 qPrintable(aside.first()));
        QVERIFY2(data.notice().contains(aside.first()), qPrintable(data.notice()));
        // The link itself must be renamed. Had its target been copied under the new name instead,
        // this would be a regular file and the check would fail.
        QCOMPARE(QFileInfo(kept).isSymLink(), linked);
        if (kind == "file")
            QCOMPARE(vrek::test::readFile(kept), content);
    }

    data.insert("current_disc", "/d.iso");
    QString error;
    QVERIFY2(data.save(&error), qPrintable(error));
    QVERIFY(!QFileInfo(path).isSymLink());
    const QJsonDocument written = QJsonDocument::fromJson(vrek::test::readFile(path));
    // The new file holds just the key inserted above. Nothing from the unusable document, not even
    // the valid games of the oversized row, may slip into it.
    QCOMPARE(written.object(), QJsonObject({{"current_disc", "/d.iso"}}));
    // The player's file behind the link is as it was, and a dangling link made no file.
    if (kind == "link")
        QCOMPARE(vrek::test::readFile(players), content);
    if (kind == "dangling")
        QVERIFY(!QFileInfo::exists(players));
}

// A link that appears after the start is still not written through.
void LauncherDataTest::aLinkMadeDuringTheRunIsMovedAsideAtSave()
{
    QTemporaryDir temp;
    EnvironmentScope env{{"LOCALAPPDATA", temp.path()}};
    const QString path = temp.path() + "/Korvane/launcher.json";
    const QString players = temp.path() + "/mine.json";
    // Loading happens here, while neither the folder nor the link exists, so the check made at
    // load finds nothing. The save therefore has to look at the path again by itself.
    LauncherData data(QStringLiteral("Korvane"));
    QVERIFY(data.notice().isEmpty());
    QVERIFY(vrek::test::writeFile(players, "{\"mine\": 1}"));
    QVERIFY(QDir().mkpath(temp.path() + "/Korvane"));
    QVERIFY(QFile::link(players, path));
    data.insert("game_folder", "/g");
    QString error;
    QVERIFY2(data.save(&error), qPrintable(error));
    QCOMPARE(vrek::test::readFile(players), QByteArray("{\"mine\": 1}"));
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(QJsonDocument::fromJson(vrek::test::readFile(path)).object().value("game_folder").toString(), "/g");
}

void LauncherDataTest::foreignKeysSurviveASave()
{
    QTemporaryDir temp;
    EnvironmentScope env{{"LOCALAPPDATA", temp.path()}};
    const QString path = temp.path() + "/Korvane/launcher.json";
    // Two keys the launcher has no use for in this test, one of them nested with an array inside,
    // stand next to one that it changes. The nesting shows that unknown values are kept whole and
    // not just at the top level.
    const QJsonObject foreign{{"telemetry", QJsonObject{{"id", 7}, {"tags", QJsonArray{"a", "b"}}}},
                              {"zz_note", "keep me"},
                              {"game_folder", "/games/Korvane"}};
    QVERIFY(vrek::test::writeFile(path, QJsonDocument(foreign).toJson()));

    LauncherData data(QStringLiteral("Korvane"));
    QCOMPARE(data.value("game_folder").toString(), QStringLiteral("/games/Korvane"));
    data.insert("game_folder", "/elsewhere");
    QString error;
    QVERIFY2(data.save(&error), qPrintable(error));

    QJsonObject expected = foreign;
    expected.insert("game_folder", "/elsewhere");
    const QByteArray bytes = vrek::test::readFile(path);
    QCOMPARE(QJsonDocument::fromJson(bytes).object(), expected);
    // A line break, four spaces and a quote are how Qt's indented JSON starts a top-level key. The
    // compact form has no line breaks and would fail here.
    QVERIFY2(bytes.contains("\n    \""), "written indented");

    // The file is read once: a change on disk during the run is not seen.
    QVERIFY(vrek::test::writeFile(path, "{}"));
    QCOMPARE(data.value("zz_note").toString(), QStringLiteral("keep me"));
}

// The merge lays this process's changes over the file field by field; a field it took out of
// one game entry is a change too, also when another launcher saved in between.
void LauncherDataTest::aFieldRemovedFromAGameStaysRemoved()
{
    QTemporaryDir temp;
    EnvironmentScope env{{"LOCALAPPDATA", temp.path()}};
    const QString path = temp.path() + "/Korvane/launcher.json";
    const QJsonObject game{{"path", "/d.iso"}, {"title", "Korvane"}, {"last_error", "the build failed"}};
    const QJsonObject other{{"path", "/e.iso"}, {"title", "Other"}};
    QVERIFY(vrek::test::writeFile(path, QJsonDocument(QJsonObject{{"games", QJsonArray{game, other}}}).toJson()));

    // Both objects load the file before either saves, so each starts from the same state and knows
    // nothing of the other's change. Loading one after the other's save would leave nothing to
    // merge.
    LauncherData mine(QStringLiteral("Korvane"));
    LauncherData theirs(QStringLiteral("Korvane"));
    QJsonObject cleared = game;
    cleared.remove("last_error");
    mine.insert("games", QJsonArray{cleared, other});
    QJsonObject renamed = other;
    renamed.insert("title", "Renamed");
    theirs.insert("games", QJsonArray{game, renamed});
    QString error;
    // The order matters: theirs first puts the new title on disk, then mine has to merge with it.
    // If mine wrote its own array as it stands, "Renamed" would turn back into "Other". If it
    // merely added its fields to the file's, last_error would come back.
    QVERIFY2(theirs.save(&error), qPrintable(error));
    QVERIFY2(mine.save(&error), qPrintable(error));

    const QJsonArray games = QJsonDocument::fromJson(vrek::test::readFile(path)).object().value("games").toArray();
    QCOMPARE(games, QJsonArray({cleared, renamed}));
    // The merged result also goes back into memory. Otherwise mine would still show the old title
    // after its own save.
    QCOMPARE(mine.value("games").toArray(), games);
}

// A launcher killed between making the lock file and naming itself in it leaves it empty.
void LauncherDataTest::aLockLeftUnnamedIsTakenOver()
{
    QTemporaryDir temp;
    EnvironmentScope env{{"LOCALAPPDATA", temp.path()}};
    const QString path = temp.path() + "/Korvane/launcher.json";
    // The empty lock file stands for the leftover. It names no owner, so a save that waited for
    // its owner to let go could never succeed.
    QVERIFY(vrek::test::writeFile(path + ".lock", QByteArray()));

    LauncherData data(QStringLiteral("Korvane"));
    data.insert("game_folder", "/games/Korvane");
    QString error;
    QVERIFY2(data.save(&error), qPrintable(error));
    QCOMPARE(QJsonDocument::fromJson(vrek::test::readFile(path)).object().value("game_folder").toString(),
             QStringLiteral("/games/Korvane"));
    // The save removes the lock when done, including one it took over, so that the next save does
    // not meet it again.
    QVERIFY(!QFileInfo::exists(path + ".lock"));
}

// Each row gives a stored window value and the size and page that must come out. Missing or
// unusable values give 1120 by 720 and page 0, while numbers out of range are moved to the nearest
// limit.
void LauncherDataTest::windowLimits_data()
{
    QTest::addColumn<QJsonValue>("window");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("page");
    QTest::newRow("absent") << QJsonValue() << 1120 << 720 << 0;
    // 800 by 500 is raised to 1024 by 640, and page 7 is lowered to 3, the highest page. The
    // values are limited one by one and not thrown away together for the defaults.
    QTest::newRow("too small, page too high")
        << QJsonValue(QJsonObject{{"width", 800}, {"height", 500}, {"page", 7}}) << 1024 << 640 << 3;
    QTest::newRow("negative page") << QJsonValue(QJsonObject{{"page", -2}}) << 1120 << 720 << 0;
    // One above each minimum has to pass unchanged, which shows that small sizes are raised to the
    // limit and not rounded to some step.
    QTest::newRow("just above the limits")
        << QJsonValue(QJsonObject{{"width", 1025}, {"height", 641}, {"page", 2}}) << 1025 << 641 << 2;
    // A value of the wrong type counts as missing and is not converted. If true were read as 1,
    // the page would be 1 instead of 0.
    QTest::newRow("wrong types") << QJsonValue(QJsonObject{{"width", "wide"}, {"height", QJsonArray()}, {"page", true}})
                                 << 1120 << 720 << 0;
    QTest::newRow("not an object") << QJsonValue(42) << 1120 << 720 << 0;
}

void LauncherDataTest::windowLimits()
{
    QFETCH(QJsonValue, window);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, page);
    QTemporaryDir temp;
    EnvironmentScope env{{"LOCALAPPDATA", temp.path()}};
    LauncherData data(QStringLiteral("Korvane"));
    if (!window.isUndefined())
        data.insert("window", window);
    const WindowState state = data.windowState();
    QCOMPARE(state.width, width);
    QCOMPARE(state.height, height);
    QCOMPARE(state.page, page);
}

void LauncherDataTest::pathHelpers_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // Home is /home/al, the data folder /data/Korvane.
    QTest::newRow("expand ~") << "expand"
                              << "~"
                              << "/home/al";
    QTest::newRow("expand ~/relative") << "expand"
                                       << "~/games//Korvane/"
                                       << "/home/al/games/Korvane";
    QTest::newRow("expand app_data") << "expand"
                                     << "${app_data}/cache"
                                     << "/data/Korvane/cache";
    // Every occurrence is replaced, not just the first. Plain replacement gives
    // /data/Korvane//data/Korvane, and cleaning then joins the double slash.
    QTest::newRow("expand app_data twice") << "expand"
                                           << "${app_data}/${app_data}"
                                           << "/data/Korvane/data/Korvane";
    // The tilde stands for the home only when alone or followed by a slash. Replacing it here
    // would give /home/albob/games, a folder nobody named.
    QTest::newRow("expand ~user kept") << "expand"
                                       << "~bob/games"
                                       << "~bob/games";
    QTest::newRow("expand only cleans") << "expand"
                                        << "/a/./b/../c"
                                        << "/a/c";
    QTest::newRow("expand case-sensitive") << "expand"
                                           << "${APP_DATA}/x"
                                           << "${APP_DATA}/x";
    QTest::newRow("display home") << "display"
                                  << "/home/al"
                                  << "~";
    QTest::newRow("display inside") << "display"
                                    << "/home/al/games/K"
                                    << "~/games/K";
    // /home/al1/games begins with the text /home/al but lies in another folder. The match must end
    // at a slash, or this would be shown as ~1/games.
    QTest::newRow("display sibling with digit") << "display"
                                                << "/home/al1/games"
                                                << "/home/al1/games";
    QTest::newRow("display longer sibling") << "display"
                                            << "/home/alice"
                                            << "/home/alice";
    QTest::newRow("display elsewhere") << "display"
                                       << "/opt/k"
                                       << "/opt/k";
}

void LauncherDataTest::pathHelpers()
{
    QFETCH(QString, function);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    EnvironmentScope env{{"LOCALAPPDATA", QStringLiteral("/data")}, {"USERPROFILE", QStringLiteral("/home/al")}};
    LauncherData data(QStringLiteral("Korvane"));
    // Any name other than "expand" goes to displayPath, so a misspelt function in a row would
    // quietly test the wrong one.
    QCOMPARE(function == "expand" ? data.expandPath(input) : data.displayPath(input), expected);
}

// These rows pin the rule that decides whether a folder lies below another: whole path parts
// count, not the text, and a folder is not inside itself. They need no environment, as
// isStrictlyInside gets both paths as arguments.
void LauncherDataTest::strictlyInside_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("inside");
    QTest::newRow("child") << "/home/al/.local/share/K"
                           << "/home/al" << true;
    QTest::newRow("folder with trailing slash") << "/home/al/K"
                                                << "/home/al/" << true;
    QTest::newRow("the folder itself") << "/home/al"
                                       << "/home/al" << false;
    QTest::newRow("itself with slash") << "/home/al/"
                                       << "/home/al" << false;
    QTest::newRow("text prefix only") << "/home/alice"
                                      << "/home/al" << false;
    QTest::newRow("text prefix, deeper") << "/home/al2/K"
                                         << "/home/al" << false;
    // The text starts with /home/al/, yet the path cleans to /home/bob. It has to be cleaned
    // before it is compared.
    QTest::newRow("climbs out") << "/home/al/../bob"
                                << "/home/al" << false;
    QTest::newRow("parent") << "/home"
                            << "/home/al" << false;
    // An empty folder name contains nothing. Put before a slash as a prefix it would match every
    // absolute path.
    QTest::newRow("empty folder") << "/x"
                                  << "" << false;
    // The root already ends in a slash. Adding another would look for //, and /x would wrongly
    // count as outside.
    QTest::newRow("root folder") << "/x"
                                 << "/" << true;
}

void LauncherDataTest::strictlyInside()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(bool, inside);
    QCOMPARE(isStrictlyInside(path, folder), inside);
}

void LauncherDataTest::forgetOnlyInsideHome()
{
    QTemporaryDir temp;
    const QString home = temp.path() + "/al";
    {
        // A data folder beside the home whose name merely starts like it.
        EnvironmentScope env{{"LOCALAPPDATA", temp.path() + "/alice"}, {"USERPROFILE", home}};
        LauncherData data(QStringLiteral("Korvane"));
        QVERIFY(data.ensureFolders());
        QVERIFY(!data.canForget());
        QVERIFY(!data.forget());
        QVERIFY(QFileInfo(data.folder()).isDir());
        QVERIFY(data.save());
    }
    {
        EnvironmentScope env{{"LOCALAPPDATA", home + "/.local/share"}, {"USERPROFILE", home}};
        LauncherData data(QStringLiteral("Korvane"));
        // This save creates the folder, so that forget() has something to delete.
        QVERIFY(data.save());
        QVERIFY(data.canForget());
        QVERIFY(data.forget());
        QVERIFY(!QFileInfo::exists(data.folder()));
        QVERIFY(QFileInfo(home).isDir());
        // A save on the way out must not bring the folder back.
        QVERIFY(!data.save());
        QVERIFY(!QFileInfo::exists(data.folder()));
    }
}

// The name decides where the folder lies below the base, home/.local/share. Names with more than
// one part are fine as long as they lead to a folder of their own below the base.
void LauncherDataTest::forgetKeepsToItsOwnFolder_data()
{
    QTest::addColumn<QString>("appDataFolder");
    QTest::addColumn<bool>("forgets");
    QTest::newRow("plain name") << "Korvane" << true;
    QTest::newRow("nested name") << "Maker/Korvane" << true;
    QTest::newRow("empty") << "" << false;
    // "." leads to the base itself, as does "Korvane/..", and deleting that would take the data of
    // other programs with it.
    QTest::newRow("dot") << "." << false;
    QTest::newRow("climbs back") << "Korvane/.." << false;
    // This leads to home/.local/Documents, which is still inside the home. The check against the
    // home alone would allow it, so the folder must be below the base as well.
    QTest::newRow("climbs out") << "../Documents" << false;
}

void LauncherDataTest::forgetKeepsToItsOwnFolder()
{
    QFETCH(QString, appDataFolder);
    QFETCH(bool, forgets);
    QTemporaryDir temp;
    const QString home = temp.path() + "/al";
    const QString base = home + "/.local/share";
    QVERIFY(vrek::test::writeFile(base + "/OtherProgram/data", "keep"));
    QVERIFY(vrek::test::writeFile(home + "/.local/Documents/letter", "keep"));
    EnvironmentScope env{{"LOCALAPPDATA", base}, {"USERPROFILE", home}};
    LauncherData data(appDataFolder);
    // The folder has to exist before forget() is called. Otherwise the refused rows would pass or
    // fail for want of a folder and prove nothing about the refusal.
    QVERIFY(data.ensureFolders());
    QCOMPARE(data.canForget(), forgets);
    QCOMPARE(data.forget(), forgets);
    QCOMPARE(QFileInfo::exists(data.folder()), !forgets);
    // Only the launcher's own folder may go; the base and everything beside it stay.
    QCOMPARE(vrek::test::readFile(base + "/OtherProgram/data"), QByteArray("keep"));
    QCOMPARE(vrek::test::readFile(home + "/.local/Documents/letter"), QByteArray("keep"));
}

void LauncherDataTest::foldersAndFailures()
{
    QTemporaryDir temp;
    {
        // Neither deep nor er exists yet, so every missing level has to be created, along with the
        // Logs folder inside.
        EnvironmentScope env{{"LOCALAPPDATA", temp.path() + "/deep/er"}};
        LauncherData data(QStringLiteral("Korvane"));
        QString error;
        QVERIFY2(data.ensureFolders(&error), qPrintable(error));
        QVERIFY(QFileInfo(temp.path() + "/deep/er/Korvane/Logs").isDir());
    }
    // A regular file stands where a folder is needed, so nothing can be created below it. That
    // makes the failure certain without relying on permissions.
    QVERIFY(vrek::test::writeFile(temp.path() + "/plain", "x"));
    EnvironmentScope env{{"LOCALAPPDATA", temp.path() + "/plain"}};
    LauncherData data(QStringLiteral("Korvane"));
    QString error;
    QVERIFY(!data.ensureFolders(&error));
    QCOMPARE(error, "cannot create " + temp.path() + "/plain/Korvane");
    error.clear();
    data.insert("current_disc", "/d.iso");
    QVERIFY(!data.save(&error));
    QCOMPARE(error, "cannot create " + temp.path() + "/plain/Korvane");
    // A failed save keeps the changes in memory, so they are not lost and a later save can still
    // write them.
    QCOMPARE(data.value("current_disc").toString(), QStringLiteral("/d.iso"));
}

void LauncherDataTest::logFileNames()
{
    EnvironmentScope env{{"LOCALAPPDATA", QStringLiteral("/data")}};
    LauncherData data(QStringLiteral("Korvane"));
    const QRegularExpression form(QStringLiteral("^/data/Korvane/Logs/play-\\d{8}-\\d{6}\\.log$"));
    // The name holds the time to the second, so it can be compared exactly only if both calls fall
    // within one second. Taking the time before and after shows whether they did, and five tries
    // make a failure by chance very unlikely.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QString before = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
        const QString first = data.logFilePath("play");
        const QString second = data.logFilePath("play");
        const QString after = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
        QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
        if (before != after)
            continue;  // the clock ticked in between; try again
        QCOMPARE(first, "/data/Korvane/Logs/play-" + before + ".log");
        // Two calls in the same second give the same path. Callers that need separate files can't
        // rely on the name for that.
        QCOMPARE(second, first);
        return;
    }
    QFAIL("the clock kept ticking");
}

// On unless launcher.json says false; anything else there keeps it on.
void LauncherDataTest::objectCacheSetting()
{
    QTemporaryDir temp;
    EnvironmentScope env{{"LOCALAPPDATA", temp.path()}};
    {
        LauncherData data(QStringLiteral("Korvane"));
        QVERIFY(data.objectCacheEnabled());
        // The text "no" is not the JSON value false, so it must not turn the cache off.
        data.insert(QStringLiteral("object_cache"), QStringLiteral("no"));
        QVERIFY(data.objectCacheEnabled());
        data.setObjectCacheEnabled(false);
        QVERIFY(data.save());
    }
    // A second object reads the file again, which shows that the setting reached the disk and not
    // just memory. It must be stored as a real false, replacing the text "no".
    LauncherData reread(QStringLiteral("Korvane"));
    QVERIFY(!reread.objectCacheEnabled());
    QCOMPARE(reread.value(QStringLiteral("object_cache")), QJsonValue(false));
}

// The guiless main runs the tests under a QCoreApplication, so no display is needed. The moc
// output has to be included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(LauncherDataTest)
#include "launcher_data_test.moc"
