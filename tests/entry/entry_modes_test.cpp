// Runs the built launcher as a player's shell would, to see the modes from outside.
#include "tests/support/launcher_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

using vrek::test::LauncherRun;
using vrek::test::runLauncher;

// Compared with the whole of standard error, final newline included, so one extra line from Qt or
// the launcher fails the test.
const QString kNoDescription = "No game description was found beside the application.\n";
const QString kNoWindow = "The launcher cannot open a window because no display is available.\n";
// Enough of a description for the launcher to load it. The name "Game" also names the data folder
// that helpFollowsTheStoredChoice prepares.
const QByteArray kDescription = R"({"id":"g","name":"Game","disc":{"fingerprint":{"file":"BOOT.ELF"}}})";

// What one launcher run left behind, its output decoded as UTF-8. The defaults describe a failed
// run, so a Run that was not filled in cannot pass for a good one.
struct Run {
    int exitCode = -1;
    bool crashed = true;
    QString out;
    QString err;
};

}  // namespace

// Starts a copy of the launcher as a child process in a controlled environment and compares its
// exit code and output. In these tests 0 stands for help shown, 1 for an unknown option or a file
// that is no disc, and 2 for a missing description, display or required option. The tests share
// one temporary folder and run in the order declared, so files written by one are still there for
// the next.
class EntryModesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void helpListsOptionsInOrder();
    void helpAndHeadlessSentencesFollowTheLocale();
    void helpFollowsTheStoredChoice();
    void reportsMissingDescriptionWithoutWindow_data();
    void reportsMissingDescriptionWithoutWindow();
    void identifiesWithoutDisplay_data();
    void identifiesWithoutDisplay();
    void windowRunWithoutDisplaySaysSo();
    void identifyWithoutDescriptionOpensTheWindow();
    void rejectsUnknownOption();

private:
    // The launcher copied where no titles folder is near, so only what a test names loads.
    Run launch(const QStringList& arguments, const QStringList& environment = {});
    QProcessEnvironment environmentWith(const QStringList& assignments) const;
    QString file(const QString& name, const QByteArray& content);
    // Test tables write the temporary folder as %1.
    QString inTemp(QString text) const { return text.replace("%1", m_dir.path()); }

    // Serves as HOME for the child processes too, and is deleted with the test object.
    QTemporaryDir m_dir;
    QString m_launcher;
};

// QTest calls this once before the other tests and skips them if it fails, so they can rely on
// m_launcher being in place.
void EntryModesTest::initTestCase()
{
    const QString built = QStringLiteral(VREK_BINARY_DIR "/bin/launcher");
    QVERIFY2(QFile::exists(built), "build the launcher first");
    QVERIFY(QDir().mkpath(m_dir.filePath("a/bin")));
    m_launcher = m_dir.filePath("a/bin/launcher");
    QVERIFY(QFile::copy(built, m_launcher));
}

// Writes a file into the temporary folder, replacing one of the same name, and returns its full
// path. The file is closed when the function returns, so its content is on disk before a launcher
// is started on it.
QString EntryModesTest::file(const QString& name, const QByteArray& content)
{
    QFile out(m_dir.filePath(name));
    out.open(QIODevice::WriteOnly);
    out.write(content);
    return out.fileName();
}

// Starts from the real environment, so that things like the library search path survive, then
// removes what would change the outcome. The test's own assignments go in last and can override
// anything set here, HOME included.
QProcessEnvironment EntryModesTest::environmentWith(const QStringList& assignments) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The machine's own locale would pick the language of every sentence compared here.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VREK_LAUNCHER_MANIFEST", "LANGUAGE",
                             "LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(name);
    env.insert("HOME", m_dir.path());
    env.insert("VREK_LAUNCHER_NO_UPDATE", "1");
    // Splits at the first '=' only, so a value may contain further ones.
    for (const QString& assignment : assignments)
        env.insert(assignment.section('=', 0, 0), assignment.section('=', 1));
    return env;
}

// Runs the launcher to its end, so it does not suit a run that opens a window and waits;
// identifyWithoutDescriptionOpensTheWindow starts its own process for that.
Run EntryModesTest::launch(const QStringList& arguments, const QStringList& environment)
{
    const LauncherRun child = runLauncher(m_launcher, arguments, environmentWith(environment), 30000);
    Run run;
    run.crashed = child.exitCode < 0;  // it hung or crashed
    run.exitCode = child.exitCode;
    run.out = QString::fromUtf8(child.out);
    run.err = QString::fromUtf8(child.err);
    return run;
}

void EntryModesTest::helpListsOptionsInOrder()
{
    const Run run = launch({"--help"});
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, 0);
    // Help text is wrapped and indented in columns. Folding each run of white space into one space
    // lets a long entry match as a single line, wherever it was broken.
    const QString help = run.out.simplified();
    const QStringList entries{"The launcher: choose your disc, build the game, press Play.",
                              "-h, --help",
                              "--manifest <path> The game description file.",
                              "--identify <image> Say what a disc image is, by its content, and exit.",
                              "--index <url> Where the release index is (the game description's by default).",
                              "--release <tag> The release to use (the newest by default).",
                              "--prepare Build the game without a window (with --iso and --folder).",
                              "--iso <image> The disc image: opened in the setup window, or built with --prepare.",
                              "--folder <dir> The game folder (--prepare).",
                              "--jobs <n> How many things to do at once (--prepare).",
                              "--json <report> Write the report here (--prepare).",
                              "--subfolder <id=dir> Where the memory cards or save states go (--prepare), e.g. "
                              "memcards=DIR; else inside the game folder.",
                              "--no-update Do not look for a newer version of the launcher at start.",
                              "--play <image> Play the game prepared from this disc image at once, without the "
                              "window, and end with the game (the setup window opens when it is not ready).",
                              "--add-to-steam <image> Add a shortcut that plays this disc image to every Steam "
                              "user's library, and exit.",
                              "--fullscreen Open the window in full screen (F11 switches back)."};
    // Each search starts where the previous entry ended. An entry that stands too early in the
    // help is therefore not found, and the test reports it as missing or out of order.
    qsizetype from = 0;
    for (const QString& entry : entries) {
        const qsizetype at = help.indexOf(entry, from);
        QVERIFY2(at >= 0, qPrintable("missing or out of order: " + entry + "\nin: " + help));
        from = at + entry.size();
    }
    QVERIFY(!help.contains("--version"));
}

void EntryModesTest::helpAndHeadlessSentencesFollowTheLocale()
{
    const Run help = launch({"--help"}, {"LANGUAGE=de:en", "LANG=de_DE.UTF-8"});
    QCOMPARE(help.exitCode, 0);
    const QString text = help.out.simplified();
    for (const char* line :
         {"Der Launcher: Wähle deine Disc, erstelle das Spiel, drücke „Spielen“.",
          "--manifest <pfad> Die Datei mit der Spielbeschreibung.", "--folder <ordner> Der Spielordner (--prepare).",
          "--fullscreen Öffnet das Fenster im Vollbild (F11 schaltet zurück)."})
        QVERIFY2(text.contains(QString::fromUtf8(line)), qPrintable(text));
    // C wins over a German LANGUAGE, as gettext has it.
    const Run plain = launch({"--help"}, {"LANGUAGE=de:en", "LANG=de_DE.UTF-8", "LC_ALL=C"});
    QVERIFY2(plain.out.simplified().contains("--manifest <path> The game description file."), qPrintable(plain.out));

    // The headless command says its own sentences and a disc's reason in German; its report
    // stays English for the scripts that read it.
    const QString manifest = file("game.json", kDescription);
    // Without --iso and --folder the command stops with exit code 2; a file that is no disc,
    // further down, gives 1. The description has to load first, or the missing-description
    // sentence would come instead.
    const Run noFolder = launch({"--manifest", manifest, "--prepare"}, {"LANG=de_DE.UTF-8"});
    QCOMPARE(noFolder.exitCode, 2);
    QVERIFY2(noFolder.err.contains("launcher --prepare: --iso und --folder sind nötig\n"), qPrintable(noFolder.err));
    const QString report = m_dir.filePath("report.json");
    const Run notADisc = launch({"--manifest", manifest, "--prepare", "--iso", file("notes.iso", "just text"),
                                 "--folder", m_dir.filePath("game"), "--json", report},
                                {"LANG=de_DE.UTF-8"});
    QCOMPARE(notADisc.exitCode, 1);
    QVERIFY2(notADisc.err.contains("„notes.iso“ lässt sich nicht als Disc-Abbild lesen ("), qPrintable(notADisc.err));
    // The report is searched as raw bytes, so the quotation marks around the file name appear with
    // the backslashes that JSON puts before them.
    QFile written(report);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY2(written.readAll().contains(R"(\"notes.iso\" cannot be read as a disc image)"), qPrintable(report));
}

// The Language row's choice, kept in the data folder the description names, wins over the
// locale for --help as it does for the window; a launcher.json it cannot use is left alone.
void EntryModesTest::helpFollowsTheStoredChoice()
{
    const QString manifest = file("help-game.json", kDescription);
    const QString data = m_dir.filePath("help-appdata/Game");
    QVERIFY(QDir().mkpath(data));
    // The locale asks for English, so German help can only come from the stored choice. The data
    // folder is LOCALAPPDATA plus the description's name, here help-appdata/Game.
    const QStringList environment{"LANG=C.UTF-8", "LOCALAPPDATA=" + m_dir.filePath("help-appdata")};
    const auto writeLauncherJson = [&](const QByteArray& content) {
        QFile out(data + "/launcher.json");
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
    };
    writeLauncherJson(R"({"language": "de"})");
    const Run german = launch({"--manifest", manifest, "--help"}, environment);
    QVERIFY2(german.out.simplified().contains("--manifest <pfad> Die Datei mit der Spielbeschreibung."),
             qPrintable(german.out));

    // Not valid JSON, so no choice can be read from it and the locale decides again.
    writeLauncherJson("{ damaged");
    const Run english = launch({"--manifest", manifest, "--help"}, environment);
    QVERIFY2(english.out.simplified().contains("--manifest <path> The game description file."),
             qPrintable(english.out));
    // The damaged file must still be the only one there: no backup, replacement or temporary file
    // may appear beside it.
    QCOMPARE(QDir(data).entryList(QDir::Files), QStringList{"launcher.json"});
}

void EntryModesTest::reportsMissingDescriptionWithoutWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("stderrText");  // %1: the temporary folder
    QTest::newRow("prepare") << QStringList{"--prepare"} << QStringList{} << kNoDescription;
    QTest::newRow("prepare after other options")
        << QStringList{"--iso", "x.iso", "--folder", "g", "--prepare"} << QStringList{} << kNoDescription;
    // A widget application could not start on this platform: only a console run gets here.
    QTest::newRow("prepare is console-only")
        << QStringList{"--prepare"} << QStringList{"QT_QPA_PLATFORM=vrek-no-such-platform"} << kNoDescription;
    // The description's own problem is reported here in place of the general sentence, with the
    // path as it was given.
    QTest::newRow("missing manifest") << QStringList{"--prepare", "--manifest", "%1/missing.json"} << QStringList{}
                                      << "cannot read %1/missing.json\n";
    // Neither may hang the launcher or end it: a device never ends, a FIFO waits for ever.
    QTest::newRow("manifest is a device") << QStringList{"--prepare", "--manifest", "/dev/zero"} << QStringList{}
                                          << "cannot read /dev/zero: not a regular file\n";
    QTest::newRow("manifest is a FIFO") << QStringList{"--prepare", "--manifest", "%1/fifo.json"} << QStringList{}
                                        << "cannot read %1/fifo.json: not a regular file\n";
    // "[]" is valid JSON, so the parser has no error to name and Qt's text for that case ends the
    // sentence. It is refused because a description has to be an object.
    QTest::newRow("damaged description from the environment")
        << QStringList{"--prepare"} << QStringList{"VREK_LAUNCHER_MANIFEST=%1/array.json"}
        << "%1/array.json is not a game description: no error occurred\n";
    QTest::newRow("identify without display") << QStringList{"--identify", "x.iso"} << QStringList{} << kNoDescription;
    QTest::newRow("window without display") << QStringList{} << QStringList{} << kNoDescription;
    // A display that is named but cannot open counts as none; its platform's complaints go.
    QTest::newRow("display that cannot open")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=vrek-no-such-platform"} << kNoDescription;
}

void EntryModesTest::reportsMissingDescriptionWithoutWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, stderrText);
    // Written again for every row, whether the row uses it or not, so a row can also be run alone.
    file("array.json", "[]");
    const QByteArray fifo = QFile::encodeName(inTemp(QStringLiteral("%1/fifo.json")));
    // mkfifo fails if the path exists, and the FIFO from an earlier row is still in the shared
    // folder, so that case passes first. The existence check does not open the FIFO and so cannot
    // block on it.
    QVERIFY(QFileInfo::exists(QString::fromLocal8Bit(fifo)) || ::mkfifo(fifo.constData(), 0600) == 0);
    // The temporary path is not known until the test object exists, so the tables carry %1 and it
    // is filled in here, in the arguments, the environment and the expected text alike.
    for (QString& argument : arguments)
        argument = inTemp(argument);
    for (QString& assignment : environment)
        assignment = inTemp(assignment);

    const Run run = launch(arguments, environment);
    QVERIFY(!run.crashed);
    QCOMPARE(run.err, inTemp(stderrText));
    QCOMPARE(run.out, QString());
    QCOMPARE(run.exitCode, 2);
}

void EntryModesTest::identifiesWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QStringList>("environment");
    QTest::newRow("identify") << QStringList{} << QStringList{};
    // If prepare won, the run would turn to building into %1/game. The test checks at its end that
    // this folder does not exist.
    QTest::newRow("identify wins over prepare") << QStringList{"--prepare", "--folder", "%1/game"} << QStringList{};
    QTest::newRow("display that cannot open") << QStringList{} << QStringList{"QT_QPA_PLATFORM=vrek-no-such-platform"};
}

void EntryModesTest::identifiesWithoutDisplay()
{
    QFETCH(QStringList, extra);
    QFETCH(QStringList, environment);
    const QString manifest = file("game.json", kDescription);
    const QString notADisc = file("notes.txt", "just some text, not a disc image\n");
    QStringList arguments{"--manifest", manifest, "--identify", notADisc};
    for (const QString& argument : extra)
        arguments << inTemp(argument);

    const Run run = launch(arguments, environment);
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = run.out.split('\n');
    QCOMPARE(lines.size(), 8);  // seven lines, each ended
    QCOMPARE(lines.first(), "status=not_a_disc");
    QVERIFY(lines.last().isEmpty());
    // Also holds for the display that cannot open: the platform's complaints must not reach
    // standard error.
    QCOMPARE(run.err, QString());
    // helpAndHeadlessSentencesFollowTheLocale names the same folder in its failing run, so this
    // also depends on that run having created nothing.
    QVERIFY(!QFile::exists(m_dir.filePath("game")));
}

void EntryModesTest::windowRunWithoutDisplaySaysSo()
{
    // The two ways of having no display: none is named at all, or Qt is told to use a platform
    // plugin that does not exist. Both must end with the same sentence and code.
    for (const QStringList& environment : {QStringList{}, QStringList{"QT_QPA_PLATFORM=vrek-no-such-platform"}}) {
        const Run run = launch({"--manifest", file("game.json", kDescription)}, environment);
        QVERIFY(!run.crashed);
        QCOMPARE(run.err, kNoWindow);
        QCOMPARE(run.exitCode, 2);
    }
}

void EntryModesTest::identifyWithoutDescriptionOpensTheWindow()
{
    QProcess process;
    // Qt's offscreen platform lets a window open without a display, so the launcher takes the
    // window path even on a build machine.
    process.setProcessEnvironment(environmentWith({"QT_QPA_PLATFORM=offscreen"}));
    process.start(m_launcher, {"--identify", file("notes.txt", "not a disc\n")});
    QVERIFY(process.waitForStarted());
    // The fallback window waits for the player; nothing is printed meanwhile.
    QVERIFY2(!process.waitForFinished(1500), process.readAllStandardError().constData());
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    // The window would wait for ever, so the process is ended by force. Waiting for it afterwards
    // makes sure it is gone before the QProcess object is destroyed.
    process.kill();
    process.waitForFinished();
}

void EntryModesTest::rejectsUnknownOption()
{
    // No description is given either, which alone would end with code 2. Code 1 and the parser's
    // message show that the bad option is reported first.
    const Run run = launch({"--prepare", "--no-such-option"});
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("Unknown option 'no-such-option'."), qPrintable(run.err));
}

// Only a core application is created, so the test itself needs no display; the child processes
// deal with theirs.
QTEST_GUILESS_MAIN(EntryModesTest)
#include "entry_modes_test.moc"
