// The identify command, run as the real launcher: seven lines, exit codes, raw values.
#include "tests/support/sample_discs.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

using namespace vrek::test;

namespace {

// Starts the built launcher as a child process and checks what a script calling --identify would
// receive. initTestCase makes the sample discs; each test then hands an image path to identify,
// which runs the launcher with a temporary home and returns exit code, output and error text in a
// Run. The tests expect exit code 0 for a supported disc, 1 for any other verdict they try and 2
// when the answer cannot be written.
struct Run {
    // Stays at -1 when the launcher did not start, crashed or ran out of time, so it cannot be
    // mistaken for an exit code the tests expect.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    // Drops only the empty piece after the final line break: "a\nb\n" gives two lines. An empty
    // line anywhere else is kept and counts towards the expected seven.
    QList<QByteArray> lines() const
    {
        QList<QByteArray> all = out.split('\n');
        if (!all.isEmpty() && all.last().isEmpty())
            all.removeLast();
        return all;
    }
};

}  // namespace

class IdentifyCommandTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void supportedDiscPrintsSevenLinesAndExitsZero();
    void foreignFilesExitOneWithEmptyEntryLines_data();
    void foreignFilesExitOneWithEmptyEntryLines();
    void lineBreakInFileNameKeepsSevenLines();
    void unwritableOutputIsAFailure();
    void aNameThatIsNotUtf8IsSaidSo();

private:
    Run identify(const QString& image, const QString& outputFile = {});

    QTemporaryDir m_discs;
    // Serves as the home and data directory of the launcher, to keep the user's own launcher data
    // out of the tests.
    QTemporaryDir m_home;
};

void IdentifyCommandTest::initTestCase()
{
    QVERIFY(m_discs.isValid() && m_home.isValid());
    QString output;
    QVERIFY2(makeSampleDiscs(m_discs.path(), &output), qPrintable(output));
}

// Runs the launcher to its end on one image. An image starting with "printf:" is expanded by the
// shell's printf first, and a given outputFile receives standard output, in which case Run::out
// stays empty.
Run IdentifyCommandTest::identify(const QString& image, const QString& outputFile)
{
    QProcess launcher;
    if (!outputFile.isEmpty())
        launcher.setStandardOutputFile(outputFile);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_home.path());
    env.insert("XDG_DATA_HOME", m_home.path());
    env.insert("VREK_LAUNCHER_NO_UPDATE", "1");
    launcher.setProcessEnvironment(env);
    const QString program = QStringLiteral(VREK_BINARY_DIR "/bin/launcher");
    const QString manifest = QStringLiteral(VREK_SOURCE_DIR "/titles/korvane-sample.json");
    // A path that is not UTF-8 text cannot pass through QProcess's arguments: printf makes it.
    if (image.startsWith("printf:"))
        launcher.start("/bin/sh", {"-c", "exec \"$0\" --manifest \"$1\" --identify \"$(printf \"$2\")\"", program,
                                   manifest, image.mid(7)});
    else
        launcher.start(program, {"--manifest", manifest, "--identify", image});
    Run run;
    // Waits up to 60 seconds. On a timeout the default Run is returned, and the QProcess
    // destructor kills a launcher that is still running.
    if (!launcher.waitForFinished(60000) || launcher.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = launcher.exitCode();
    run.out = launcher.readAllStandardOutput();
    run.err = launcher.readAllStandardError();
    return run;
}

void IdentifyCommandTest::supportedDiscPrintsSevenLinesAndExitsZero()
{
    const Run run = identify(m_discs.filePath("korvane-sample.iso"));
    QCOMPARE(run.exitCode, 0);
    // Compared byte for byte, so the order of the lines, the final line break and the empty reason
    // are all part of the check.
    const QByteArray expected =
        "status=supported\n"
        "file=BOOT.ELF\n"
        "region=NTSC-U\n"
        "id=KRVN-00001\n"
        "sha256=" +
        sampleBootHash(m_discs.path()).toLatin1() +
        "\n"
        "volume=KORVANE_SAMPLE\n"
        "reason=\n";
    QCOMPARE(run.out, expected);
}

void IdentifyCommandTest::foreignFilesExitOneWithEmptyEntryLines_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("text file") << "not-a-disc.iso" << QByteArray("not_a_disc")
                               << QByteArray(
                                      "reason=\"not-a-disc.iso\" cannot be read as a disc image "
                                      "(no ISO 9660 volume descriptor at sector 16). It may be "
                                      "a damaged download or a different format (disc images "
                                      "are read as ISO 9660, BIN/CUE, CHD, CSO and ZSO).");
    QTest::newRow("missing") << "missing.iso" << QByteArray("unreadable")
                             << QByteArray("reason=\"missing.iso\" could not be opened (cannot open the file).");
}

void IdentifyCommandTest::foreignFilesExitOneWithEmptyEntryLines()
{
    QFETCH(QString, image);
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, reason);
    const Run run = identify(m_discs.filePath(image));
    QCOMPARE(run.exitCode, 1);
    // Keys without a value are still printed, so a script can rely on the position of each line.
    const QList<QByteArray> expected{"status=" + status, "file=", "region=", "id=", "sha256=", "volume=", reason};
    QCOMPARE(run.lines(), expected);
}

void IdentifyCommandTest::lineBreakInFileNameKeepsSevenLines()
{
    const QString oddName = m_discs.filePath("two\nlines.iso");
    // The image of another game is used because its reason quotes the file name, which is where
    // the line break could split the output.
    QVERIFY(QFile::copy(m_discs.filePath("another-game.iso"), oddName));
    const Run run = identify(oddName);
    QCOMPARE(run.exitCode, 1);
    const QList<QByteArray> lines = run.lines();
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[0], QByteArray("status=not_the_game"));
    // The line break in the name is expected to come out as a space.
    QVERIFY2(lines[6].startsWith("reason=This is not a Korvane Sample disc image. \"two lines.iso\""),
             lines[6].constData());
}

// A full disk must not pass for a supported disc: the answer never reached the script.
void IdentifyCommandTest::unwritableOutputIsAFailure()
{
    // Writing to /dev/full fails as on a full disk; systems without this device skip the test.
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full here");
    // A supported disc would normally exit with 0, so the 2 can only come from the failed write.
    const Run run = identify(m_discs.filePath("korvane-sample.iso"), "/dev/full");
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("cannot write the identify result: "), run.err.constData());
}

// Qt reads such a name with U+FFFD in place of its bytes: the file is then named as it
// cannot be opened, not as a disc that is unreadable.
void IdentifyCommandTest::aNameThatIsNotUtf8IsSaidSo()
{
    // The bytes 0xFF and 0xFE never occur in valid UTF-8.
    const QByteArray name = QFile::encodeName(m_discs.path()) + "/korvane-\xff\xfe.iso";
    QVERIFY(QFile::copy(m_discs.filePath("korvane-sample.iso"), m_discs.filePath("plain.iso")));
    // Uses the C function with raw bytes, since a QString could not carry this name to QFile.
    QCOMPARE(::rename(QFile::encodeName(m_discs.filePath("plain.iso")).constData(), name.constData()), 0);
    // The octal escapes \377 and \376 become the two bytes inside the shell. The directory path
    // passes through printf as well, so it must not contain a percent sign or a backslash.
    const Run run = identify("printf:" + m_discs.path() + "/korvane-\\377\\376.iso");
    QCOMPARE(run.exitCode, 1);
    const QList<QByteArray> lines = run.lines();
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[0], QByteArray("status=unreadable"));
    // Each of the two invalid bytes shows as one U+FFFD.
    QCOMPARE(QString::fromUtf8(lines[6]),
             QStringLiteral("reason=The name \"korvane-\uFFFD\uFFFD.iso\" holds bytes that are not UTF-8 text, so the "
                            "launcher cannot open it. Rename the file and choose it again."));
}

QTEST_GUILESS_MAIN(IdentifyCommandTest)
#include "identify_command_test.moc"
