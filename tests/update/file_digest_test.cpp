// The self-update's archive digest, hashed off the GUI thread: the thread keeps answering, the
// digest comes back right, and a task that goes away takes its result with it.
#include "update/file_digest.h"
#include "tests/support/fifo_feed.h"

#include <QCryptographicHash>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

using namespace vrek::launcher;
using vrek::test::FifoWatchdog;

namespace {

QString qtDigest(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// A hole of `size` bytes with a marker at each end: sparse, so large costs no disk.
bool makeSparse(const QString& path, qint64 size, QByteArray* content = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("head") != 4 || !file.resize(size - 4) || !file.seek(size - 4) ||
        file.write("tail") != 4)
        return false;
    if (content) {
        *content = QByteArray(int(size), '\0');
        content->replace(0, 4, "head");
        content->replace(int(size - 4), 4, "tail");
    }
    return true;
}

}  // namespace

class FileDigestTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The worker waits on a pipe until the GUI thread, free meanwhile, writes the archive.
    void theGuiThreadKeepsAnsweringWhileTheArchiveIsHashed()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("archive.zip"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        FifoWatchdog watchdog(QFile::encodeName(fifo).toStdString(), 10);
        QObject receiver;
        QString digest;
        bool done = false;
        FileDigestTask task;
        QVERIFY(task.start(fifo, &receiver, [&](const QString& result) {
            digest = result;
            done = true;
        }));
        bool answered = false;
        QTimer::singleShot(0, &receiver, [&] { answered = !done; });
        QTRY_VERIFY(answered);

        QByteArray content(3 << 20, 'k');
        content.replace(0, 5, "start");
        QVERIFY(vrek::test::writeFifo(QFile::encodeName(fifo).toStdString(), content.toStdString()));
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QCOMPARE(digest, qtDigest(content));
    }

    // Large enough to be read ahead on a second thread; a missing file has no digest.
    void aLargeSparseArchiveAndAMissingOne()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("big.zip"));
        QByteArray content;
        QVERIFY(makeSparse(archive, 64 << 20, &content));
        QObject receiver;
        QStringList digests;
        FileDigestTask task;
        QVERIFY(task.start(archive, &receiver, [&](const QString& result) { digests << result; }));
        QTRY_COMPARE_WITH_TIMEOUT(digests.size(), 1, 20000);
        QCOMPARE(digests.first(), qtDigest(content));

        QVERIFY(task.start(dir.filePath(QStringLiteral("missing.zip")), &receiver,
                           [&](const QString& result) { digests << result; }));
        QTRY_COMPARE(digests.size(), 2);
        QCOMPARE(digests.last(), QString());
    }

    // Both digests from one read, the prehash on a thread of its own: every block is taken
    // once and in order, up to a last one that is short, full or empty.
    void bothDigestsFromOneRead_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("one byte") << 1;
        QTest::newRow("one block exactly") << (1 << 20);
        QTest::newRow("three blocks and a bit") << (3 << 20) + 5;
    }

    void bothDigestsFromOneRead()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("update.zip"));
        QByteArray content(size, '\0');
        for (int i = 0; i < size; ++i)
            content[i] = char((i * 7 + i / 4096) & 0xff);
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == size);
        file.close();
        const FileDigests both = fileDigests(archive, true);
        QCOMPARE(both.sha256, qtDigest(content));
        QVERIFY(both.prehash.has_value());
        const QByteArray prehash(reinterpret_cast<const char*>(both.prehash->data()), int(both.prehash->size()));
        QCOMPARE(prehash.toHex(), QCryptographicHash::hash(content, QCryptographicHash::Blake2b_512).toHex());
        const FileDigests shaOnly = fileDigests(archive, false);
        QCOMPARE(shaOnly.sha256, both.sha256);
        QVERIFY(!shaOnly.prehash.has_value());
        const FileDigests missing = fileDigests(dir.filePath(QStringLiteral("missing.zip")), true);
        QVERIFY(missing.sha256.isEmpty() && !missing.prehash.has_value());
    }

    // A task cancelled or destroyed mid-file never calls back, and stops without reading the rest.
    void aTaskThatGoesAwayNeverAnswers()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("huge.zip"));
        QVERIFY(makeSparse(archive, qint64(8) << 30));
        QObject receiver;
        int calls = 0;
        {
            FileDigestTask task;
            QVERIFY(task.start(archive, &receiver, [&](const QString&) { ++calls; }));
        }
        FileDigestTask cancelled;
        QVERIFY(cancelled.start(archive, &receiver, [&](const QString&) { ++calls; }));
        cancelled.cancel();
        // Anything posted would be delivered by now.
        QCoreApplication::processEvents();
        QTest::qWait(50);
        QCOMPARE(calls, 0);
    }
};

QTEST_GUILESS_MAIN(FileDigestTest)
#include "file_digest_test.moc"
