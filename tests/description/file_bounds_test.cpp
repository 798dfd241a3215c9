// The launcher's two file primitives at their edges: the bounded reader at its limit, and
// the whole-file writer when the last step, the rename over the old file, is refused.
#include "description/bounded_read.h"
#include "description/whole_file_write.h"
#include "tests/support/files.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace vrek::launcher;

namespace {

// Sets or clears the append-only flag of a folder: new names may be made in it, but none
// removed or renamed over, so a commit's final rename fails even for root.
bool setAppendOnly(const QString& folder, bool on)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

class FileBoundsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readAtTheLimit_data();
    void readAtTheLimit();
    void aRefusedCommitKeepsTheOldFile();
};

void FileBoundsTest::readAtTheLimit_data()
{
    QTest::addColumn<QString>("file");  // empty: a file of exactly the limit made by the test
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("size");
    QTest::newRow("exactly the limit") << QString() << int(BoundedRead::Read) << 64;
    // Its size reads 0 when checked and its content is longer: as a file that grew since.
    QTest::newRow("grows after its size check")
        << QStringLiteral("/proc/self/status") << int(BoundedRead::TooLarge) << 0;
}

void FileBoundsTest::readAtTheLimit()
{
    QFETCH(QString, file);
    QFETCH(int, outcome);
    QFETCH(int, size);
    const qint64 limit = 64;
    QTemporaryDir folder;
    if (file.isEmpty()) {
        file = folder.filePath("launcher.json");
        QVERIFY(vrek::test::writeFile(file, QByteArray(limit, 'x')));
    } else {
        QCOMPARE(QFileInfo(file).size(), 0);
        QVERIFY(vrek::test::readFile(file).size() > limit);
    }
    QByteArray bytes = "stale";
    QCOMPARE(int(readBoundedFile(file, bytes, limit)), outcome);
    QCOMPARE(bytes.size(), size);
}

void FileBoundsTest::aRefusedCommitKeepsTheOldFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("data/launcher.json");
    QVERIFY(vrek::test::writeFile(path, "old\n"));
    if (!setAppendOnly(folder.filePath("data"), true))
        QSKIP("this file system has no append-only folders (or this user may not set them): commit not refused");
    QString error;
    const bool written = writeFileWhole(path, "new\n", &error);
    QVERIFY(setAppendOnly(folder.filePath("data"), false));
    QVERIFY(!written);
    QVERIFY2(error.startsWith("cannot write " + path), qPrintable(error));
    QCOMPARE(vrek::test::readFile(path), QByteArray("old\n"));
}

QTEST_GUILESS_MAIN(FileBoundsTest)
#include "file_bounds_test.moc"
