/*
 * Runs the built launcher as a child process and checks what a calling script can see: exit code,
 * stdout, stderr, the JSON report and the files left on disk. One served release supplies discs
 * and indexes to the whole class, while a fresh temporary directory per test holds the game
 * folder, the report and the launcher's own data. Most tests take the same argument list, change
 * entries of it by position, run it, then compare text exactly. Across the tests, exit code 0 is
 * success, 2 is a command line turned down, and 1 is a preparation that was refused or failed.
 */
#include "tests/support/files.h"
#include "tests/support/launcher_run.h"
#include "tests/support/served_release.h"

#include "prepare/folder_lock.h"
#include "prepare/prepare_pipeline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using vrek::test::LauncherRun;
using vrek::test::readFile;
using vrek::test::runLauncher;
using vrek::test::writeFile;

namespace {

// VREK_BINARY_DIR must be defined as a quoted string literal, because it is joined to the path at
// compile time.
const QString kLauncher = QStringLiteral(VREK_BINARY_DIR "/bin/launcher");

// Text that does not parse gives a warning and an empty object, not a test failure. The caller's
// comparison has to catch it, so compare with something a missing key cannot yield, or pass a
// default that differs from the expected value.
QJsonObject jsonObjectIn(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // The text goes into the warning because the comparison that fails afterwards shows only an
    // empty value. Valid JSON whose root is an array also ends as an empty object, but without
    // this warning.
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON (%s): %s", qPrintable(error.errorString()), text.constData());
    return document.object();
}

// Reads the settings as plain lines, independent of the launcher's own reader. The first line with
// the key wins, and a missing key gives a null string, which compares equal to an empty one.
QString settingIn(const QString& iniPath, const QString& key)
{
    for (const QByteArray& line : readFile(iniPath).split('\n')) {
        // "video.vsync = off" splits into "video.vsync " and " off", and trimming removes the
        // spaces around the sign. A value that itself holds "=" makes three parts, so that line is
        // passed over and its key counts as missing.
        const QList<QByteArray> parts = line.split('=');
        if (parts.size() == 2 && parts.at(0).trimmed() == key.toUtf8())
            return QString::fromUtf8(parts.at(1).trimmed());
    }
    return {};
}

}  // namespace

// "--prepare" as scripts use it: the real launcher, curl, tar and the sample compiler
// against the sample release served on 127.0.0.1.
class HeadlessPrepareTest : public QObject {
    Q_OBJECT

private:
    // Shared by all tests and started once in initTestCase(), so a variant that one test adds to
    // it stays for the tests that follow.
    vrek::test::ServedRelease m_release;
    // Exists only between init() and cleanup(), which Qt Test runs around each test function and
    // each data row. No test can rely on files left by another.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Joins names without creating anything, and dereferences m_dir, so it cannot be called from
    // initTestCase() or from a _data function.
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // "--prepare" goes first, then the caller's arguments. Without an environment the launcher
    // gets one rooted in this test's directory; a given environment replaces that completely, so
    // build it from launcherEnvironment() too. The program differs from kLauncher only where a
    // test sets up its own copy.
    LauncherRun prepare(const QStringList& extra, const QString& program = kLauncher,
                        const QProcessEnvironment* environment = nullptr)
    {
        const QProcessEnvironment env = environment ? *environment : vrek::test::launcherEnvironment(m_dir->path());
        return runLauncher(program, QStringList{QStringLiteral("--prepare")} + extra, env);
    }

    // The order is part of the contract, since tests edit the list by index: 1 is the disc, 3 the
    // folder, 5 the index URL and 7 the report. Append new options at the end, or the tests that
    // write to [1] and [5] or remove from 4 will change the wrong entry.
    QStringList sampleArguments(const QString& folder, const QString& report) const
    {
        return {QStringLiteral("--iso"),   m_release.disc(),     QStringLiteral("--folder"), folder,
                QStringLiteral("--index"), m_release.indexUrl(), QStringLiteral("--json"),   report};
    }

private Q_SLOTS:
    // A failure here makes Qt Test skip every test function, so a launcher that was not built or a
    // server that did not start is reported once.
    void initTestCase()
    {
        QVERIFY(QFileInfo(kLauncher).isExecutable());
        QString error;
        QVERIFY2(m_release.start(&error), qPrintable(error));
    }

    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { m_dir.reset(); }

    // The sample engine reads ".iso" only: a CHD is prepared from the plain copy made of it,
    // named in the report, with the boot file's digest the window's library would record.
    void aChdIsPreparedFromItsPlainCopy()
    {
        const QString folder = path(QStringLiteral("Games/Korvane"));
        const QString report = path(QStringLiteral("report.json"));
        QStringList arguments = sampleArguments(folder, report);
        // Index 1 is the value after "--iso".
        arguments[1] = m_release.disc(QStringLiteral("korvane-sample.chd"));
        // Separates a sample that was not generated from a launcher that cannot read it.
        QVERIFY(QFileInfo::exists(arguments[1]));
        const LauncherRun run = prepare(arguments);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // A SHA-256 digest is 64 hex digits; left(64) drops anything that follows them in the
        // file, such as a line end. The copy is named by the digest of the boot file, not of the
        // CHD.
        const QByteArray sha = readFile(m_release.disc(QStringLiteral("BOOT.ELF.sha256"))).left(64);
        const QString copy = folder + QStringLiteral("/cache/disc/") + QString::fromLatin1(sha) + QStringLiteral(".iso");
        QCOMPARE(jsonObjectIn(readFile(report)).value("disc_image").toString(), copy);
        // The copy has to equal the original plain image byte for byte, so a conversion that
        // merely produces some file of the right name does not pass.
        QCOMPARE(readFile(copy), readFile(m_release.disc()));
    }

    // A whole preparation, then the same again, which the cache answers.
    void preparesThenHitsTheCache()
    {
        const QString folder = path(QStringLiteral("Games/Korvane"));
        const QString cards = path(QStringLiteral("Cards"));
        const QString report = path(QStringLiteral("report.json"));
        QStringList arguments = sampleArguments(folder, report);
        // Each of these options leaves a trace that is checked below: the sub-folder in the
        // settings file, the job count and the disabled object cache in the log.
        arguments << QStringLiteral("--subfolder") << QStringLiteral("memcards=") + cards << QStringLiteral("--jobs")
                  << QStringLiteral("2") << QStringLiteral("--no-object-cache");
        // Written before the first run, so that the rewrite by the pipeline has a setting of the
        // player's to preserve.
        QVERIFY(writeFile(folder + QStringLiteral("/korvane.ini"), "video.vsync = off\n"));
        const LauncherRun first = prepare(arguments);
        QVERIFY2(first.exitCode == 0, first.err.constData());

        const QString binary = folder + QStringLiteral("/korvane");
        // Stdout holds the path of the game and a line end, nothing else, so a script can capture
        // it directly. Progress goes to stderr.
        QCOMPARE(first.out, binary.toUtf8() + "\n");
        // The percentage is padded to three columns, and the two spaces before the line end belong
        // to the expected text.
        QVERIFY(first.err.startsWith("[  0%] Getting the files your game needs  \n"));
        QVERIFY(first.err.endsWith("[100%] Your game is ready  \n"));
        QVERIFY(QFileInfo(binary).isExecutable());

        const QJsonObject result = jsonObjectIn(readFile(report));
        // QJsonObject::keys() returns the names sorted, so this list has to be in alphabetical
        // order as well. The comparison is exact: a key added to the report must be added here in
        // its sorted place.
        const QStringList keys{"binary_path",   "build_id",     "bundle_dir",      "bytes_downloaded",
                               "bytes_total",   "cache_hit",    "compiler_dir",    "compiler_driver",
                               "disc_image",    "driver",       "elf_sha256",      "failed_phase",
                               "failure",
                               "ini_path",      "log_path",     "manifest_ok",     "ok",
                               "phase_seconds", "platform",     "release_tag",     "sysroot",
                               "total_seconds", "units_reused", "vu1_aot_abi_key", "work_dir"};
        QCOMPARE(result.keys(), keys);
        QCOMPARE(result.value("ok").toBool(), true);
        QCOMPARE(result.value("cache_hit").toBool(), false);
        QCOMPARE(result.value("manifest_ok").toBool(), true);
        // On success this field reads "done" instead of being empty, so a script should decide by
        // "ok" and not by whether a phase is named.
        QCOMPARE(result.value("failed_phase").toString(), QStringLiteral("done"));
        QCOMPARE(result.value("failure").toString(), QString());
        QCOMPARE(result.value("driver").toString(), QStringLiteral("launcher"));
        QCOMPARE(result.value("binary_path").toString(), binary);
        QCOMPARE(result.value("platform").toString(), QStringLiteral("linux-x86_64"));
        QCOMPARE(result.value("log_path").toString(), folder + QStringLiteral("/cache/logs/prepare.log"));
        QVERIFY(result.value("bytes_total").toDouble() > 0);
        QVERIFY(result.value("total_seconds").toDouble() > 0);
        QVERIFY(result.value("phase_seconds").toObject().contains(QStringLiteral("compile")));
        // The full report is indented over several lines, unlike the one-line form written for the
        // early refusals in the tests below.
        QVERIFY(readFile(report).startsWith("{\n    \"binary_path\""));
        // The default of -1 keeps a missing or non-numeric value from passing as 0.
        QCOMPARE(result.value("units_reused").toInt(-1), 0);
        const QByteArray log = readFile(folder + QStringLiteral("/cache/logs/prepare.log"));
        QVERIFY(log.contains("] compiler launcher: none (object cache turned off)\n"));
        QVERIFY(log.contains("] == prepare: index=" + m_release.indexUrl().toUtf8() + " "));
        QVERIFY(log.contains(" with 2 jobs\n"));

        // The pipeline rewrites the settings file; the player's sub-folder choice and
        // settings survive.
        QCOMPARE(settingIn(folder + QStringLiteral("/korvane.ini"), QStringLiteral("paths.mc_dir")), cards);
        // The value seeded before the run. The header checked next shows that the file really was
        // rewritten, without which this comparison would prove nothing.
        QCOMPARE(settingIn(folder + QStringLiteral("/korvane.ini"), QStringLiteral("video.vsync")),
                 QStringLiteral("off"));
        QVERIFY(readFile(folder + QStringLiteral("/korvane.ini")).startsWith("# korvane.ini -- written by"));
        // Two records are left: this one in the game folder, with the binary, disc and target, and
        // another under cache/ of which only the existence is checked.
        const QJsonObject record = jsonObjectIn(readFile(folder + QStringLiteral("/prepared.json")));
        QCOMPARE(record.value("binary").toString(), binary);
        QCOMPARE(record.value("disc").toString(), m_release.disc());
        QCOMPARE(record.value("target").toString(), QStringLiteral("linux-x86_64"));
        QCOMPARE(record.value("launcher_version").toString(), QStringLiteral("win-test-7"));
        // The record's disc_sha256 and the report's elf_sha256 must be the same value; the two
        // names do not stand for two digests.
        QCOMPARE(record.value("disc_sha256").toString(), result.value("elf_sha256").toString());
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/cache/prepared.json")));

        // The headless run also stores its folder and disc in the launcher's own data, where a
        // later window finds the game listed as supported.
        const QJsonObject data = jsonObjectIn(readFile(path(QStringLiteral("AppData/Korvane/launcher.json"))));
        QCOMPARE(data.value("game_folder").toString(), folder);
        QCOMPARE(data.value("current_disc").toString(), m_release.disc());
        const QJsonArray games = data.value("games").toArray();
        QCOMPARE(games.size(), 1);
        QCOMPARE(games.first().toObject().value("status").toString(), QStringLiteral("supported"));

        // The second run leaves out --subfolder and the other extra options. The memory card path
        // checked at the end can therefore only come from what the first run stored.
        const LauncherRun second = prepare(sampleArguments(folder, report));
        QVERIFY2(second.exitCode == 0, second.err.constData());
        QCOMPARE(second.out, binary.toUtf8() + "\n");
        // The same report path is used again, so the second run must replace the first report; a
        // leftover one would still say cache_hit false.
        const QJsonObject again = jsonObjectIn(readFile(report));
        QCOMPARE(again.value("ok").toBool(), true);
        QCOMPARE(again.value("cache_hit").toBool(), true);
        QCOMPARE(again.value("failed_phase").toString(), QStringLiteral("done"));
        QCOMPARE(again.value("failure").toString(), QString());
        QCOMPARE(settingIn(folder + QStringLiteral("/korvane.ini"), QStringLiteral("paths.mc_dir")), cards);
    }

    // Qt Test calls this before init() has made the directory for a row, so paths cannot be built
    // here. The rows carry marks that refusals() resolves: a leading "@" is the temporary
    // directory, a leading "#" a disc of the release, and "!" alone the index URL.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("errorLine");
        QTest::addColumn<bool>("reportWritten");

        const QString folder = QStringLiteral("@/Games/Korvane");
        const QStringList sample{QStringLiteral("--iso"),    QStringLiteral("#korvane-sample.iso"),
                                 QStringLiteral("--folder"), folder,
                                 QStringLiteral("--index"),  QStringLiteral("!"),
                                 QStringLiteral("--json"),   QStringLiteral("@/r.json")};
        // Every row asks for a report and expects none: a command line that is turned down ends
        // the run before the report is written.
        QTest::newRow("only --iso") << QStringList{QStringLiteral("--iso"), QStringLiteral("#korvane-sample.iso"),
                                                   QStringLiteral("--json"), QStringLiteral("@/r.json")}
                                    << 2 << "launcher --prepare: --iso and --folder are required\n"
                                    << false;
        QTest::newRow("subfolder without =")
            << sample + QStringList{QStringLiteral("--subfolder"), QStringLiteral("memcards")} << 2
            << "launcher --prepare: --subfolder wants id=DIR, got memcards\n"
            << false;
        // Here the separator is present but the id before it is empty, which gets the same message
        // as having no separator.
        QTest::newRow("subfolder starting with =")
            << sample + QStringList{QStringLiteral("--subfolder"), QStringLiteral("=x")} << 2
            << "launcher --prepare: --subfolder wants id=DIR, got =x\n"
            << false;
        // The form id=DIR is right this time, so it is the id that is refused.
        QTest::newRow("fixed subfolder") << sample + QStringList{QStringLiteral("--subfolder"),
                                                                 QStringLiteral("cache=/tmp/c")}
                                         << 2 << "launcher --prepare: no changeable sub-folder named cache\n"
                                         << false;
    }

    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, errorLine);
        QFETCH(bool, reportWritten);
        // Changes the fetched copy in place. "@/r.json" becomes the temporary directory plus
        // "/r.json", and "#korvane-sample.iso" becomes the path of that disc. "!" has to match the
        // whole argument, so text that merely begins with it is left alone.
        for (QString& argument : arguments) {
            if (argument.startsWith(QLatin1Char('@')))
                argument = m_dir->path() + argument.mid(1);
            else if (argument.startsWith(QLatin1Char('#')))
                argument = m_release.disc(argument.mid(1));
            else if (argument == QLatin1String("!"))
                argument = m_release.indexUrl();
        }
        const LauncherRun run = prepare(arguments);
        QCOMPARE(run.exitCode, exitCode);
        // Compares all of stderr, so a progress line or a second message would fail the row as
        // well.
        QCOMPARE(QString::fromUtf8(run.err), errorLine);
        QCOMPARE(run.out, QByteArray());
        // The name has to stay the same as in the "@/r.json" of the rows, or this check would look
        // at a file no run could write.
        QCOMPARE(QFileInfo::exists(path(QStringLiteral("r.json"))), reportWritten);
    }

    // --release reaches the index like the window's: a tag it does not list is the failure.
    void asksTheIndexForTheGivenRelease()
    {
        const QString report = path(QStringLiteral("r.json"));
        QStringList arguments = sampleArguments(path(QStringLiteral("G")), report);
        arguments << QStringLiteral("--release") << QStringLiteral("v-unlisted");
        const LauncherRun run = prepare(arguments);
        QCOMPARE(run.exitCode, 1);
        const QJsonObject result = jsonObjectIn(readFile(report));
        // The run got as far as the index, so the report names that phase, unlike the refusals
        // that come before any phase.
        QCOMPARE(result.value("failed_phase").toString(), QStringLiteral("index"));
        QCOMPARE(result.value("failure").toString(), QStringLiteral("release v-unlisted not in the index"));
    }

    // The reason names the file in quotation marks: the report line stays valid JSON.
    void discOfAnotherGame()
    {
        const QString report = path(QStringLiteral("r.json"));
        QStringList arguments = sampleArguments(path(QStringLiteral("G")), report);
        arguments[1] = m_release.disc(QStringLiteral("another-game.iso"));
        const LauncherRun run = prepare(arguments);
        QCOMPARE(run.exitCode, 1);
        // Makes sure the message really holds a quotation mark; without one the escaping would not
        // be put to the test.
        QVERIFY(run.err.contains('"'));
        const QByteArray line = readFile(report);
        // The raw bytes are checked here because parsing would hide the layout. This failure is
        // written as one line with three keys.
        QVERIFY(line.startsWith("{ \"ok\": false, \"failed_phase\": \"disc\", \"failure\": \""));
        QVERIFY(line.endsWith("\" }\n"));
        const QJsonObject object = jsonObjectIn(line);
        // Parsing undoes the escaping, so the result must be the stderr text again, less its line
        // end.
        QCOMPARE(object.value("failure").toString() + QLatin1Char('\n'), QString::fromUtf8(run.err));
        QCOMPARE(object.size(), 3);
    }

    // The model refuses to start: this description knows no index and none was given.
    void modelRefusalWithoutAnIndex()
    {
        QJsonObject title = jsonObjectIn(readFile(QStringLiteral(VREK_SOURCE_DIR "/titles/korvane-sample.json")));
        // value() returns a copy, so removing the key changes nothing in the title until the
        // object is inserted again below.
        QJsonObject release = title.value("release").toObject();
        release.remove(QStringLiteral("index_url"));
        title.insert(QStringLiteral("release"), release);
        const QString manifest = path(QStringLiteral("titles/korvane-sample.json"));
        QVERIFY(writeFile(manifest, QJsonDocument(title).toJson()));
        QProcessEnvironment environment = vrek::test::launcherEnvironment(m_dir->path());
        environment.insert(QStringLiteral("VREK_LAUNCHER_MANIFEST"), manifest);

        const QString report = path(QStringLiteral("r.json"));
        QStringList arguments = sampleArguments(path(QStringLiteral("G")), report);
        // Drops "--index" together with its URL. Removing only one of them would leave a stray
        // argument and test the command line instead.
        arguments.remove(4, 2);  // no --index
        const LauncherRun run = prepare(arguments, kLauncher, &environment);
        QCOMPARE(run.exitCode, 1);
        const QString message = QStringLiteral(
            "This launcher does not know where to get the files your game needs. Download the "
            "complete release and open the launcher from it.");
        QCOMPARE(QString::fromUtf8(run.err), message + QLatin1Char('\n'));
        // No phase was reached, so this form has no failed_phase. The message can be put in as it
        // is because it holds no character that JSON escapes.
        QCOMPARE(QString::fromUtf8(readFile(report)),
                 QStringLiteral("{ \"ok\": false, \"failure\": \"%1\" }\n").arg(message));
    }

    // A folder of the player's own files is refused before anything in it is touched.
    void aFolderOfOtherFilesIsRefused()
    {
        const QString folder = path(QStringLiteral("Photos"));
        QVERIFY(writeFile(folder + QStringLiteral("/title/cat.jpg"), "cat"));
        const QString report = path(QStringLiteral("r.json"));
        const LauncherRun run = prepare(sampleArguments(folder, report));
        QCOMPARE(run.exitCode, 1);
        const QString message = QStringLiteral(
                                    "The folder %1 already holds other files. Choose an empty "
                                    "folder, or the folder the game was prepared in before.")
                                    .arg(folder);
        QCOMPARE(QString::fromUtf8(run.err), message + QLatin1Char('\n'));
        QCOMPARE(QString::fromUtf8(readFile(report)),
                 QStringLiteral("{ \"ok\": false, \"failure\": \"%1\" }\n").arg(message));
        // Hidden entries are listed too, so a lock file, cache or settings file left behind by the
        // refused run would show up.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("title")});
        QCOMPARE(readFile(folder + QStringLiteral("/title/cat.jpg")), QByteArray("cat"));
    }

    // Another run holds the folder: refused at once, as the model's refusals are, and
    // nothing is fetched.
    void aFolderBeingPreparedIsRefusedAtOnce()
    {
        const QString folder = path(QStringLiteral("G"));
        // This process holds the lock itself, and the object must live until the run has ended,
        // since the launcher has to find the folder taken for as long as it runs.
        vrek::prepare::FolderLock other;
        std::string detail;
        QCOMPARE(other.acquire(folder.toStdString(), detail), vrek::prepare::FolderLock::Outcome::Held);
        const QString report = path(QStringLiteral("r.json"));
        const LauncherRun run = prepare(sampleArguments(folder, report));
        QCOMPARE(run.exitCode, 1);
        // Taken from the pipeline's own constant, so a new wording needs no change here.
        const QString message = QString::fromUtf8(vrek::prepare::messages::kFolderBusy);
        QCOMPARE(QString::fromUtf8(run.err), message + QLatin1Char('\n'));
        QCOMPARE(QString::fromUtf8(readFile(report)),
                 QStringLiteral("{ \"ok\": false, \"failure\": \"%1\" }\n").arg(message));
        // QDir::isEmpty() is also true for a folder that does not exist, so the check holds
        // whether or not the downloads folder was created.
        QVERIFY(QDir(folder + QStringLiteral("/cache/downloads")).isEmpty());
    }

    // A damaged download fails the run; the full report says where and why.
    void damagedDownloadReportsItsPhase()
    {
        QVERIFY(m_release.makeDamagedCopy(QStringLiteral("damaged")));
        const QString folder = path(QStringLiteral("G"));
        const QString report = path(QStringLiteral("r.json"));
        QStringList arguments = sampleArguments(folder, report);
        // Index 5 is the value after "--index"; only the index differs from a run that succeeds.
        arguments[5] = m_release.indexUrl(QStringLiteral("damaged"));
        const LauncherRun run = prepare(arguments);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        // The leading line end shows that progress lines came before the message. Stderr gives the
        // player's wording and the log path, while the technical reason goes to the report.
        QVERIFY(
            run.err.contains("\nA file didn't arrive complete. Try again; it picks up where "
                             "it left off.\n(details: " +
                             folder.toUtf8() + "/cache/logs/prepare.log)\n"));
        const QJsonObject result = jsonObjectIn(readFile(report));
        QCOMPARE(result.value("ok").toBool(), false);
        QCOMPARE(result.value("failed_phase").toString(), QStringLiteral("download"));
        QVERIFY(result.value("failure").toString().contains(QStringLiteral("sha256")));
        // total_seconds stays 0 when a run fails, so it is no measure of the time spent.
        QCOMPARE(result.value("total_seconds").toDouble(), 0.0);
        // The folder must not be recorded as prepared after a failed run.
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/prepared.json")));
    }

    // The description's key reaches the pipeline: the signed index prepares, the unsigned
    // one (no SHA256SUMS.minisig) is refused before anything is downloaded.
    void signedDescriptionNeedsASignedRelease()
    {
        const QString signedTitle = m_release.root() + QStringLiteral("/titles-signed/korvane-sample.json");
        QVERIFY2(QFileInfo::exists(signedTitle), "make-release wrote no signed variant (is minisign installed?)");
        const QString folder = path(QStringLiteral("G"));
        const QString report = path(QStringLiteral("r.json"));
        // The description is passed by option here; modelRefusalWithoutAnIndex() passes its own
        // through the environment.
        QStringList arguments =
            sampleArguments(folder, report) + QStringList{QStringLiteral("--manifest"), signedTitle};
        // The refused run comes first, in the folder that the second run uses again. This order
        // lets the check for a missing bundle mean something, and shows that a refusal does not
        // block a later preparation.
        const LauncherRun refused = prepare(arguments);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains("\nThis version of the game isn't available for your computer yet.\n"),
                 refused.err.constData());
        QCOMPARE(jsonObjectIn(readFile(report)).value("failure").toString(),
                 QStringLiteral("release v1.1.0 has no SHA256SUMS.minisig"));
        // The bundle's name contains the platform, which is read from the report so that the test
        // does not fix it.
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/cache/downloads/engine-bundle-") +
                                   jsonObjectIn(readFile(report)).value("platform").toString() +
                                   QStringLiteral(".tar.xz")));

        // Only the file name in the URL changes; the folder, the report and the description remain
        // as in the refused run.
        arguments[5] =
            m_release.indexUrl().replace(QStringLiteral("releases.json"), QStringLiteral("releases-signed.json"));
        const LauncherRun prepared = prepare(arguments);
        QCOMPARE(prepared.exitCode, 0);
        // Shows that the signature was really checked; exit code 0 alone would also come from a
        // run that ignored the key.
        QVERIFY(readFile(folder + QStringLiteral("/cache/logs/prepare.log")).contains("SHA256SUMS signed by key "));
    }

    // A release download with the game built in: the launcher beside it takes the copying
    // runner, which has no pipeline to run headless.
    void shippedLayoutCarriesNoPipeline()
    {
        // Lays out the directory as a download: the launcher, titles/ with the description, and
        // game/ with the game, side by side.
        const QString release = path(QStringLiteral("Korvane-v1-linux-x86_64"));
        QVERIFY(QDir().mkpath(release + QStringLiteral("/titles")));
        QVERIFY(QFile::copy(kLauncher, release + QStringLiteral("/launcher")));
        QVERIFY(QFile::copy(QStringLiteral(VREK_SOURCE_DIR "/titles/korvane-sample.json"),
                            release + QStringLiteral("/titles/korvane-sample.json")));
        QVERIFY(writeFile(release + QStringLiteral("/game/korvane"), "#!/bin/sh\nexit 0\n", true));

        const QString report = path(QStringLiteral("r.json"));
        // The second argument starts the copy inside that layout. kLauncher would look at the
        // build tree around it and find its pipeline.
        const LauncherRun run =
            prepare(sampleArguments(path(QStringLiteral("G")), report), release + QStringLiteral("/launcher"));
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("launcher --prepare: this launcher carries no prepare pipeline\n"));
        // The report gives a shorter reason than stderr, which carries the "launcher --prepare:"
        // prefix, so the two texts are checked separately.
        QCOMPARE(readFile(report),
                 QByteArray("{ \"ok\": false, \"failure\": \"no prepare pipeline in this launcher\" }\n"));
    }

    // A damaged launcher.json is kept aside and said, once, before anything else.
    void aDamagedLauncherJsonIsKeptAndSaid()
    {
        const QString data = path(QStringLiteral("AppData/Korvane/launcher.json"));
        // Cut off in the middle of an object, so it cannot be parsed, yet it still holds a
        // playtime worth keeping.
        const QByteArray damaged = "{\"games\": [{\"path\": \"/d/one.iso\", \"playtime_seconds\": 216";
        QVERIFY(writeFile(data, damaged));
        // Leaves out --folder on purpose: the run ends at the command line check, and the damaged
        // file must have been dealt with even so.
        const LauncherRun run = prepare({QStringLiteral("--iso"), m_release.disc()});
        QCOMPARE(run.exitCode, 2);
        // The part after "damaged-" is chosen by the launcher, so a wildcard finds it. Exactly one
        // match means the file was set aside once.
        const QStringList kept = QDir(path(QStringLiteral("AppData/Korvane"))).entryList({"launcher.json.damaged-*"});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(readFile(path(QStringLiteral("AppData/Korvane/")) + kept.first()), damaged);
        // Both messages are compared as one text, which fixes their order and rules out a repeat
        // of the first.
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("The launcher's launcher.json could not be read, so it starts with an empty library. "
                                "The old file is kept as %1.\nlauncher --prepare: --iso and --folder are required\n")
                     .arg(path(QStringLiteral("AppData/Korvane/")) + kept.first()));
    }

    // launcher.json cannot be locked: said at the first save, and the run stops there with
    // a report that says the same as its exit code.
    void aLauncherJsonThatCannotBeLockedStopsTheRun()
    {
        // A directory standing where the lock file belongs cannot be opened as a file for writing,
        // whatever rights the user has. Changing permissions instead would not stop a test run as
        // root.
        QVERIFY(QDir().mkpath(path(QStringLiteral("AppData/Korvane/launcher.json.lock"))));
        const QString folder = path(QStringLiteral("G"));
        const QString report = path(QStringLiteral("r.json"));
        const LauncherRun run = prepare(sampleArguments(folder, report));
        QCOMPARE(run.exitCode, 1);
        const QString message =
            QStringLiteral("The launcher could not save your choices (cannot lock %1); they are kept only until it closes.")
                .arg(path(QStringLiteral("AppData/Korvane/launcher.json")));
        QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
        const QJsonObject result = jsonObjectIn(readFile(report));
        // The default is true, so a report without "ok", or one that does not parse, fails here.
        QCOMPARE(result.value("ok").toBool(true), false);
        QCOMPARE(result.value("failure").toString(), message);
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/korvane")));
    }

    // A disc or a folder named by bytes that are not UTF-8: said, never taken for another
    // path (the printf in sh makes the bytes that QProcess cannot pass).
    void namesThatAreNotUtf8()
    {
        // The name is kept as bytes because a QString cannot carry a lone 0xff through to the file
        // system.
        const QByteArray disc = QFile::encodeName(m_dir->path()) + "/korvane-\xff.iso";
        // QFile::copy() takes a QString, so the copy first gets a plain name and the C rename()
        // then gives it the raw bytes.
        QVERIFY(QFile::copy(m_release.disc(), path(QStringLiteral("plain.iso"))));
        QCOMPARE(::rename(QFile::encodeName(path(QStringLiteral("plain.iso"))).constData(), disc.constData()), 0);
        const QString report = path(QStringLiteral("r.json"));
        // The shell receives the launcher as $0 and the rest as $1 to $4. printf turns the octal
        // escape \377 into the byte 255, which is 0xff. "exec" replaces the shell, so the exit
        // code is the launcher's own. The two paths serve as printf formats, so a "%" or a
        // backslash in them would be interpreted.
        const auto run = [&](const QString& isoFormat, const QString& folderFormat) {
            return runLauncher(QStringLiteral("/bin/sh"),
                               {QStringLiteral("-c"),
                                QStringLiteral("exec \"$0\" --prepare --iso \"$(printf \"$1\")\" --folder \"$(printf "
                                               "\"$2\")\" --index \"$3\" --json \"$4\""),
                                kLauncher, isoFormat, folderFormat, m_release.indexUrl(), report},
                               vrek::test::launcherEnvironment(m_dir->path()));
        };
        const LauncherRun badDisc = run(m_dir->path() + QStringLiteral("/korvane-\\377.iso"), path(QStringLiteral("G")));
        QCOMPARE(badDisc.exitCode, 1);
        // The bad byte is shown as U+FFFD, the replacement character, so the message and the
        // report are valid UTF-8 themselves.
        const QString sentence = QStringLiteral(
            "The name \"korvane-\uFFFD.iso\" holds bytes that are not UTF-8 text, so the launcher cannot open it. "
            "Rename the file and choose it again.");
        QCOMPARE(QString::fromUtf8(badDisc.err), sentence + QLatin1Char('\n'));
        QCOMPARE(jsonObjectIn(readFile(report)).value("failure").toString(), sentence);

        // A bad folder name counts as a wrong command line and exits with 2, while the bad disc
        // name above exits with 1 and writes a report.
        const LauncherRun badFolder = run(m_release.disc(), m_dir->path() + QStringLiteral("/G-\\377"));
        QCOMPARE(badFolder.exitCode, 2);
        // The bytes ef bf bd are U+FFFD in UTF-8. Only the start of the message is compared.
        QVERIFY2(badFolder.err.startsWith("launcher --prepare: the name " + QFile::encodeName(m_dir->path()) +
                                          "/G-\xef\xbf\xbd holds bytes that are not UTF-8 text"),
                 badFolder.err.constData());
        // Nothing may be created under the replaced name either: "G-" followed by U+FFFD would be
        // a different folder from the one asked for.
        QCOMPARE(QDir(m_dir->path()).entryList({"G-*"}, QDir::AllEntries), QStringList());
    }
};

// The guiless main creates a QCoreApplication, so the test process itself needs no display.
QTEST_GUILESS_MAIN(HeadlessPrepareTest)
#include "headless_prepare_test.moc"
