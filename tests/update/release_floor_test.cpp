// No downgrade through the release choice, and no outside text raw in the update log or
// through the hand-over script.
#include "tests/support/files.h"
#include "update/release_choice.h"
#include "update/self_updater.h"
#include "update/update_script.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrek::launcher;
using vrek::test::readFile;
using vrek::test::writeFile;

// Checks the release choice, the update log and the hand-over script without a network. Tags go
// through compareReleaseTags alone and then through chooseRelease over a made-up listing, where
// the running win-test-7 sets the lowest tag accepted unless a release is named. Text with control
// characters goes to appendUpdateLog, and a script from buildUpdateSh is run by the real shell
// over a small tree. The declaration here lets Qt Test carry an optional order in a data column,
// where empty means that two tags do not compare.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Releases in the listed order, each with the asset "K.zip" (the asset name need not hold
// the tag, so the tag's own checks are what is tested).
QByteArray listingOf(const QStringList& tags)
{
    QJsonArray releases;
    // The asset name is the same for each release but the URL ends in the tag, so the URL shows
    // whose asset was taken.
    for (const QString& tag : tags)
        releases.append(QJsonObject{
            {"tag_name", tag},
            {"assets", QJsonArray{QJsonObject{{"name", "K.zip"}, {"browser_download_url", "https://dl/" + tag}}}}});
    return QJsonDocument(releases).toJson();
}

QString sameAsset(const QString&) { return QStringLiteral("K.zip"); }

}  // namespace

class ReleaseFloor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tagOrder_data();
    void tagOrder();
    void noDowngrade_data();
    void noDowngrade();
    void logEscapesControlCharacters();
    void scriptRefusesControlCharactersInNames();
};

// The order is that of a against b: -1 for older, 1 for newer, 0 for equal, and empty when the
// tags do not compare.
void ReleaseFloor::tagOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<std::optional<int>>("order");
    QTest::newRow("numeric suffix") << "win-test-6"
                                    << "win-test-7" << std::optional<int>(-1);
    // As text "10" sorts before "9", because 1 comes before 9; as numbers 10 is the newer.
    QTest::newRow("by value, not text") << "win-test-10"
                                        << "win-test-9" << std::optional<int>(1);
    QTest::newRow("dotted") << "v1.10"
                            << "v1.9" << std::optional<int>(1);
    QTest::newRow("leading zeros") << "win-test-07"
                                   << "win-test-7" << std::optional<int>(0);
    QTest::newRow("first number decides") << "v2.0"
                                          << "v1.9" << std::optional<int>(1);
    QTest::newRow("other words") << "nightly-3"
                                 << "win-test-7" << std::optional<int>();
    // Three numbers against two give no order, even though the first two are the same.
    QTest::newRow("more parts") << "v1.2.1"
                                << "v1.2" << std::optional<int>();
    QTest::newRow("pre-release") << "v2.0-rc1"
                                 << "v2.0" << std::optional<int>();
}

void ReleaseFloor::tagOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(std::optional<int>, order);
    QCOMPARE(compareReleaseTags(a, b), order);
    // Swapping the tags must flip the sign: -1 becomes 1, 0 stays 0, and no order stays no order.
    QCOMPARE(compareReleaseTags(b, a), order ? std::optional<int>(-*order) : order);
}

void ReleaseFloor::noDowngrade_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("note");  // one of the passed-over lines, or empty
    QTest::newRow("older first") << QStringList{"win-test-6", "win-test-7"} << ""
                                 << ""
                                 << "passed over win-test-6: not newer than the running win-test-7";
    // Passing over win-test-6 does not end the search: win-test-8 is next and still stands before
    // the running release.
    QTest::newRow("older first, newer next") << QStringList{"win-test-6", "win-test-8", "win-test-7"} << ""
                                             << "win-test-8"
                                             << "passed over win-test-6: not newer than the running win-test-7";
    // 07 and 7 have the same value, so the first entry is not newer and nothing is chosen.
    QTest::newRow("the same number again") << QStringList{"win-test-07", "win-test-7"} << ""
                                           << ""
                                           << "";
    QTest::newRow("newer by value") << QStringList{"win-test-10", "win-test-7"} << ""
                                    << "win-test-10"
                                    << "";
    QTest::newRow("tags that do not compare keep the listing's order") << QStringList{"nightly", "win-test-7"} << ""
                                                                       << "nightly"
                                                                       << "";
    // Naming a release lifts the floor, so win-test-6 is taken although win-test-7 is running.
    QTest::newRow("named older release") << QStringList{"win-test-6", "win-test-7"} << "win-test-6"
                                         << "win-test-6"
                                         << "";
    QTest::newRow("named release listed after the running one")
        << QStringList{"win-test-8", "win-test-7", "win-test-5"} << "win-test-5"
        << "win-test-5"
        << "";
    // By number 9 is newer than 7, but the control characters rule the tag out. The note still
    // holds them raw; the escaping belongs to the log.
    QTest::newRow("tag with a terminal escape") << QStringList{"win-test-9\x1b]0;owned\x07", "win-test-7"} << ""
                                                << ""
                                                << "passed over win-test-9\x1b]0;owned\x07: its tag is not plain text";
}

// The running build's own tag (win-test-7) is the floor whatever order the listing gives.
void ReleaseFloor::noDowngrade()
{
    QFETCH(QStringList, listed);
    QFETCH(QString, named);
    QFETCH(QString, chosen);
    QFETCH(QString, note);
    const ReleaseChoice choice = chooseRelease(listingOf(listed), QStringLiteral("win-test-7"), sameAsset, named);
    QCOMPARE(choice.tag, chosen);
    if (choice.chosen())
        QCOMPARE(choice.assetUrl, "https://dl/" + chosen);
    if (!note.isEmpty())
        QVERIFY2(choice.passedOver.contains(note), qPrintable(choice.passedOver.join('\n')));
}

// Each control character becomes a backslash, an x and two hex digits: escape gives 1b, tab 09 and
// U+009B gives 9b. Printable text such as "]0;owned" stays as it is.
void ReleaseFloor::logEscapesControlCharacters()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("update.log"));
    QVERIFY(appendUpdateLog(log, QStringLiteral("passed over v9\x1b]0;owned\x07\x1b[2J\u009b: x\ty")));
    const QByteArray text = readFile(log);
    QVERIFY2(text.endsWith(" passed over v9\\x1b]0;owned\\x07\\x1b[2J\\x9b: x\\x09y\n"), text.constData());
    // One call adds one line, so outside text cannot start a second one.
    QCOMPARE(text.count('\n'), 1);
}

// The unpacked tree's names reach the script's log lines: one with a control character in
// its name stops the install before anything is replaced.
void ReleaseFloor::scriptRefusesControlCharactersInNames()
{
    QTemporaryDir dir;
    UpdateScriptInputs in;
    in.logPath = dir.filePath(QStringLiteral("update.log"));
    // The script waits for this process to end, so the number must not belong to a running one.
    in.launcherPid = 999999;
    in.updateFolder = dir.filePath(QStringLiteral("update"));
    in.newRoot = in.updateFolder + QStringLiteral("/unpacked/Korvane");
    in.releaseFolder = dir.filePath(QStringLiteral("release"));
    in.launcherPath = in.releaseFolder + QStringLiteral("/launcher");
    in.tag = QStringLiteral("v2");
    QVERIFY(writeFile(in.newRoot + "/launcher", "#!/bin/sh\n", true));
    QVERIFY(writeFile(in.newRoot + "/game/korvane", "new\n"));
    // The tree has its launcher and its game; this name is all that can make the script refuse it.
    QVERIFY(writeFile(in.newRoot + "/game/\x1b[2Jnote", "new\n"));
    QVERIFY(writeFile(in.releaseFolder + "/game/korvane", "old\n"));
    const QString script = dir.filePath(QStringLiteral("update.sh"));
    QVERIFY(writeFile(script, buildUpdateSh(in)));
    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"), {script});
    QVERIFY(sh.waitForFinished(20000));
    // The old content shows that the refusal came before the first file was replaced.
    QCOMPARE(readFile(in.releaseFolder + "/game/korvane"), QByteArray("old\n"));
    QVERIFY(readFile(in.logPath).contains("the new release is not complete"));
    QVERIFY(!QFileInfo::exists(in.releaseFolder + "/game/\x1b[2Jnote"));
}

QTEST_GUILESS_MAIN(ReleaseFloor)
#include "release_floor_test.moc"
