/*
 * Tests the launcher's command line and locale handling as plain function calls, without starting
 * the launcher. Arguments take two paths: a scan of the raw argv for exact spellings, and a
 * QCommandLineParser that addLauncherOptions sets up and launchOptionsFrom reads. chooseLaunchMode
 * joins their results with two facts from outside, whether a description loaded and whether
 * windows can open. QTest runs a slot once per row of the _data slot with the same name, so the
 * names in QFETCH must match the declared columns.
 */
#include "entry/command_line.h"

#include "description/language.h"
#include "entry/launch_mode.h"

#include <QCommandLineParser>
#include <QProcessEnvironment>
#include <QTest>

#include <vector>

using namespace vrek::launcher;

// Lets QTest keep a LaunchMode in a table column, since columns store their values by meta type.
Q_DECLARE_METATYPE(LaunchMode)

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void findsOnlyTheExactPrepareArgument_data();
    void findsOnlyTheExactPrepareArgument();
    void readsLaunchOptions();
    void convertsJobCounts();
    void choosesMode_data();
    void choosesMode();
    void choosesDiscModes_data();
    void choosesDiscModes();
    void systemLanguageFromTheEnvironment_data();
    void systemLanguageFromTheEnvironment();
};

void CommandLineTest::findsOnlyTheExactPrepareArgument_data()
{
    QTest::addColumn<QStringList>("arguments");  // after the program name
    QTest::addColumn<bool>("headless");
    QTest::newRow("alone") << QStringList{"--prepare"} << true;
    QTest::newRow("after other options") << QStringList{"--iso", "a.iso", "--folder", "g", "--prepare"} << true;
    QTest::newRow("single dash") << QStringList{"-prepare"} << false;
    QTest::newRow("attached value") << QStringList{"--prepare=x"} << false;
    QTest::newRow("abbreviated") << QStringList{"--prep"} << false;
    QTest::newRow("other case") << QStringList{"--Prepare"} << false;
    // A parser would take --prepare here as the value of --iso. The raw scan knows nothing of
    // options and their values, so the word counts wherever it stands after the program name.
    QTest::newRow("as an option's value") << QStringList{"--iso", "--prepare"} << true;
    QTest::newRow("none") << QStringList{} << false;
}

void CommandLineTest::findsOnlyTheExactPrepareArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, headless);
    // Spelling the program name like the option makes a scan that starts at index 0 fail: the row
    // "none" then passes argc 1 and still expects false.
    std::vector<QByteArray> storage{"--prepare"};  // the program name never counts
    for (const QString& argument : arguments)
        storage.push_back(argument.toUtf8());
    // These pointers borrow from storage, which must stay alive and unchanged until the call below
    // returns. No null pointer closes the array, so the count alone bounds the scan.
    std::vector<const char*> argv;
    for (const QByteArray& argument : storage)
        argv.push_back(argument.constData());
    QCOMPARE(hasExactPrepareArgument(int(argv.size()), argv.data()), headless);
}

void CommandLineTest::readsLaunchOptions()
{
    QCommandLineParser parser;
    addLauncherOptions(parser);
    // parse() reports a mistake by returning false, where process() would end the test program.
    // The line mixes a repeated option, an empty attached value and flags in one go.
    QVERIFY2(parser.parse({"launcher", "--subfolder", "memcards=a", "--jobs", "12", "--iso=", "--no-object-cache",
                           "--subfolder", "saves=b", "--identify", "img.iso", "--no-update", "--json", "r.json",
                           "--folder", "g", "--manifest", "m.json"}),
             qPrintable(parser.errorText()));
    const LaunchOptions options = launchOptionsFrom(parser);
    // Both values of the repeated option are kept, in the order given.
    QCOMPARE(options.subfolders, QStringList({"memcards=a", "saves=b"}));
    QCOMPARE(options.jobs, 12);
    QVERIFY(options.jobsSet);
    // "--iso=" counts as given although its text is empty. The set flag is what tells it from an
    // option that was left out, as with index below, where the text is empty too.
    QVERIFY(options.isoSet);
    QCOMPARE(options.iso, QString());
    QVERIFY(options.identifySet);
    QCOMPARE(options.identify, "img.iso");
    QCOMPARE(options.json, "r.json");
    QCOMPARE(options.folder, "g");
    QCOMPARE(options.manifest, "m.json");
    QVERIFY(options.noUpdate);
    QVERIFY(options.noObjectCache);
    QVERIFY(!options.prepare);
    QVERIFY(!options.indexSet);
    QVERIFY(!options.releaseSet);
    QCOMPARE(options.index, QString());
    QCOMPARE(options.updateRelease, QString());
    QCommandLineParser named;
    addLauncherOptions(named);
    QVERIFY(named.parse({"launcher", "--update-release", "win-test-6"}));
    QCOMPARE(launchOptionsFrom(named).updateRelease, "win-test-6");

    QCommandLineParser rejecting;
    addLauncherOptions(rejecting);
    // A flag refuses an attached value, and an option that needs a value may not end the line.
    // Both are parse errors, so no options are read from such a line.
    QVERIFY(!rejecting.parse({"launcher", "--prepare=x"}));
    QVERIFY(!rejecting.parse({"launcher", "--jobs"}));
    QVERIFY(!rejecting.parse({"launcher", "--update-release"}));
}

void CommandLineTest::convertsJobCounts()
{
    // The text is read as decimal, so "010" is 10 and not octal 8. What is not a whole number
    // gives 0, as does 99999999999, which exceeds the int maximum of 2147483647. "-2" comes
    // through as -2, so a caller must still check the range.
    const QList<QPair<QString, int>> cases{{"8", 8},    {"010", 10}, {"", 0},    {"four", 0},
                                           {"0x10", 0}, {"3.5", 0},  {"-2", -2}, {"99999999999", 0}};
    for (const auto& [text, jobs] : cases)
        QCOMPARE(parseJobCount(text), jobs);
}

void CommandLineTest::choosesMode_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("identify");
    QTest::addColumn<bool>("headless");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<LaunchMode>("mode");
    // With a description loaded, identify is decided before prepare, and the display matters last.
    // That is why this row gives Identify although headless is true and windows is false.
    QTest::newRow("identify wins over prepare") << true << true << true << false << LaunchMode::Identify;
    QTest::newRow("identify in a window run") << true << true << false << true << LaunchMode::Identify;
    QTest::newRow("prepare") << true << false << true << false << LaunchMode::HeadlessPrepare;
    QTest::newRow("window") << true << false << false << true << LaunchMode::Window;
    QTest::newRow("window without display") << true << false << false << false << LaunchMode::NoWindowAvailable;
    QTest::newRow("no description, prepare") << false << false << true << false << LaunchMode::NoDescriptionReport;
    // A missing description outranks identify. What remains is where to say so: in a window if one
    // can open, otherwise as a report, which a prepare run without a display gets as well.
    QTest::newRow("no description, identify") << false << true << false << true << LaunchMode::NoDescriptionWindow;
    QTest::newRow("no description, no display") << false << true << false << false << LaunchMode::NoDescriptionReport;
    QTest::newRow("no description, window") << false << false << false << true << LaunchMode::NoDescriptionWindow;
}

void CommandLineTest::choosesMode()
{
    QFETCH(bool, loaded);
    QFETCH(bool, identify);
    QFETCH(bool, headless);
    QFETCH(bool, windows);
    QFETCH(LaunchMode, mode);
    QCOMPARE(chooseLaunchMode(loaded, identify, headless, windows), mode);
}

void CommandLineTest::choosesDiscModes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<LaunchMode>("mode");
    // Rows add a second option to this pair to show which of the two wins.
    const QStringList play{"--play", "d.iso"};
    QTest::newRow("play") << play << true << true << LaunchMode::Play;
    // A ready game needs no display.
    QTest::newRow("play without display") << play << true << false << LaunchMode::Play;
    QTest::newRow("identify wins over play")
        << play + QStringList{"--identify", "d.iso"} << true << true << LaunchMode::Identify;
    QTest::newRow("prepare wins over play")
        << play + QStringList{"--prepare"} << true << false << LaunchMode::HeadlessPrepare;
    // The attached and the separate form of the value must both be recognised, by the parser and
    // by the raw scan; the next row uses the other form.
    QTest::newRow("add to Steam") << QStringList{"--add-to-steam=d.iso"} << true << false << LaunchMode::AddToSteam;
    QTest::newRow("add to Steam wins over play")
        << play + QStringList{"--add-to-steam", "d.iso"} << true << true << LaunchMode::AddToSteam;
    QTest::newRow("play, no description") << play << false << true << LaunchMode::NoDescriptionWindow;
    QTest::newRow("full screen is a window") << QStringList{"--fullscreen"} << true << true << LaunchMode::Window;
}

void CommandLineTest::choosesDiscModes()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, loaded);
    QFETCH(bool, windows);
    QFETCH(LaunchMode, mode);
    QCommandLineParser parser;
    addLauncherOptions(parser);
    QVERIFY2(parser.parse(QStringList{"launcher"} + arguments), qPrintable(parser.errorText()));
    const LaunchOptions options = launchOptionsFrom(parser);
    QCOMPARE(options.fullScreen, arguments.contains("--fullscreen"));
    if (options.playSet)
        QCOMPARE(options.play, "d.iso");
    // The scans get the same arguments as the parser, but as UTF-8 bytes behind a program name of
    // their own.
    std::vector<QByteArray> bytes{"launcher"};
    for (const QString& argument : arguments)
        bytes.push_back(argument.toUtf8());
    std::vector<const char*> argv;
    for (const QByteArray& argument : bytes)
        argv.push_back(argument.constData());
    const bool headless = hasExactPrepareArgument(int(argv.size()), argv.data());
    // Checked in both directions: the scan must find the option in the rows that expect AddToSteam
    // and must not find it in the others.
    QCOMPARE(hasAddToSteamArgument(int(argv.size()), argv.data()), mode == LaunchMode::AddToSteam);
    QCOMPARE(chooseLaunchMode(loaded, options, headless, windows), mode);
}

void CommandLineTest::systemLanguageFromTheEnvironment_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("language");
    QTest::newRow("nothing set") << QStringList() << "en";
    QTest::newRow("empty LANG") << QStringList{"LANG="} << "en";
    QTest::newRow("C") << QStringList{"LANG=C"} << "en";
    QTest::newRow("C.UTF-8") << QStringList{"LANG=C.UTF-8"} << "en";
    QTest::newRow("POSIX") << QStringList{"LANG=POSIX"} << "en";
    QTest::newRow("German") << QStringList{"LANG=de_DE.UTF-8"} << "de";
    QTest::newRow("Austrian, euro") << QStringList{"LANG=de_AT@euro"} << "de";
    QTest::newRow("LANGUAGE list") << QStringList{"LANGUAGE=de:en", "LANG=de_DE.UTF-8"} << "de";
    // LC_ALL is "C" here, which switches translation off, so the LANGUAGE list is not consulted.
    QTest::newRow("LC_ALL=C over a German LANGUAGE")
        << QStringList{"LANGUAGE=de:en", "LANG=de_DE.UTF-8", "LC_ALL=C"} << "en";
    // The list is walked past "fr", which the launcher does not offer, to "de". French alone, in
    // the next row, leaves nothing to fall back on but English.
    QTest::newRow("first shipped in LANGUAGE") << QStringList{"LANGUAGE=fr:de", "LANG=fr_FR.UTF-8"} << "de";
    QTest::newRow("French alone") << QStringList{"LANG=fr_FR.UTF-8"} << "en";
    QTest::newRow("LC_MESSAGES over LANG") << QStringList{"LANG=en_US.UTF-8", "LC_MESSAGES=de_DE.UTF-8"} << "de";
    QTest::newRow("LC_ALL over LC_MESSAGES") << QStringList{"LC_ALL=en_US.UTF-8", "LC_MESSAGES=de_DE.UTF-8"} << "en";
    QTest::newRow("American") << QStringList{"LANG=en_US.UTF-8"} << "en";
}

// The variables as a process finds them, read at entry, and the language they ask for.
void CommandLineTest::systemLanguageFromTheEnvironment()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, language);
    // Starts empty rather than from the system's environment, so the locale of the machine running
    // the test has no say.
    QProcessEnvironment variables;
    // Splits at the first '=' and keeps the rest as the value. "LANG=" therefore becomes a
    // variable that is set but empty, which differs from the row with nothing set.
    for (const QString& assignment : environment)
        variables.insert(assignment.section('=', 0, 0), assignment.section('=', 1));
    QCOMPARE(systemLanguage(localeEnvironmentFrom(variables)), language);
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
