/*
 * Checks how single entries are read from and written to an ini-like settings text, first on plain
 * strings and then on real files. The string tests are table-driven: QtTest runs the function with
 * the _data suffix first, then calls its partner once per row. The file tests put a starting file
 * in a temporary folder of their own, call the writer and compare raw bytes, so line ends and
 * encodings count. Refused writes are checked twice, by the exact error text and by what is left
 * on disk. No state passes from one test to another, so their order does not matter.
 */
#include "description/settings_file.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace vrek::launcher;
using vrek::test::writeFile;

namespace {

// Opens without the Text flag, so CR LF reaches the comparison untranslated. The marker keeps a
// file that cannot be opened from passing as an empty one.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

// QtTest finds tests through the private slots, so a new test must be declared here to run.
// Because Q_OBJECT stands in a .cpp file, the generated .moc has to be included at the end.
class SettingsFileTest : public QObject {
    Q_OBJECT

private slots:
    void readsKeys_data();
    void readsKeys();
    void setsKeysInText_data();
    void setsKeysInText();
    void writesFileThroughSaveFile();
    void refusesToReplaceUnreadableFile();
    void refusesLineBreaksInValues();
    void refusesKeysTheFileCannotHold();
    void reportsFolderThatCannotBeCreated();
    void keepsLinesInOtherEncodingsByteForByte();
    void namesTheLineOfAValueThatIsNotUtf8();
    void boundsWhatItReads();
};

// Values in a row must follow the order and types of the columns. Where found is false, the value
// column is not used, as readsKeys then expects its own marker.
void SettingsFileTest::readsKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");
    QTest::newRow("top level") << "ui.scale = 2\n"
                               << "ui.scale" << true << "2";
    // A name without a dot gets the section in front: iso under [paths] is looked up as paths.iso.
    QTest::newRow("section prefixes plain names") << "[paths]\niso = a\n"
                                                  << "paths.iso" << true << "a";
    QTest::newRow("CR LF") << "[paths]\r\niso = a\r\nx = 1\r\n"
                           << "paths.iso" << true << "a";
    // A name that already holds a dot is taken as the whole key, so [paths] adds nothing to
    // engine.vu1. The next row checks that the prefixed form is not found as well.
    QTest::newRow("dotted name keeps its key") << "[paths]\nengine.vu1 = x\n"
                                               << "engine.vu1" << true << "x";
    QTest::newRow("dotted name not under section") << "[paths]\nengine.vu1 = x\n"
                                                   << "paths.engine.vu1" << false << "";
    QTest::newRow("header trimmed, case kept") << "[  Paths  ]\niso = a\n"
                                               << "Paths.iso" << true << "a";
    QTest::newRow("keys are case-sensitive") << "[  Paths  ]\niso = a\n"
                                             << "paths.iso" << false << "";
    // After [] the section is empty again, so k is plain k and not paths.k.
    QTest::newRow("empty header resets") << "[paths]\n[]\nk = v"
                                         << "k" << true << "v";
    // Both # and ; start a comment, even in the middle of a word: x;y reads as x.
    QTest::newRow("comments cut values") << "a = 1 # c\nb = x;y\n"
                                         << "b" << true << "x";
    QTest::newRow("commented-out entry") << "#a = 1\n ; a = 2\n"
                                         << "a" << false << "";
    QTest::newRow("first of two wins") << "a = 1\na = 2\n"
                                       << "a" << true << "1";
    // An empty value counts as found, which keeps it apart from a missing key.
    QTest::newRow("empty value is found") << "a =\n"
                                          << "a" << true << "";
    QTest::newRow("value after first equals") << "a=b=c"
                                              << "a" << true << "b=c";
    QTest::newRow("indented with comment") << "  [paths]  ; c\n\tiso=1 #x\n"
                                           << "paths.iso" << true << "1";
    QTest::newRow("line without equals has no key") << "just words\n"
                                                    << "just words" << false << "";
    // Outside a section, a line with no name has no key at all, so looking up the empty key finds
    // nothing, not even the w below [s].
    QTest::newRow("empty name has no key") << "= v\n[s]\n= w\n"
                                           << "" << false << "";
    // The game reads such a line under its section's name, so the launcher must too.
    QTest::newRow("empty name inside a section") << "= v\n[s]\n= w\n"
                                                 << "s." << true << "w";
    // The header test comes before the search for an equals sign. The section is a=b, which makes
    // c the key a=b.c.
    QTest::newRow("header with equals is a header") << "[a=b]\nc = 1\n"
                                                    << "a=b.c" << true << "1";
}

void SettingsFileTest::readsKeys()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QString, value);
    // The marker shows that a failed lookup leaves the caller's string alone.
    QString actual = "untouched";
    QCOMPARE(findSettingValue(text, key, actual), found);
    QCOMPARE(actual, found ? value : QString("untouched"));
}

// The changed column is about the entry's value, not the text. A row may expect a different text
// and still false, as when only the final line end is added.
void SettingsFileTest::setsKeysInText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("lineEnd");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("changed");
    const QString lf = "\n";
    const QString crlf = "\r\n";
    QTest::newRow("empty text") << ""
                                << "ui.scale"
                                << "2" << lf << "ui.scale = 2\n"
                                << true;
    QTest::newRow("entry in section") << "[paths]\niso = a\n"
                                      << "paths.iso"
                                      << "b" << lf << "[paths]\niso = b\n"
                                      << true;
    // A plain name added below [paths] would read back with that prefix, so new keys go after an
    // empty header. This row shows that a dotted key gets the header too, although it would read
    // correctly without one.
    QTest::newRow("new key leaves the section") << "[paths]\niso = a\n"
                                                << "engine.jobs"
                                                << "4" << lf << "[paths]\niso = a\n[]\nengine.jobs = 4\n"
                                                << true;
    // The text already ends outside a section, so no further [] is added. Without this, each new
    // key would bring another header.
    QTest::newRow("no second empty header") << "[paths]\niso = a\n[]\nengine.jobs = 4\n"
                                            << "engine.x"
                                            << "1" << lf << "[paths]\niso = a\n[]\nengine.jobs = 4\nengine.x = 1\n"
                                            << true;
    // The matching line is built anew as name, equals sign and value, so its indentation and
    // trailing comment are lost.
    QTest::newRow("indentation and comment go") << "[paths]\n  iso=a ; note\n"
                                                << "paths.iso"
                                                << "b" << lf << "[paths]\niso = b\n"
                                                << true;
    QTest::newRow("same value unchanged") << "a = 1\n"
                                          << "a"
                                          << "1" << lf << "a = 1\n"
                                          << false;
    QTest::newRow("CR LF kept on CR LF systems") << "[paths]\r\niso = a\r\n"
                                                 << "paths.iso"
                                                 << "a" << crlf << "[paths]\r\niso = a\r\n"
                                                 << false;
    // The requested line end applies to the whole text, so the untouched line a = 1 is converted
    // as well.
    QTest::newRow("LF becomes CR LF") << "a = 1\nb = 2\n"
                                      << "b"
                                      << "3" << crlf << "a = 1\r\nb = 3\r\n"
                                      << true;
    QTest::newRow("CR LF becomes LF") << "a = 1\r\nb = 2\r\n"
                                      << "a"
                                      << "0" << lf << "a = 0\nb = 2\n"
                                      << true;
    QTest::newRow("final line end added") << "a = 1"
                                          << "a"
                                          << "1" << lf << "a = 1\n"
                                          << false;
    // Just one final line end closes the last line. The second stands for an empty line and must
    // survive.
    QTest::newRow("two final line ends keep one empty line") << "a = 1\n\n"
                                                             << "a"
                                                             << "2" << lf << "a = 2\n\n"
                                                             << true;
    // The writer changes the same entry the reader would return. Changing the later one would
    // leave the old value in force.
    QTest::newRow("first of two changed") << "a = 1\na = 2\n"
                                          << "a"
                                          << "3" << lf << "a = 3\na = 2\n"
                                          << true;
    // The header reads as Paths, so paths.iso has no match. It is added with its full key outside
    // the section, and the entry under Paths stays as it was.
    QTest::newRow("other case of section is another key") << "[ Paths ]\niso = a\n"
                                                          << "paths.iso"
                                                          << "b" << lf << "[ Paths ]\niso = a\n[]\npaths.iso = b\n"
                                                          << true;
    // The line keeps its own short name, Key. Writing s.Key there would also read back, but would
    // alter the user's spelling.
    QTest::newRow("name spelling kept") << "[s]\nKey = 1\n"
                                        << "s.Key"
                                        << "2" << lf << "[s]\nKey = 2\n"
                                        << true;
    QTest::newRow("only an empty header") << "[]\n"
                                          << "k"
                                          << "v" << lf << "[]\nk = v\n"
                                          << true;
    QTest::newRow("comment and keyless lines kept") << "# top\n= x\nwords\n"
                                                    << "k"
                                                    << "v" << lf << "# top\n= x\nwords\nk = v\n"
                                                    << true;
    QTest::newRow("value with comment character written as is") << ""
                                                                << "a"
                                                                << "x#y" << lf << "a = x#y\n"
                                                                << true;
}

void SettingsFileTest::setsKeysInText()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, lineEnd);
    QFETCH(QString, expected);
    QFETCH(bool, changed);
    // Starts as the opposite of the expected flag, so a call that never stores a result fails the
    // comparison.
    bool actualChanged = !changed;
    const QString result = setSettingInTextWithLineEnd(text, key, value, lineEnd, &actualChanged);
    QCOMPARE(result, expected);
    QCOMPARE(actualChanged, changed);
    // Ties the short form to the platform's line end, so the rows above, which name theirs, cover
    // it too.
    QCOMPARE(setSettingInText(text, key, value), setSettingInTextWithLineEnd(text, key, value, settingsLineEnd()));
}

void SettingsFileTest::writesFileThroughSaveFile()
{
    QTemporaryDir dir;
    // Neither game nor deeper exists yet, so the write has to create both folders. Before that, a
    // missing file reads as empty text and a lookup gives the fallback.
    const QString fresh = dir.filePath("game/deeper/korvane.ini");
    QCOMPARE(readSettingsText(fresh), QString());
    QCOMPARE(readSettingValue(fresh, "a", "fallback"), "fallback");
    QString error;
    QVERIFY2(writeSettingValueWithLineEnd(fresh, "ui.scale", "2", "\n", &error), qPrintable(error));
    QCOMPARE(contentOf(fresh), "ui.scale = 2\n");

    // A byte-order mark is read past and not written back; UTF-8 stays UTF-8.
    const QString marked = dir.filePath("marked.ini");
    // The literal is split after the byte-order mark because a hex escape takes in all hex digits
    // that follow: \xBF directly before a would be read as one longer escape.
    QVERIFY(writeFile(marked,
                      "\xEF\xBB\xBF"
                      "a = 1\nname = Sm\xC3\xB6rg\xC3\xA5s\n"));
    QCOMPARE(readSettingValue(marked, "a"), "1");
    QCOMPARE(readSettingValue(marked, "name"), QString::fromUtf8("Sm\xC3\xB6rg\xC3\xA5s"));
    QVERIFY(writeSettingValueWithLineEnd(marked, "b", QString::fromUtf8("\xC3\xA9"), "\n", &error));
    QCOMPARE(contentOf(marked), "a = 1\nname = Sm\xC3\xB6rg\xC3\xA5s\nb = \xC3\xA9\n");

    // Nothing changes, yet the file is rewritten, with this system's line end.
    const QString windowsFile = dir.filePath("crlf.ini");
    QVERIFY(writeFile(windowsFile, "a = 1\r\n"));
    QVERIFY(writeSettingValueWithLineEnd(windowsFile, "a", "1", "\n", &error));
    QCOMPARE(contentOf(windowsFile), "a = 1\n");
    QVERIFY(writeSettingValue(windowsFile, "a", "1", &error));
    QCOMPARE(QString::fromUtf8(contentOf(windowsFile)), "a = 1" + settingsLineEnd());

    // Hidden files are listed too, so a temporary file left beside the targets would show up. The
    // game folder is left out by the Files filter, and entryList sorts by name, which fixes the
    // expected order.
    const QStringList leftovers = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(leftovers, QStringList({"crlf.ini", "marked.ini"}));
}

void SettingsFileTest::refusesToReplaceUnreadableFile()
{
    QTemporaryDir dir;
    QString error;
    const QString folderInTheWay = dir.filePath("korvane.ini");
    // The inner folder makes the obstacle non-empty, and finding it afterwards shows that nothing
    // was removed to make room.
    QVERIFY(QDir().mkpath(folderInTheWay + "/inside"));
    QVERIFY(!writeSettingValue(folderInTheWay, "a", "1", &error));
    QCOMPARE(error, "cannot write " + folderInTheWay);
    QVERIFY(QFileInfo(folderInTheWay + "/inside").isDir());

    // Opening a FIFO would wait for a writer that never comes.
    const QString fifo = dir.filePath("fifo.ini");
    // If the reader or writer did open the FIFO, this test would hang rather than fail.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(readSettingValue(fifo, "a", "fallback"), "fallback");
    QVERIFY(!writeSettingValue(fifo, "a", "1", &error));
    QCOMPARE(error, "cannot write " + fifo);
    // A FIFO is not a regular file, so this would fail if the write had put an ordinary file in
    // its place.
    QVERIFY(!QFileInfo(fifo).isFile());

    // QSKIP leaves the function, so checks that also hold for root must stay above it.
    if (::geteuid() == 0)
        QSKIP("permissions do not stop root from reading");
    const QString locked = dir.filePath("locked.ini");
    QVERIFY(writeFile(locked, "a = 1\nb = 2\n"));
    // An empty permission set denies reading to the owner as well. Replacing a file by rename
    // needs rights on the folder, not on the file, so the write must stop because the old text
    // cannot be read. Otherwise b = 2 would be lost.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    QVERIFY(!writeSettingValue(locked, "a", "3", &error));
    QCOMPARE(error, "cannot write " + locked);
    // The owner needs access again before contentOf can read the file.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(contentOf(locked), "a = 1\nb = 2\n");
}

void SettingsFileTest::refusesLineBreaksInValues()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("korvane.ini");
    QVERIFY(writeFile(path, "paths.mc_dir = /cards\n"));
    // The first value would smuggle in a second entry, video.renderer, on a line of its own. The
    // second shows that a lone CR is refused too.
    for (const QString& value : {QString("/x\nvideo.renderer = software"), QString("/x\ry")}) {
        QString error;
        QVERIFY(!writeSettingValue(path, "paths.mc_dir", value, &error));
        QCOMPARE(error, "cannot write a line break into " + path);
        QCOMPARE(contentOf(path), "paths.mc_dir = /cards\n");
    }
}

// Such a key would never read back, so every write would append it once more.
void SettingsFileTest::refusesKeysTheFileCannotHold()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("korvane.ini");
    QVERIFY(writeFile(path, "a = 1\n"));
    // Each key would read back as something else: outer blanks are trimmed, a=b ends at the equals
    // sign, # and ; start a comment, a leading bracket looks like a header, and a line break
    // splits the entry.
    for (const QString& key : {QString(" a"), QString("a "), QString("a=b"), QString("a#b"), QString("a;b"),
                               QString("[a"), QString("a\nb")}) {
        QString error;
        QVERIFY2(!writeSettingValue(path, key, "2", &error), qPrintable(key));
        QCOMPARE(error, "cannot write the key \"" + key + "\" into " + path);
        QCOMPARE(contentOf(path), "a = 1\n");
    }
    // Inner blanks and a closing bracket at the end do no harm, so the check must not grow to
    // refuse them.
    QVERIFY(writeSettingValue(path, "odd.key with blanks]", "2"));
    QCOMPARE(readSettingValue(path, "odd.key with blanks]", ""), "2");
}

void SettingsFileTest::reportsFolderThatCannotBeCreated()
{
    QTemporaryDir dir;
    // A regular file stands where a folder is needed, so plain/sub cannot be made, even by root.
    // The error differs from the one for a file that cannot be written.
    QVERIFY(writeFile(dir.filePath("plain"), "not a folder"));
    const QString path = dir.filePath("plain/sub/korvane.ini");
    QString error;
    QVERIFY(!writeSettingValue(path, "a", "1", &error));
    QCOMPARE(error, "cannot create the folder of " + path);
    QCOMPARE(contentOf(dir.filePath("plain")), "not a folder");
}

// Another program's Latin-1 comment or key must not block a write nor come back altered.
void SettingsFileTest::keepsLinesInOtherEncodingsByteForByte()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("korvane.ini");
    // The byte F6 followed by r is not valid UTF-8. Decoding the text and encoding it again would
    // turn it into the three bytes of U+FFFD, which these comparisons would catch.
    const QByteArray foreign = "# gespeichert von J\xF6rg\nother.tool = /home/J\xF6rg\n[paths]\n";
    // Line ends become the platform's; a byte-order mark goes.
    QVERIFY(writeFile(path, "\xEF\xBB\xBF# gespeichert von J\xF6rg\r\nother.tool = /home/J\xF6rg\n[paths]\niso = a\n"));
    QCOMPARE(readSettingValue(path, "paths.iso"), "a");
    QString error;
    QVERIFY2(writeSettingValueWithLineEnd(path, "paths.iso", "b", "\n", &error), qPrintable(error));
    QCOMPARE(contentOf(path), foreign + "iso = b\n");
    QVERIFY2(writeSettingValueWithLineEnd(path, "ui.scale", "2", "\n", &error), qPrintable(error));
    QCOMPARE(contentOf(path), foreign + "iso = b\n[]\nui.scale = 2\n");
    // Rewriting the foreign line itself keeps its name's bytes and replaces the value.
    QVERIFY(writeFile(path, "J\xF6rg.dir = x\n"));
    // The key is spelled with U+FFFD, which is what the stray byte decodes to. The lookup thus
    // works on decoded text, while the name written back comes from the raw line.
    QVERIFY2(writeSettingValueWithLineEnd(path, QString::fromUtf8("J\xEF\xBF\xBDrg.dir"), "y", "\n", &error),
             qPrintable(error));
    QCOMPARE(contentOf(path), QByteArray("J\xF6rg.dir = y\n"));
}

void SettingsFileTest::namesTheLineOfAValueThatIsNotUtf8()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("korvane.ini");
    QVERIFY(writeFile(path, "# J\xF6rg\nui.scale = 1\n[paths]\nmc_dir = /home/J\xF6rg/cards\n"));
    // An empty string means there is nothing to report: here the value is readable, then the key
    // is absent, then the file is missing.
    QCOMPARE(unreadableSettingError(path, "ui.scale"), QString());
    QCOMPARE(unreadableSettingError(path, "paths.absent"), QString());
    QCOMPARE(unreadableSettingError(dir.filePath("missing.ini"), "paths.mc_dir"), QString());
    QCOMPARE(unreadableSettingError(path, "paths.mc_dir"),
             "Line 4 of " + path +
                 " is not UTF-8 text, so its paths.mc_dir cannot be read. Save the file "
                 "as UTF-8, or remove that line, and try again.");
}

// A runaway file is not read into memory, nor replaced by a one-line file.
void SettingsFileTest::boundsWhatItReads()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("korvane.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 16 << 20 is 16777216 bytes, or 16 MiB, so the file is one byte larger. Using resize sets the
    // length without building that much data in the test.
    QVERIFY(file.resize((16 << 20) + 1));
    file.close();
    QCOMPARE(readSettingValue(path, "a", "fallback"), "fallback");
    QString error;
    QVERIFY(!writeSettingValue(path, "a", "1", &error));
    QCOMPARE(error, "cannot write " + path);
    // The unchanged size shows that the refused write left the large file in place.
    QCOMPARE(QFileInfo(path).size(), (16 << 20) + 1);
}

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(SettingsFileTest)
#include "settings_file_test.moc"
