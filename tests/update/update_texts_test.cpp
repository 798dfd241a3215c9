// The self-update's pure parts: script texts and quoting, the release choice, the digest
// file, the progress view, the release folder and the gate.
#include "tests/support/update_world.h"
#include "ui/update_prompt.h"
#include "update/interrupted_update.h"
#include "update/release_choice.h"
#include "update/self_updater.h"
#include "update/unpacked_tree.h"
#include "update/update_script.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrek::launcher;
using vrek::test::readFile;
using vrek::test::standInLauncher;
using vrek::test::writeFile;

namespace {

// Returns only what the command prints. Exit status and error output are dropped and the wait ends
// after ten seconds, so a command that fails or hangs shows up as wrong text in the caller's
// comparison.
QString runSh(const QString& command)
{
    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    sh.waitForFinished(10000);
    return QString::fromUtf8(sh.readAllStandardOutput());
}

QJsonObject listedRelease(const QString& tag, bool withAsset, bool draft = false)
{
    QJsonArray assets;
    if (withAsset) {
        const QString name = QStringLiteral("K-%1.zip").arg(tag);
        assets.append(QJsonObject{{"name", name}, {"browser_download_url", "https://dl/" + name}, {"size", 1234}});
        assets.append(
            QJsonObject{{"name", name + ".sha256"}, {"browser_download_url", "https://dl/" + name + ".sha256"}});
    }
    // Added even without withAsset, so such a release still has an asset, just not one with the
    // wanted name. The choice has to look at names and not merely at whether the list is empty.
    assets.append(QJsonObject{{"name", "SHA256SUMS"}, {"browser_download_url", "https://dl/SHA256SUMS"}});
    return {{"tag_name", tag}, {"draft", draft}, {"prerelease", tag.contains("rc")}, {"assets", assets}};
}

// Keeps the order given, which the choice tests depend on: releases newer than the running one
// stand before it.
QByteArray listing(const QList<QJsonObject>& releases)
{
    QJsonArray array;
    for (const QJsonObject& release : releases)
        array.append(release);
    return QJsonDocument(array).toJson();
}

// Handed to chooseRelease as the rule from tag to file name. It must stay in step with the name
// listedRelease builds, or no listed release would have a matching asset.
QString assetOf(const QString& tag) { return QStringLiteral("K-%1.zip").arg(tag); }

// An old release and a newer unpacked one whose file names sort NEW-RELEASE, game/...,
// launcher, titles/...: a failure or a kill at titles comes after files were replaced.
struct TwoReleases {
    // The other paths are all derived from this folder, and it is deleted with its content when
    // the struct goes out of scope.
    QTemporaryDir dir;
    UpdateScriptInputs in;
    QString script;

    // Fills in first, because buildUpdateSh writes these paths into the script text. Changing in
    // after setUp has no effect on the script already on disk. A false return means that one of
    // the files or folders could not be made.
    bool setUp()
    {
        in.logPath = dir.filePath(QStringLiteral("data/Logs/update.log"));
        in.updateFolder = dir.filePath(QStringLiteral("data/update"));
        in.newRoot = in.updateFolder + QStringLiteral("/unpacked/Korvane-linux-x86_64");
        in.releaseFolder = dir.filePath(QStringLiteral("release"));
        in.launcherPath = in.releaseFolder + QStringLiteral("/launcher");
        in.tag = QStringLiteral("v2");
        // A fixed number in place of a launcher the test started. It also appears in the script's
        // first log line, which the tests compare word for word.
        in.launcherPid = 999999;
        script = dir.filePath(QStringLiteral("data/update.sh"));
        // game/saves.dat and titles/old.json exist only in the old release, game/levels/one and
        // NEW-RELEASE only in the new one. An install that replaced whole folders would lose the
        // former, and a restore that only put old files back would leave the latter behind.
        return QDir().mkpath(dir.filePath(QStringLiteral("data/Logs"))) &&
               writeFile(in.newRoot + "/launcher", standInLauncher("new"), true) &&
               writeFile(in.newRoot + "/game/korvane", "new game\n") && writeFile(in.newRoot + "/NEW-RELEASE", "2\n") &&
               writeFile(in.newRoot + "/game/levels/one", "new level\n") &&
               writeFile(in.newRoot + "/titles/korvane.json", "{}\n") &&
               writeFile(in.launcherPath, standInLauncher("old"), true) &&
               writeFile(in.releaseFolder + "/game/korvane", "old game\n") &&
               writeFile(in.releaseFolder + "/game/saves.dat", "player data\n") &&
               writeFile(in.releaseFolder + "/titles/old.json", "old\n") && writeFile(script, buildUpdateSh(in));
    }
    // The release folder as the old version left it, and nothing of the hand-over's work.
    void verifyOld() const
    {
        // A failed check in here is recorded but returns only from this function; the calling test
        // goes on with its next line.
        QCOMPARE(readFile(in.launcherPath), standInLauncher("old"));
        QCOMPARE(readFile(in.releaseFolder + "/game/korvane"), QByteArray("old game\n"));
        QCOMPARE(readFile(in.releaseFolder + "/game/saves.dat"), QByteArray("player data\n"));
        QVERIFY(!QFileInfo::exists(in.releaseFolder + "/NEW-RELEASE"));
        // The folder itself has to be gone, not just the file in it: the old release had no
        // game/levels.
        QVERIFY(!QFileInfo::exists(in.releaseFolder + "/game/levels"));
        QVERIFY(!QFileInfo::exists(in.releaseFolder + "/.update-work"));
        // Content alone is not enough. A launcher put back without its execute permission could
        // not be started again.
        QVERIFY(QFileInfo(in.launcherPath).isExecutable());
    }
    // Cuts the time stamp so that messages can be compared exactly: "2025-01-01T12:00:00 " is 20
    // characters long. Empty lines are dropped before that.
    QStringList logLines() const
    {
        QStringList lines = QString::fromUtf8(readFile(in.logPath)).split('\n', Qt::SkipEmptyParts);
        for (QString& line : lines)
            line = line.mid(20);
        return lines;
    }
};

}  // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test
// itself: it fills the table, and the slot of the same name without the ending then runs once for
// each row.
class UpdateTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ps1FollowsTheTemplateWithLiteralQuoting();
    void shellLiteralsSurviveTheShell();
    void shScriptReplacesTheReleaseAndRunsNothingElse();
    void shScriptWaitsAtMost120sAndTries30Copies();
    void shScriptPutsEverythingBackWhenOneFileCannotBeReplaced();
    void nextStartFinishesAnInstallCutShort();
    void restoreSkipsJournalEntriesOutsideTheRelease_data();
    void restoreSkipsJournalEntriesOutsideTheRelease();
    void restoreLeavesALinkedWorkFolderAlone_data();
    void restoreLeavesALinkedWorkFolderAlone();
    void unsafeArchiveNames_data();
    void unsafeArchiveNames();
    void aLinkOutThroughAnotherLinkIsRefused();
    void releaseChoice_data();
    void releaseChoice();
    void releaseChoiceWithWrongTypes();
    void digestFile_data();
    void digestFile();
    void progressView_data();
    void progressView();
    void releaseFolder();
    void gate();
};

// Checks the PowerShell script as text and never runs it, so the test needs no Windows. The paths
// and the tag contain apostrophes so that each literal made from them has something to escape.
void UpdateTexts::ps1FollowsTheTemplateWithLiteralQuoting()
{
    UpdateScriptInputs in;
    in.logPath = QStringLiteral("C:\\Users\\O'Brien\\AppData\\Local\\Korvane\\Logs\\update-20250101-120000.log");
    in.launcherPid = 4242;
    in.newRoot =
        QStringLiteral("C:\\Users\\O'Brien\\AppData\\Local\\Korvane\\update\\unpacked\\Korvane-windows-x86_64");
    in.releaseFolder = QStringLiteral("D:\\Games\\Korvane");
    in.tag = QStringLiteral("it's");
    in.updateFolder = QStringLiteral("C:\\Users\\O'Brien\\AppData\\Local\\Korvane\\update");
    in.launcherPath = QStringLiteral("D:\\Games\\Korvane\\Korvane Launcher.exe");

    const QByteArray script = buildUpdatePs1(in);
    // Windows PowerShell reads a script without a byte order mark in the system's legacy code
    // page, which would garble a path with letters outside ASCII.
    QVERIFY(script.startsWith("\xEF\xBB\xBF"));
    QVERIFY(!script.contains('\r'));
    // Skips the three bytes of the mark, which would otherwise be part of the first line and spoil
    // the comparison.
    const QList<QByteArray> lines = script.mid(3).split('\n');
    QCOMPARE(lines.first(),
             QByteArray("$log = 'C:\\Users\\O''Brien\\AppData\\Local\\Korvane\\Logs\\update-20250101-120000.log'"));
    QCOMPARE(lines.last(), QByteArray());  // every line ends in LF
    // Each of these must be a whole line of the script, though its place is not checked. The
    // expected texts show the escaping: O'Brien becomes O''Brien inside single quotes.
    for (const QByteArray& line :
         {QByteArray("function Say($t) { Add-Content -LiteralPath $log -Value ((Get-Date -Format s) + ' ' + $t) }"),
          QByteArray("$new = 'C:\\Users\\O''Brien\\AppData\\Local\\Korvane\\update\\unpacked\\Korvane-windows-x86_64'; "
                     "$rel = 'D:\\Games\\Korvane'; $work = Join-Path $rel '.update-work'"),
          QByteArray("Say 'waiting for the launcher (4242) to close'"),
          QByteArray("try { Wait-Process -Id 4242 -Timeout 120 -ErrorAction Stop } catch { }"),
          QByteArray("  for ($i = 0; $i -lt 30 -and $state -eq 'copy'; $i++) {"),
          QByteArray("    & robocopy $new $stage /E /R:2 /W:1 /NP /NFL /NDL /NJH /NJS | Out-Null"),
          QByteArray("Remove-Item -LiteralPath 'C:\\Users\\O''Brien\\AppData\\Local\\Korvane\\update' -Recurse -Force "
                     "-ErrorAction SilentlyContinue"),
          QByteArray("Start-Process -FilePath 'D:\\Games\\Korvane\\Korvane Launcher.exe' @again")})
        QVERIFY2(lines.contains(line), line.constData());
    // The text ends in a line feed, so the last element of the split is empty and the one before
    // it is the last real line. The launcher must be restarted there, after the update folder has
    // been removed.
    QCOMPARE(lines.at(lines.size() - 2),
             QByteArray("Start-Process -FilePath 'D:\\Games\\Korvane\\Korvane Launcher.exe' @again"));
    // The file looked for in the new release carries the name of the running launcher, the last
    // part of launcherPath, and not a fixed one.
    QVERIFY(script.contains("(Join-Path $new 'Korvane Launcher.exe') -PathType Leaf"));
    QVERIFY(script.contains("Say 'installed it''s'; $again = @{};"));
    QVERIFY(script.contains("Say 'restored the files already replaced; the launcher keeps its version'"));
    QCOMPARE(expandArchiveCommand(QStringLiteral("C:\\Users\\O'Brien\\update\\K 1.zip"),
                                  QStringLiteral("C:\\Users\\O'Brien\\update\\unpacked")),
             QStringLiteral("Expand-Archive -LiteralPath 'C:\\Users\\O''Brien\\update\\K 1.zip' "
                            "-DestinationPath 'C:\\Users\\O''Brien\\update\\unpacked' -Force"));
    // A placeholder-looking path is taken as it is, not filled in again.
    in.releaseFolder = QStringLiteral("D:\\%1 %7");
    // Filling a template with one arg() call after another would treat the %1 and %7 of this path
    // as places for later values and put something else there.
    QVERIFY(buildUpdatePs1(in).contains("$rel = 'D:\\%1 %7';"));

    // PowerShell closes a single-quoted string at a typographic quote as well: a tag from
    // the listing must not end line 10's text and run the rest.
    in.tag = QStringLiteral("v2\u2019; Start-Process calc; \u2018\u201A\u201B");
    // Each of the four characters U+2018 to U+201B in the tag must come out twice. PowerShell
    // reads a doubled quote as one literal quote, so the text after it stays part of the message.
    QVERIFY(buildUpdatePs1(in).contains(
        QStringLiteral("Say 'installed v2\u2019\u2019; Start-Process calc; \u2018\u2018\u201A\u201A\u201B\u201B';")
            .toUtf8()));
    // The same rule on the function itself: the outer quotes are plain apostrophes and only the
    // quote inside the name is doubled.
    QCOMPARE(powerShellLiteral(QStringLiteral("C:\\Users\\O\u2019Brien")),
             QStringLiteral("'C:\\Users\\O\u2019\u2019Brien'"));
}

// Sends each text through a real shell and expects it back unchanged, so the quoting is judged by
// how sh reads it and not only by how it looks.
void UpdateTexts::shellLiteralsSurviveTheShell()
{
    const QStringList hostile = {QString(),
                                 QStringLiteral("plain"),
                                 QStringLiteral("it's"),
                                 QStringLiteral("''"),
                                 QStringLiteral("a b\tc"),
                                 QStringLiteral("$(touch pwned)"),
                                 QStringLiteral("`id`"),
                                 QStringLiteral("x'; touch pwned; echo '"),
                                 QStringLiteral("\\n $HOME \"q\""),
                                 QStringLiteral("line\nbreak"),
                                 QStringLiteral("caf\u00e9 %1")};
    QTemporaryDir dir;
    for (const QString& text : hostile) {
        // The cd makes a stray "touch pwned" land in the folder that is checked after the loop.
        // printf %s adds no line feed, so the output must equal the text exactly. Both values go
        // into one arg() call, which does not look for markers in what it inserts; the "%1" at the
        // end of the last text therefore survives.
        QCOMPARE(runSh(QStringLiteral("cd %1 && printf %s %2").arg(shellLiteral(dir.path()), shellLiteral(text))),
                 text);
    }
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("pwned"))));
    // The form sh needs: close the quote, write an escaped apostrophe, open the quote again.
    // Inside single quotes sh has no escape at all.
    QCOMPARE(shellLiteral(QStringLiteral("it's")), QStringLiteral("'it'\\''s'"));
    QCOMPARE(powerShellLiteral(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
}

// A full successful install in folders whose names contain blanks, an apostrophe and both forms of
// command substitution, with a tag of the same kind. A single use of one of them without quotes
// would either miss its file or leave a file named pwned or pwned2.
void UpdateTexts::shScriptReplacesTheReleaseAndRunsNothingElse()
{
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/it's a $(touch pwned) `touch pwned2` folder");
    UpdateScriptInputs in;
    in.logPath = base + QStringLiteral("/data/Logs/update.log");
    in.updateFolder = base + QStringLiteral("/data/update");
    in.newRoot = in.updateFolder + QStringLiteral("/unpacked/Korvane-linux-x86_64");
    in.releaseFolder = base + QStringLiteral("/release $(touch pwned)");
    in.launcherPath = in.releaseFolder + QStringLiteral("/launcher");
    in.tag = QStringLiteral("v2 it's $(touch pwned)");
    QVERIFY(writeFile(in.newRoot + QStringLiteral("/launcher"), standInLauncher(QStringLiteral("new")), true));
    QVERIFY(writeFile(in.newRoot + QStringLiteral("/game/korvane"), "new game\n"));
    QVERIFY(writeFile(in.newRoot + QStringLiteral("/.hidden"), "kept\n"));
    QVERIFY(writeFile(in.launcherPath, standInLauncher(QStringLiteral("old")), true));
    QVERIFY(writeFile(in.releaseFolder + QStringLiteral("/game/korvane"), "old game\n"));
    QVERIFY(writeFile(in.releaseFolder + QStringLiteral("/game/saves.dat"), "player data\n"));
    QVERIFY(QDir().mkpath(base + QStringLiteral("/data/Logs")));  // the launcher has logged there before

    QProcess gone;  // an ended process: the script must not wait for it
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForFinished(5000));
    // QProcess reports 0 as the id of a process that has ended, so the fixed number takes over in
    // that case; 0 itself must not reach the script as the launcher's id.
    in.launcherPid = gone.processId() > 0 ? gone.processId() : 999999;
    const QString script = base + QStringLiteral("/data/update.sh");
    QVERIFY(writeFile(script, buildUpdateSh(in)));

    QProcess sh;
    // A command run by accident would create its file in the working directory. This one lies
    // below the temporary folder, where the search at the end finds it.
    sh.setWorkingDirectory(base + QStringLiteral("/data"));
    sh.start(QStringLiteral("/bin/sh"), {script});
    QVERIFY(sh.waitForFinished(20000));
    QCOMPARE(sh.exitCode(), 0);

    // The script may exit before the launcher it starts has written anything, so the file is
    // waited for. The "new" in its name shows which of the two launchers ran.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(in.releaseFolder + QStringLiteral("/new-ran")), 10000);
    QCOMPARE(readFile(in.launcherPath), standInLauncher(QStringLiteral("new")));
    QCOMPARE(readFile(in.releaseFolder + QStringLiteral("/new-ran")), QByteArray("\n"));  // with its update check
    QCOMPARE(readFile(in.releaseFolder + QStringLiteral("/game/korvane")), QByteArray("new game\n"));
    // A copy by the shell pattern * would leave out names that begin with a dot.
    QCOMPARE(readFile(in.releaseFolder + QStringLiteral("/.hidden")), QByteArray("kept\n"));
    // Has no counterpart in the new release, so it survives only if files are replaced one by one
    // and the game folder is not swapped as a whole.
    QCOMPARE(readFile(in.releaseFolder + QStringLiteral("/game/saves.dat")), QByteArray("player data\n"));
    QVERIFY(QFileInfo(in.launcherPath).isExecutable());
    // The unpacked release goes with it. The script lies beside this folder and not in it, so it
    // does not delete itself while sh is still reading it.
    QVERIFY(!QFileInfo::exists(in.updateFolder));

    const QStringList lines = QString::fromUtf8(readFile(in.logPath)).split('\n', Qt::SkipEmptyParts);
    // Exactly two lines: a retry, a skipped entry or an error message would add another.
    QCOMPARE(lines.size(), 2);
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d "));
    QVERIFY(stamp.match(lines[0]).hasMatch());
    QCOMPARE(lines[0].mid(20), QStringLiteral("waiting for the launcher (%1) to close").arg(in.launcherPid));
    // The tag is logged as it was given, with $( ) intact, which shows that the shell did not
    // evaluate it.
    QCOMPARE(lines[1].mid(20), QStringLiteral("installed v2 it's $(touch pwned)"));

    QProcess find;
    // Covers pwned and pwned2 anywhere below the temporary folder. The test's own folders contain
    // "pwned" too but do not begin with it, so they are not reported.
    find.start(QStringLiteral("find"), {dir.path(), QStringLiteral("-name"), QStringLiteral("pwned*")});
    QVERIFY(find.waitForFinished(5000));
    QCOMPARE(find.readAllStandardOutput(), QByteArray());
}

// Stand-in cp and sleep on PATH make the two minutes of waiting and the thirty copy tries
// run at once; they record how they were called.
void UpdateTexts::shScriptWaitsAtMost120sAndTries30Copies()
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString calls = dir.filePath(QStringLiteral("calls"));
    // Each call fails with status 1, which the script puts into its log as "(cp 1)". The path in
    // CALLS comes from the environment set below.
    QVERIFY(writeFile(bin + QStringLiteral("/cp"), "#!/bin/sh\necho cp >> \"$CALLS\"\nexit 1\n", true));
    // Returns at once and successfully, but records the length asked for, so the waiting time can
    // be added up without being spent.
    QVERIFY(writeFile(bin + QStringLiteral("/sleep"), "#!/bin/sh\necho \"sleep $1\" >> \"$CALLS\"\n", true));

    UpdateScriptInputs in;
    in.logPath = dir.filePath(QStringLiteral("update.log"));
    in.updateFolder = dir.filePath(QStringLiteral("update"));
    in.newRoot = in.updateFolder + QStringLiteral("/unpacked/Korvane-linux-x86_64");
    in.releaseFolder = dir.filePath(QStringLiteral("release"));
    in.launcherPath = in.releaseFolder + QStringLiteral("/launcher");
    in.tag = QStringLiteral("v2");
    QVERIFY(writeFile(in.newRoot + QStringLiteral("/launcher"), standInLauncher(QStringLiteral("new")), true));
    QVERIFY(writeFile(in.newRoot + QStringLiteral("/game/korvane"), "new game\n"));
    QVERIFY(writeFile(in.launcherPath, standInLauncher(QStringLiteral("old")), true));
    vrek::test::StandInProcess launcher;  // never ends: the script must stop waiting
    QVERIFY(launcher.start());
    in.launcherPid = launcher.pid();
    const QString script = dir.filePath(QStringLiteral("update.sh"));
    QVERIFY(writeFile(script, buildUpdateSh(in)));

    QProcess sh;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
    environment.insert(QStringLiteral("CALLS"), calls);
    sh.setProcessEnvironment(environment);
    sh.start(QStringLiteral("/bin/sh"), {script});
    // Well above the usual limit: although no time is slept, the script starts hundreds of short
    // processes one after another.
    QVERIFY(sh.waitForFinished(60000));
    // A failed copy is still a normal end of the script, since the old launcher is started again.
    QCOMPARE(sh.exitCode(), 0);

    const QStringList called = QString::fromUtf8(readFile(calls)).split('\n', Qt::SkipEmptyParts);
    QStringList expected;
    for (int i = 0; i < 600; ++i)  // 600 x 0.2 s = 120 s
        expected << QStringLiteral("sleep 0.2");
    // A pause follows each failed copy, the thirtieth included, so 60 entries come after the 600
    // of the first wait, 660 in all.
    for (int i = 0; i < 30; ++i)
        expected << QStringLiteral("cp") << QStringLiteral("sleep 1");
    QCOMPARE(called, expected);

    QStringList lines = QString::fromUtf8(readFile(in.logPath)).split('\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.mid(20);  // after "yyyy-MM-ddTHH:mm:ss "
    // The attempts are numbered from 0, so the log runs from "copy attempt 0" to "copy attempt 29"
    // and then gives the reason for stopping.
    QStringList expectedLines{QStringLiteral("waiting for the launcher (%1) to close").arg(in.launcherPid)};
    for (int i = 0; i < 30; ++i)
        expectedLines << QStringLiteral("copy attempt %1 failed (cp 1)").arg(i);
    expectedLines << QStringLiteral("the copy did not go through; the launcher keeps its version");
    QCOMPARE(lines, expectedLines);
    // Removed after a failed update as well, so the next one starts from an empty place.
    QVERIFY(!QFileInfo::exists(in.updateFolder));
    // Restarted all the same, with the version it has.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(in.releaseFolder + QStringLiteral("/old-ran")), 10000);
}

// A folder where the new release has a file: the files before it were already replaced.
void UpdateTexts::shScriptPutsEverythingBackWhenOneFileCannotBeReplaced()
{
    TwoReleases world;
    QVERIFY(world.setUp());
    // Writing this file makes titles/korvane.json a folder. titles sorts after game and launcher,
    // so at this point the script has replaced real files and has something to put back.
    QVERIFY(writeFile(world.in.releaseFolder + "/titles/korvane.json/inside", "in the way\n"));
    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"), {world.script});
    QVERIFY(sh.waitForFinished(20000));
    // Waited for before the folder is inspected: this file is the last trace of the run, as the
    // launcher starts only after the files have been put back.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(world.in.releaseFolder + "/old-ran"), 10000);
    world.verifyOld();
    // Started without its update check, which would fetch the same release and fail again.
    QCOMPARE(readFile(world.in.releaseFolder + "/old-ran"), QByteArray("--no-update\n"));
    // What stood in the way belongs to the release folder as it was, so the restore must not clear
    // it.
    QCOMPARE(readFile(world.in.releaseFolder + "/titles/korvane.json/inside"), QByteArray("in the way\n"));
    // The exact list also shows that no success is logged and that the script stops at the first
    // file it cannot replace. The "./" is how the script names files relative to the release.
    QCOMPARE(world.logLines(),
             QStringList({"waiting for the launcher (999999) to close", "cannot replace ./titles/korvane.json",
                          "restored the files already replaced; the launcher keeps its version"}));
    QVERIFY(!QFileInfo::exists(world.in.updateFolder));
}

// A stand-in mv kills the whole script (its own process group) as it is about to replace
// the launcher; the next start then puts back what had been replaced already.
void UpdateTexts::nextStartFinishesAnInstallCutShort()
{
    TwoReleases world;
    QVERIFY(world.setUp());
    const QString bin = world.dir.filePath("bin");
    QVERIFY(writeFile(bin + "/mv",
                      "#!/bin/sh\nn=$(cat \"$COUNT\" 2>/dev/null || echo 0); n=$((n+1)); echo $n > \"$COUNT\"\n"
                      "case \"$*\" in *\"/stage/./launcher \"*) kill -KILL 0;; esac\nexec /bin/mv \"$@\"\n",
                      true));
    QProcess sh;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", bin + ":/usr/bin:/bin");
    environment.insert("COUNT", world.dir.filePath("count"));
    sh.setProcessEnvironment(environment);
    // setsid gives the script a process group of its own. Without it the kill above would also hit
    // the test program.
    sh.start(QStringLiteral("setsid"), {QStringLiteral("/bin/sh"), world.script});
    // True for a killed process too. Its exit code is left unchecked, because being killed is the
    // point.
    QVERIFY(sh.waitForFinished(20000));
    // game/korvane sorts before launcher, so it is already the new one. This makes sure that the
    // kill came in the middle of the replacing and not before it, where a restore would have
    // nothing to prove.
    QCOMPARE(readFile(world.in.releaseFolder + "/game/korvane"), QByteArray("new game\n"));  // cut short
    QVERIFY(QFileInfo::exists(world.in.releaseFolder + "/.update-work/journal"));
    // The journal must be the only sign of the install; a success line here would mean that the
    // script got past the kill.
    QVERIFY(!world.logLines().join('|').contains("installed"));

    const QString nextLog = world.dir.filePath("data/Logs/update-next.log");
    // Called as the next start would do it, with only the launcher's path and a log. What to undo
    // comes from the work folder beside the launcher.
    QVERIFY(finishInterruptedUpdate(world.in.launcherPath, nextLog));
    world.verifyOld();
    QVERIFY(readFile(nextLog).contains("an update was cut short: restored the old files in " +
                                       world.in.releaseFolder.toUtf8()));
    QVERIFY(finishInterruptedUpdate(world.in.launcherPath, nextLog));  // nothing left to do
}

void UpdateTexts::restoreSkipsJournalEntriesOutsideTheRelease_data()
{
    // A saved file below old/ (empty: none) and a line of the added list; "link" is a link
    // in the release folder to the folder beside it that holds the victim.
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("added");
    // From release, ".." leads to the temporary folder and from there to outside/victim, the file
    // that must stay.
    QTest::newRow("added ..") << QString() << QStringLiteral("../outside/victim");
    // "sub/.." cancels out and the second ".." leaves the release. Looking only at how the entry
    // begins would let it pass.
    QTest::newRow("added .. after a folder") << QString() << QStringLiteral("sub/../../outside/victim");
    // This text has no ".." and looks as if it stays inside. Only following the link shows that
    // deleting it would delete the victim.
    QTest::newRow("added through a link") << QString() << QStringLiteral("link/victim");
    // The other direction: putting old/link/victim back would write through the link and replace
    // the victim with the planted text.
    QTest::newRow("saved through a link") << QStringLiteral("link/victim") << QString();
}

void UpdateTexts::restoreSkipsJournalEntriesOutsideTheRelease()
{
    QFETCH(QString, saved);
    QFETCH(QString, added);
    QTemporaryDir dir;
    const QString release = dir.filePath(QStringLiteral("release"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    const QString work = release + QStringLiteral("/.update-work");
    const QString log = dir.filePath(QStringLiteral("update.log"));
    QVERIFY(writeFile(outside + "/victim", "keep\n"));
    QVERIFY(writeFile(release + "/new-file", "added by the update\n"));
    QVERIFY(QFile::link(outside, release + "/link"));
    // Process 1 runs as long as the system does but is not an update script. The restore goes
    // ahead only if it asks more than whether the journal's process is alive.
    QVERIFY(writeFile(work + "/journal", "1\n"));
    // The bad entry comes first, so new-file disappears only if the restore skips that line and
    // carries on. In the row with a saved file the first line is empty, and it must not be taken
    // for the release folder itself.
    QVERIFY(writeFile(work + "/added", (added + "\nnew-file\n").toUtf8()));
    if (!saved.isEmpty())
        QVERIFY(writeFile(work + "/old/" + saved, "planted\n"));

    // A skipped entry is logged but does not count as failure: the call still returns true, and
    // the work folder is removed below.
    QVERIFY(finishInterruptedUpdate(release + "/launcher", log));
    QCOMPARE(readFile(outside + "/victim"), QByteArray("keep\n"));
    QVERIFY(!QFileInfo::exists(release + "/new-file"));  // the rest of the restore went on
    QVERIFY(!QFileInfo::exists(work));
    QVERIFY(readFile(log).contains("skipped a journal entry outside " + release.toUtf8()));
}

// Two states of the journal, without and with the file "committed". Both rows expect the same
// outcome, so the link has to be noticed whichever state the folder behind it shows.
void UpdateTexts::restoreLeavesALinkedWorkFolderAlone_data()
{
    QTest::addColumn<bool>("committed");
    QTest::newRow("cut short") << false;
    QTest::newRow("committed") << true;
}

// No script makes its work folder a link: one that is, and looks like a journal, is someone
// else's folder, and neither it nor the release folder is touched.
void UpdateTexts::restoreLeavesALinkedWorkFolderAlone()
{
    QFETCH(bool, committed);
    QTemporaryDir dir;
    const QString release = dir.filePath(QStringLiteral("release"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    const QString log = dir.filePath(QStringLiteral("update.log"));
    QVERIFY(writeFile(release + "/new-file", "in the release\n"));
    QVERIFY(writeFile(elsewhere + "/journal", "1\n"));
    // Names a file that does exist in the release. If the restore believed this list it would
    // delete new-file, and the check below would fail.
    QVERIFY(writeFile(elsewhere + "/added", "new-file\n"));
    // A restore that followed the link would move this file into the release folder.
    QVERIFY(writeFile(elsewhere + "/old/kept", "the player's\n"));
    if (committed)
        QVERIFY(writeFile(elsewhere + "/committed", ""));
    const QString work = release + QLatin1Char('/') + updateWorkFolderName();
    QVERIFY(QFile::link(elsewhere, work));

    QVERIFY(finishInterruptedUpdate(release + "/launcher", log));
    QCOMPARE(readFile(elsewhere + "/old/kept"), QByteArray("the player's\n"));
    QCOMPARE(readFile(elsewhere + "/journal"), QByteArray("1\n"));
    QCOMPARE(readFile(release + "/new-file"), QByteArray("in the release\n"));
    // Neither followed nor removed: the link stays in place, and the log line names it.
    QVERIFY(QFileInfo(work).isSymLink());
    QVERIFY(readFile(log).contains("left " + work.toUtf8() + " alone: it is a link"));
}

void UpdateTexts::unsafeArchiveNames_data()
{
    QTest::addColumn<QString>("listing");  // one name a line
    QTest::addColumn<QString>("unsafe");   // empty: every name may be unpacked
    // In the third name "C:" stands in the middle and is accepted, since a drive letter counts
    // only at the start of a name. The rows with an unsafe name put it after these three, so the
    // check has to read on past names it accepts.
    const QString safe = QStringLiteral("Korvane/\nKorvane/bin/launcher\nKorvane/game/C:x\n");
    QTest::newRow("all safe") << safe << QString();
    QTest::newRow("absolute") << safe + "/etc/cron.d/x\n"
                              << "/etc/cron.d/x";
    QTest::newRow("backslash root") << safe + "\\Windows\\x.dll\n"
                                    << "\\Windows\\x.dll";
    QTest::newRow("drive letter") << safe + "C:\\Users\\x\n"
                                  << "C:\\Users\\x";
    // The line ends in CR LF, but the name reported has no CR. Other tools may list names with
    // Windows line ends.
    QTest::newRow("drive-relative") << safe + "d:x.exe\r\n"
                                    << "d:x.exe";
    // Written with backslashes only. A check that splits names at "/" would see one harmless part
    // here and miss the two "..".
    QTest::newRow("climbing with backslashes") << safe + "Korvane\\..\\..\\x\n"
                                               << "Korvane\\..\\..\\x";
}

// An unpacker on Windows reads "\x" as the drive's root and "C:x" as a place on drive C.
void UpdateTexts::unsafeArchiveNames()
{
    QFETCH(QString, listing);
    QFETCH(QString, unsafe);
    // The name comes back as it was listed, with its backslashes, so it can be shown to the player
    // or logged as it is.
    QCOMPARE(firstUnsafeEntry(listing), unsafe);
}

// q's text and p's text both stay inside (q/../../x reads as d/x), but q climbs to d, so p
// leads beside the tree, whether something stands there or not.
void UpdateTexts::aLinkOutThroughAnotherLinkIsRefused()
{
    // Run with and without a file at the target, because asking the system for the resolved path
    // gives no answer when the target is missing. The refusal must not depend on that.
    for (const bool standing : {false, true}) {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("root"));
        QVERIFY(QDir().mkpath(root + "/d/e"));
        QVERIFY(QFile::link("..", root + "/d/e/q"));
        // Followed step by step from d/e: q leads to d, the first ".." to root, the second to the
        // temporary folder, and x is then beside root. Read as plain text, "q/.." cancels out and
        // the result is d/x.
        QVERIFY(QFile::link("q/../../x", root + "/d/e/p"));
        if (standing)
            QVERIFY(writeFile(dir.filePath("x"), "outside\n"));
        QString detail;
        QVERIFY2(!checkUnpackedTree(root, &detail), standing ? "x standing" : "x missing");
        // Names p and not q, since q on its own leads only to d, inside the tree. The target is
        // given as it is stored in the link, not resolved.
        QCOMPARE(detail, "refused link out of the tree: " + root + "/d/e/p -> q/../../x");
    }
}

// The listing's order decides: a release can be chosen only if it stands before the running
// version. The columns are the listing, the running version and the expected tag, empty for no
// update.
void UpdateTexts::releaseChoice_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("chosen");

    const QByteArray three =
        listing({listedRelease("1.3", true), listedRelease("1.2", true), listedRelease("1.1", true)});
    QTest::newRow("newer release listed first") << three << "1.2"
                                                << "1.3";
    QTest::newRow("running the newest") << three << "1.3"
                                        << "";
    // 1.3 and the others are there, but without the running version in the list nothing tells
    // which of them are newer, so none is taken.
    QTest::newRow("running version not listed") << three << "1.0"
                                                << "";
    // Goes straight from 1.1 to 1.3, the first in the list, and not to 1.2, the next one up.
    QTest::newRow("older releases never chosen") << three << "1.1"
                                                 << "1.3";
    // 1.4 is a draft and 1.3 has no file for this system. The search then reaches the running 1.2
    // and ends with nothing.
    QTest::newRow("draft and release without asset")
        << listing({listedRelease("1.4", true, true), listedRelease("1.3", false), listedRelease("1.2", true)}) << "1.2"
        << "";
    QTest::newRow("newest of two with assets")
        << listing({listedRelease("1.4", true), listedRelease("1.3", true), listedRelease("1.2", true)}) << "1.2"
        << "1.4";
    QTest::newRow("draft skipped for the next")
        << listing({listedRelease("1.4", true, true), listedRelease("1.3", true), listedRelease("1.2", true)}) << "1.2"
        << "1.3";
    QTest::newRow("pre-release counts") << listing({listedRelease("2.0-rc1", true), listedRelease("1.2", true)})
                                        << "1.2"
                                        << "2.0-rc1";
    // As a decimal number 1.10 is less than 1.9, and as text it sorts first too. Only the place in
    // the list makes it the newer one.
    QTest::newRow("tags are not numbers") << listing({listedRelease("1.10", true), listedRelease("1.9", true)}) << "1.9"
                                          << "1.10";
    QTest::newRow("not an array") << QByteArray("{\"message\":\"Not Found\"}") << "1.2"
                                  << "";
    QTest::newRow("not json") << QByteArray("<html>") << "1.2"
                              << "";
    // A tag becomes part of file names, so one with "../" could lead out of the download folder.
    // The entry is passed over and the search goes on to 1.3.
    QTest::newRow("tag that makes a path")
        << listing({listedRelease("../../x", true), listedRelease("1.3", true), listedRelease("1.2", true)}) << "1.2"
        << "1.3";
    // Written to the log, this tag would add a line that looks like a genuine entry with its own
    // time stamp.
    QTest::newRow("tag with a line break") << listing({listedRelease("1.4\n2026-01-01T00:00:00 installed 9", true),
                                                       listedRelease("1.3", true), listedRelease("1.2", true)})
                                           << "1.2"
                                           << "1.3";
    // The listing has an entry with an empty tag on purpose. Comparing it with the empty running
    // version would match and make 1.3 look like an update.
    QTest::newRow("empty version") << listing({listedRelease("1.3", true), listedRelease("", true)}) << ""
                                   << "";
}

void UpdateTexts::releaseChoice()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, running);
    QFETCH(QString, chosen);
    const ReleaseChoice choice = chooseRelease(body, running, assetOf);
    QCOMPARE(choice.tag, chosen);
    // Without a choice only the empty tag is checked; the addresses and the size mean something
    // only when a release was chosen.
    if (choice.chosen()) {
        QCOMPARE(choice.assetUrl, "https://dl/" + assetOf(chosen));
        QCOMPARE(choice.checksumUrl, "https://dl/" + assetOf(chosen) + ".sha256");
        QCOMPARE(choice.assetSize, 1234);
    }
}

// Valid JSON with unexpected types. The number 13 as a tag, an object in place of the asset list
// and a bare string are each passed over. The 7 among the assets of 1.9 does not spoil the usable
// asset after it.
void UpdateTexts::releaseChoiceWithWrongTypes()
{
    const QByteArray body = R"([
        {"tag_name": 13, "assets": [{"name": "K-13.zip", "browser_download_url": "https://dl/a"}]},
        {"tag_name": "2.0", "draft": "yes", "assets": {"name": "K-2.0.zip"}},
        "a string",
        {"tag_name": "1.9", "assets": [7, {"name": "K-1.9.zip", "browser_download_url": "https://dl/b", "size": "9"}]},
        {"tag_name": "1.8"}
    ])";
    const ReleaseChoice choice = chooseRelease(body, QStringLiteral("1.8"), assetOf);
    QCOMPARE(choice.tag, QStringLiteral("1.9"));
    QCOMPARE(choice.assetUrl, QStringLiteral("https://dl/b"));
    QCOMPARE(choice.assetSize, 0);  // a size that is not a number counts as not given
    // Its release lists no checksum file. It is chosen all the same and the address stays empty,
    // so the caller has to decide what a missing checksum means.
    QCOMPARE(choice.checksumUrl, QString());

    // Sizes that are numbers but no 64-bit integer count as not given either.
    for (const char* size : {"1e300", "-1e300", "12.5", "9223372036854775808"}) {
        // The size is inserted as raw text so that the parser sees exactly this spelling.
        // 9223372036854775808 is one more than the largest signed 64-bit integer, and converting
        // such a number without a range check is undefined in C++.
        const QByteArray sized = QByteArray(R"([{"tag_name": "2", "assets": [{"name": "K-2.zip", )"
                                            R"("browser_download_url": "https://dl/c", "size": )") +
                                 size + "}]}, {\"tag_name\": \"1\"}]";
        const ReleaseChoice big = chooseRelease(sized, QStringLiteral("1"), assetOf);
        QCOMPARE(big.tag, QStringLiteral("2"));
        QVERIFY2(big.assetSize == 0, size);
    }
    // A whole number written with a fraction part or an exponent still bounds the download.
    for (const char* size : {"1000.0", "1e3"}) {
        const QByteArray sized = QByteArray(R"([{"tag_name": "2", "assets": [{"name": "K-2.zip", )"
                                            R"("browser_download_url": "https://dl/c", "size": )") +
                                 size + "}]}, {\"tag_name\": \"1\"}]";
        // Both spellings mean 1000. A reader that accepted only plain digits would give 0 here and
        // lose the limit.
        QVERIFY2(chooseRelease(sized, QStringLiteral("1"), assetOf).assetSize == 1000, size);
    }
}

// The digest is the first word of the file in small letters. A file name after it, a "*" before
// that name and either kind of line end are ignored. The length is not judged here: "abc" comes
// back as it is.
void UpdateTexts::digestFile_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("digest");
    QTest::newRow("capitals, two spaces and a name")
        << QByteArray("ABCDEF0123  Korvane-v2-linux-x86_64.zip\n") << "abcdef0123";
    QTest::newRow("digest alone") << QByteArray("abc\r\n") << "abc";
    QTest::newRow("leading white space") << QByteArray(" \n\tabc *file") << "abc";
    QTest::newRow("empty") << QByteArray() << "";
}

void UpdateTexts::digestFile()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, digest);
    QCOMPARE(digestFromChecksumFile(body), digest);
}

// A known total gives a bar from 0 to 1000 and a third label line with the amounts; otherwise both
// numbers are 0 and that line is left out. A Qt progress bar whose range is 0 to 0 shows that it
// is busy.
void UpdateTexts::progressView_data()
{
    QTest::addColumn<qlonglong>("done");
    QTest::addColumn<qlonglong>("total");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");
    const QString offer = QStringLiteral("A new version (v2) is out. Getting it\u2026\nDownloading the new version");
    QTest::newRow("half of 50 MB") << 26214400LL << 52428800LL << 1000 << 500 << offer + "\n25 of 50 MB";
    // 555745 x 1000 / 1048576 is 529.9997, and the value is 529: the share is cut off, not rounded
    // up.
    QTest::newRow("53 % of 1 MB") << 555745LL << 1048576LL << 1000 << 529 << offer + "\n0.5 of 1.0 MB";
    // One byte below 10 MB is 9.999999 MB. Rounding to one decimal would print 10.0, so the amount
    // is cut to 9.9.
    QTest::newRow("just under 10 MB") << 0LL << 10485759LL << 1000 << 0 << offer + "\n0.0 of 9.9 MB";
    // Each amount picks its own form: the 1.0 that is done keeps a decimal, and the total drops it
    // from 10 MB on.
    QTest::newRow("10 MB") << 1048576LL << 10485760LL << 1000 << 100 << offer + "\n1.0 of 10 MB";
    QTest::newRow("no total") << 4096LL << -1LL << 0 << 0 << offer;
    QTest::newRow("zero total") << 0LL << 0LL << 0 << 0 << offer;
    // A negative amount means unknown, even though the total of 100 is given.
    QTest::newRow("no done") << -1LL << 100LL << 0 << 0 << offer;
    // Neither count fits in a 32-bit int, so the arithmetic has to be done in 64 bits. Scaling to
    // 1000 keeps the result within the int that a progress bar takes. 3000000000 / 1048576 is
    // 2861.02, shown as 2861.
    QTest::newRow("beyond 2 GiB") << 3000000000LL << 6000000000LL << 1000 << 500 << offer + "\n2861 of 5722 MB";
}

void UpdateTexts::progressView()
{
    QFETCH(qlonglong, done);
    QFETCH(qlonglong, total);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(QString, label);
    const UpdateProgressView view =
        updateProgressView(done, total, QStringLiteral("Downloading the new version"), QStringLiteral("v2"));
    QCOMPARE(view.maximum, maximum);
    QCOMPARE(view.value, value);
    QCOMPARE(view.label, label);
}

// The release folder is the nearest one, from the launcher's own folder upwards, that holds
// game/korvane. The files are empty because only their presence counts.
void UpdateTexts::releaseFolder()
{
    QTemporaryDir dir;
    const QString r = dir.path();
    QVERIFY(writeFile(r + "/beside/launcher", "") && writeFile(r + "/beside/game/korvane", ""));
    QVERIFY(writeFile(r + "/below/bin/launcher", "") && writeFile(r + "/below/game/korvane", ""));
    // Three levels up from the launcher's own folder, the deepest case tried here.
    QVERIFY(writeFile(r + "/deep/a/b/c/launcher", "") && writeFile(r + "/deep/game/korvane", ""));
    QVERIFY(writeFile(r + "/other/launcher", "") && writeFile(r + "/other/game/something", ""));
    QVERIFY(writeFile(r + "/bare/launcher", ""));

    QCOMPARE(findReleaseFolder(r + "/beside/launcher", "korvane"), r + "/beside");
    QCOMPARE(findReleaseFolder(r + "/below/bin/launcher", "korvane"), r + "/below");
    QCOMPARE(findReleaseFolder(r + "/deep/a/b/c/launcher", "korvane"), r + "/deep");
    // A game folder alone is not enough; the named file has to be in it.
    QCOMPARE(findReleaseFolder(r + "/other/launcher", "korvane"), QString());
    QCOMPARE(findReleaseFolder(r + "/bare/launcher", "korvane"), QString());
    // With no name the path looked for would end at "game/", which exists here. The function must
    // give no folder instead of accepting that.
    QCOMPARE(findReleaseFolder(r + "/beside/launcher", QString()), QString());
}

void UpdateTexts::gate()
{
    QTemporaryDir dir;
    const QString release = dir.path();
    // An empty answer means that updating is allowed; otherwise the text says why not.
    QCOMPARE(updateGateRefusal(true, "v1", "o/r", release), QString());
    // Whether the folder takes new files is found out by writing one, and the probe must not stay
    // behind in the release.
    QVERIFY(!QFileInfo::exists(release + "/.update-probe"));

    // Each of these calls spoils one argument of the accepted call above, so the refusal can come
    // only from that one.
    QVERIFY(!updateGateRefusal(false, "v1", "o/r", release).isEmpty());
    QVERIFY(!updateGateRefusal(true, "", "o/r", release).isEmpty());
    QVERIFY(!updateGateRefusal(true, "v1", "", release).isEmpty());
    // An empty folder is what findReleaseFolder returns when it finds none, so its result can be
    // passed on without a check.
    QVERIFY(!updateGateRefusal(true, "v1", "o/r", QString()).isEmpty());
    // A folder that takes no new file (running as root, a missing one stands for read-only).
    QVERIFY(!updateGateRefusal(true, "v1", "o/r", release + "/missing").isEmpty());
}

// Needs no display, as only a core application is created. The moc file included below it holds
// the code for Q_OBJECT; the class is declared in a source file, so nothing else would bring that
// code in.
QTEST_GUILESS_MAIN(UpdateTexts)
#include "update_texts_test.moc"
