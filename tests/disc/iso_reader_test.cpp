// The ISO 9660 root reader over byte-level fixtures: damaged descriptors, odd directory
// records, impossible sizes and truncated data, through an in-memory device and files.
#include "disc/iso_reader.h"
#include "iso_fixture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace vrek::launcher;
using namespace vrek::test;

namespace {

// The first term repeats every 256 bytes, so on its own it would make all sectors alike. The xor
// with i >> 11 changes every 2048 bytes, so sectors less than 256 apart differ in every byte. Data
// read from the wrong sector or in the wrong order therefore gives another hash.
QByteArray pattern(qsizetype size, char seed)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + seed) ^ (i >> 11));
    return bytes;
}

// Lower-case hex, the form that hashRootFile's result is compared with.
QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Everything one listing call gives back, so that a test can check the result, the message and the
// entries together. names() keeps the order of the directory records, which the tests compare as
// well.
struct Listing {
    bool ok = false;
    QString error;
    QList<IsoRootEntry> entries;
    QStringList names() const
    {
        QStringList out;
        for (const IsoRootEntry& e : entries)
            out << e.name;
        return out;
    }
};

// The bytes are taken by value because QBuffer needs a modifiable array that lives as long as the
// buffer does. The caller's image stays as it was and can be used for the next call.
Listing listBytes(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Listing listing;
    listing.ok = listRootDirectory(buffer, listing.entries, &listing.error);
    return listing;
}

// The same in-memory device for hashing. An empty result means failure, and the reason is then in
// error.
QString hashBytes(QByteArray bytes, const QString& name, QString* error)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return hashRootFile(buffer, name, error);
}

// An image whose root directory is exactly the given bytes, at sector 18.
QByteArray imageWithRoot(const QByteArray& root)
{
    // The descriptor gives the exact byte count of root as the directory length, not a whole
    // number of sectors. A short root therefore ends right after its last record, which the test
    // for a record running past the data relies on.
    FixtureImage image;
    image.putSector(16, primaryDescriptor("ROOT", 18, std::uint32_t(root.size())));
    image.putSector(17, volumeDescriptor(255));
    image.putSector(18, root);
    // At least 24 sectors, so that a small root directory does not leave an image that is refused
    // for its size. A larger root keeps its full length.
    image.resize(qMax<qint64>(image.bytes().size(), 24 * kSector));
    return image.bytes();
}

// The two records that open an ISO 9660 directory, whose names are the single bytes 0 and 1. Both
// point back at sector 18. No test expects them among the names, so the reader has to leave them
// out.
QByteArray selfAndParent()
{
    return directoryRecord(QByteArray(1, '\0'), 18, kSector, true) +
           directoryRecord(QByteArray(1, '\1'), 18, kSector, true);
}

}  // namespace

// Qt Test runs each slot ending in _data before the slot it is named after, and then runs that
// slot once for each row. Everything but the last test works on an in-memory device; the last goes
// through the functions that take a path.
class IsoReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void descriptorErrors_data();
    void descriptorErrors();
    void supplementaryBeforePrimaryIsAccepted();
    void rootRecordErrors_data();
    void rootRecordErrors();
    void namesAreUpperCasedWithoutVersion();
    void zeroLengthSkipsToNextBlock();
    void malformedRecordEndsListingKeepingEarlierEntries_data();
    void malformedRecordEndsListingKeepingEarlierEntries();
    void hashesAcrossChunksAndIgnoresLetterCase();
    void hashSkipsDirectoryOfTheSameName();
    void hashErrors_data();
    void hashErrors();
    void volumeIdentifierIsTrimmed();
    void pathFormsRefuseWhatCannotBeOpened();
};

void IsoReaderTest::descriptorErrors_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("error");

    const QString noPrimary = QStringLiteral("no primary volume descriptor");
    const QString notIso = QStringLiteral("no ISO 9660 volume descriptor at sector 16");
    // The smallest image reaches to the end of sector 16: 17 * 2048 = 34816 bytes. One byte less
    // fails on size alone, before any descriptor is looked at, while the exact size gets as far as
    // the missing descriptor.
    QTest::newRow("one byte short") << QByteArray(34815, '\0') << "too small to be a disc image";
    QTest::newRow("smallest size, no descriptor") << QByteArray(34816, '\0') << notIso;
    QTest::newRow("empty") << QByteArray() << "too small to be a disc image";

    FixtureImage lateDescriptor;
    // Sector 16 must itself hold a descriptor. The reader does not go looking for a good one
    // further on, so the valid primary at 17 changes nothing.
    lateDescriptor.putSector(16, QByteArray(kSector, 'x'));
    lateDescriptor.putSector(17, primaryDescriptor("LATE", 18, kSector));
    QTest::newRow("primary only at 17") << lateDescriptor.bytes() << notIso;

    FixtureImage terminatorFirst;
    // Type 255 ends the descriptor set. Sector 16 is a proper descriptor here, so the message is
    // about the missing primary and not about the format, and the primary behind the terminator
    // must stay unread.
    terminatorFirst.putSector(16, volumeDescriptor(255));
    terminatorFirst.putSector(17, primaryDescriptor("AFTER", 18, kSector));
    QTest::newRow("terminator first") << terminatorFirst.bytes() << noPrimary;

    FixtureImage brokenSecond;
    // The first descriptor is valid but not primary, so the search moves on to 17. A sector
    // without the CD001 mark ends the search there with the milder message, since the image has
    // already shown itself to be ISO 9660.
    brokenSecond.putSector(16, volumeDescriptor(2));
    brokenSecond.putSector(17, QByteArray(kSector, '\0'));
    QTest::newRow("second lacks CD001") << brokenSecond.bytes() << noPrimary;

    FixtureImage endsAfterFirst;
    // The search wants sector 17, but nothing follows sector 16. Running out of image counts as
    // finding no primary, not as a read error of its own.
    endsAfterFirst.putSector(16, volumeDescriptor(2));
    QTest::newRow("image ends after 16") << endsAfterFirst.bytes() << noPrimary;

    FixtureImage sixteenOthers;
    // Sectors 16 to 31 take up all 16 descriptors that the reader looks at. The primary at 32 is
    // the 17th, so it is out of reach. The limit keeps an image without a terminator from being
    // searched to its end.
    for (int i = 0; i < 16; ++i)
        sixteenOthers.putSector(16 + i, volumeDescriptor(2));
    sixteenOthers.putSector(32, primaryDescriptor("TOO LATE", 18, kSector));
    QTest::newRow("primary beyond 16 descriptors") << sixteenOthers.bytes() << noPrimary;
}

void IsoReaderTest::descriptorErrors()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, error);
    QBuffer buffer(&image);
    buffer.open(QIODevice::ReadOnly);
    QByteArray descriptor;
    QString actual;
    QVERIFY(!readPrimaryVolumeDescriptor(buffer, descriptor, &actual));
    QCOMPARE(actual, error);
    // A failed read must not leave a rejected sector in the output, where a caller could take it
    // for a descriptor.
    QVERIFY(descriptor.isEmpty());
    // Listing starts from the same descriptor search and must hand on its message unchanged.
    QVERIFY(!listBytes(image).ok);
    QCOMPARE(listBytes(image).error, error);
}

void IsoReaderTest::supplementaryBeforePrimaryIsAccepted()
{
    // standardImage puts the primary descriptor at 16. It has to be copied to 17 before 16 is
    // overwritten with the type 2 descriptor, or there would be no primary left to find.
    FixtureImage image = standardImage({{"BOOT.ELF;1", "x"}}, "SECOND");
    image.putSector(17, image.bytes().mid(16 * kSector, kSector));  // primary moves to 17
    image.putSector(16, volumeDescriptor(2));
    image.putSector(19, volumeDescriptor(255));
    const Listing listing = listBytes(image.bytes());
    QVERIFY2(listing.ok, qPrintable(listing.error));
    QCOMPARE(listing.names(), QStringList{"BOOT.ELF"});
}

void IsoReaderTest::rootRecordErrors_data()
{
    QTest::addColumn<std::uint32_t>("extent");
    QTest::addColumn<std::uint32_t>("length");
    QTest::addColumn<qint64>("imageSize");
    QTest::addColumn<QString>("error");

    const QString damaged = QStringLiteral("the root directory record is damaged");
    const QString ends = QStringLiteral("the image ends before its root directory");
    // Each row breaks one value of the root record. Values that are wrong in themselves give the
    // "damaged" message; values that are possible but point outside this image give the "ends"
    // message.
    QTest::newRow("extent 0") << 0u << 2048u << qint64(40 * kSector) << damaged;
    QTest::newRow("length 0") << 18u << 0u << qint64(40 * kSector) << damaged;
    // The limit is 128 KiB, or 131072 bytes, and this is one more. The image has 200 sectors,
    // enough to hold 18 * 2048 + 131073 = 167937 bytes, so only the length limit can refuse it.
    QTest::newRow("length above 128 KiB") << 18u << 131073u << qint64(200 * kSector) << damaged;
    QTest::newRow("length of 4 GiB") << 18u << 0xFFFFFFFFu << qint64(40 * kSector) << damaged;
    // The byte offset is 4294967295 * 2048 = 8796093020160, which does not fit in 32 bits. The sum
    // has to be done in 64 bits before it is compared with the image size.
    QTest::newRow("extent past the end") << 0xFFFFFFFFu << 2048u << qint64(40 * kSector) << ends;
    // Exactly 131072 bytes is still an accepted length, so this row passes the limit and fails on
    // the image: the directory would end at 167936, but 40 sectors are only 81920 bytes.
    QTest::newRow("data cut short") << 18u << 131072u << qint64(40 * kSector) << ends;
}

void IsoReaderTest::rootRecordErrors()
{
    QFETCH(std::uint32_t, extent);
    QFETCH(std::uint32_t, length);
    QFETCH(qint64, imageSize);
    QFETCH(QString, error);
    // Sector 18 is never filled with records, because each row has to fail before the first record
    // is parsed.
    FixtureImage image;
    image.putSector(16, primaryDescriptor("ROOT", extent, length));
    image.putSector(17, volumeDescriptor(255));
    image.resize(imageSize);
    const Listing listing = listBytes(image.bytes());
    QVERIFY(!listing.ok);
    QCOMPARE(listing.error, error);
}

void IsoReaderTest::namesAreUpperCasedWithoutVersion()
{
    // The names cover a plain version suffix, a directory, text after a second semicolon, no
    // version at all and a one-letter name, which must not be taken for the self or parent record.
    // The last name has bytes above 127.
    const QByteArray root = selfAndParent() + directoryRecord("boot.elf;1", 30, 10) +
                            directoryRecord("Data", 31, kSector, true) + directoryRecord("readme.txt;1;junk", 32, 5) +
                            directoryRecord("NOVERSION", 33, 7) + directoryRecord("A", 34, 1) +
                            directoryRecord(QByteArray("\xe9t\xe9;1", 5), 35, 2);
    const Listing listing = listBytes(imageWithRoot(root));
    QVERIFY2(listing.ok, qPrintable(listing.error));
    // Everything from the first semicolon on is dropped, so readme.txt;1;junk becomes README.TXT.
    // The byte E9 is read as Latin-1 and upper-cased to C9; reading it as UTF-8 would lose the
    // letter.
    QCOMPARE(listing.names(),
             (QStringList{"BOOT.ELF", "DATA", "README.TXT", "NOVERSION", "A", QStringLiteral("\u00c9T\u00c9")}));
    QCOMPARE(listing.entries[0].extent, 30u);
    QCOMPARE(listing.entries[0].size, 10u);
    QVERIFY(!listing.entries[0].isDirectory);
    QVERIFY(listing.entries[1].isDirectory);
}

void IsoReaderTest::zeroLengthSkipsToNextBlock()
{
    // A record never crosses a block boundary in ISO 9660, so a length byte of zero means that the
    // rest of the block is unused. This root takes two blocks, with the gap in the first.
    QByteArray root = selfAndParent() + directoryRecord("FIRST.BIN;1", 30, 1);
    const qsizetype afterFirst = root.size();
    // A record hidden behind the zero byte of the same block must not be read.
    root += QByteArray(2, '\0') + directoryRecord("HIDDEN.BIN;1", 31, 1);
    // Padding to a full sector puts SECOND.BIN at offset 2048, exactly where the reader has to go
    // on after the zero byte.
    root.resize(kSector, '\0');
    root += directoryRecord("SECOND.BIN;1", 32, 1);
    // The second block ends in zeros too. Skipping from there leads to the end of the data, which
    // ends the listing without an error.
    root.resize(2 * kSector, '\0');
    // Checks the fixture itself: the records must leave room in the first block, or there would be
    // no zero byte to skip from.
    QVERIFY(afterFirst < kSector);
    const Listing listing = listBytes(imageWithRoot(root));
    QVERIFY2(listing.ok, qPrintable(listing.error));
    QCOMPARE(listing.names(), (QStringList{"FIRST.BIN", "SECOND.BIN"}));
}

void IsoReaderTest::malformedRecordEndsListingKeepingEarlierEntries_data()
{
    QTest::addColumn<QByteArray>("bad");

    // Byte 0 of a record is its own length. The fixed fields take 33 bytes and a name follows
    // them, so 32 cannot hold even the byte that gives the name's length.
    QByteArray tooShort(32, '\0');
    tooShort[0] = 32;
    QTest::newRow("record of 32 bytes") << tooShort;

    // Byte 32 holds the length of the name. It now claims 200 bytes, while the record was built
    // for a name of 14, so trusting it would read into the records behind.
    QByteArray nameOverruns = directoryRecord("LONGNAME.BIN;1", 40, 1);
    nameOverruns[32] = char(200);
    QTest::newRow("name longer than its record") << nameOverruns;

    // The image goes on after the directory with padding, so reading 250 bytes would work. The
    // directory length, not the image size, has to be the bound.
    QByteArray runsPastData = directoryRecord("LAST.BIN;1", 40, 1);
    runsPastData[0] = char(250);  // the directory data ends before this record would end
    QTest::newRow("record past the data") << runsPastData;
}

void IsoReaderTest::malformedRecordEndsListingKeepingEarlierEntries()
{
    QFETCH(QByteArray, bad);
    // A valid record follows the bad one. With a length that cannot be trusted, its start is
    // unknown, so it must not be listed. The call still succeeds with what came before, unlike a
    // damaged root record, which fails the whole listing.
    QByteArray root =
        selfAndParent() + directoryRecord("KEPT.BIN;1", 30, 1) + bad + directoryRecord("AFTER.BIN;1", 31, 1);
    const Listing listing = listBytes(imageWithRoot(root));
    QVERIFY2(listing.ok, qPrintable(listing.error));
    QCOMPARE(listing.names(), QStringList{"KEPT.BIN"});
}

void IsoReaderTest::hashesAcrossChunksAndIgnoresLetterCase()
{
    // Larger than one 1 MiB read, and not a whole number of sectors.
    const QByteArray data = pattern(1024 * 1024 + 123457, 7);
    // The small file comes first and its name has other letter cases than the one asked for.
    // Hashing the large one therefore shows that both the search and the start sector are right.
    const FixtureImage image = standardImage({{"small.txt;1", "hello"}, {"Game.Elf;1", data}});
    QString error;
    QCOMPARE(hashBytes(image.bytes(), "game.ELF", &error), sha256Hex(data));
    QCOMPARE(hashBytes(image.bytes(), "SMALL.TXT", &error), sha256Hex("hello"));

    // The largest boot file accepted is exactly 64 MiB (one byte more: hashErrors).
    const qint64 limit = 64 * 1024 * 1024;
    // The file's data is all zero, so only the record has to be made here; the resize below
    // supplies the content.
    QByteArray largest = imageWithRoot(selfAndParent() + directoryRecord("BOOT.ELF;1", 20, limit));
    // The image ends with the last byte of the file, at 20 * 2048 + 67108864 = 67149824. A check
    // that is off by one at either limit would refuse it.
    largest.resize(20 * kSector + limit, '\0');
    QCOMPARE(hashBytes(largest, "boot.elf", &error), sha256Hex(QByteArray(limit, '\0')));
}

void IsoReaderTest::hashSkipsDirectoryOfTheSameName()
{
    // Both names become BOOT.ELF once the version is dropped, and the directory comes first. A
    // search that stopped at the first matching name would hash the directory's data or give up.
    const FixtureImage image =
        standardImage({{"BOOT.ELF", pattern(kSector, 1), true}, {"BOOT.ELF;1", pattern(5000, 2)}});
    QString error;
    QCOMPARE(hashBytes(image.bytes(), "BOOT.ELF", &error), sha256Hex(pattern(5000, 2)));

    // With no file of that name, the directory counts as missing. The message repeats the name as
    // the caller wrote it, not in upper case.
    const FixtureImage onlyDirectory = standardImage({{"BOOT.ELF", pattern(kSector, 1), true}});
    QVERIFY(hashBytes(onlyDirectory.bytes(), "boot.elf", &error).isEmpty());
    QCOMPARE(error, QStringLiteral("boot.elf is not on the disc"));
}

void IsoReaderTest::hashErrors_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("error");

    QTest::newRow("missing") << standardImage({{"OTHER.ELF;1", "x"}}).bytes() << "boot.elf is not on the disc";
    // A size of zero is refused. Otherwise the result would be the valid-looking hash of no data.
    QTest::newRow("empty file") << standardImage({{"BOOT.ELF;1", {}}}).bytes() << "boot.elf has an impossible size";

    // One byte over the limit, in an image of only 24 sectors. The message shows that the size is
    // checked before the end of the image is, so no read of that length is tried.
    QByteArray huge = imageWithRoot(selfAndParent() + directoryRecord("BOOT.ELF;1", 20, 64 * 1024 * 1024 + 1));
    QTest::newRow("above 64 MiB") << huge << "boot.elf has an impossible size";

    // The file's data starts at sector 20, and 100000 of its 300000 bytes are left. A partial hash
    // must not be returned.
    QByteArray truncated = standardImage({{"BOOT.ELF;1", pattern(300000, 3)}}).bytes();
    truncated.truncate(20 * kSector + 100000);
    QTest::newRow("image ends inside the file") << truncated << "the image ends before boot.elf does";

    // The size is fine but the start is far outside the image. As with the root directory, this
    // offset needs 64 bits.
    QByteArray farAway = imageWithRoot(selfAndParent() + directoryRecord("BOOT.ELF;1", 0xFFFFFFF0u, 10));
    QTest::newRow("extent past the end") << farAway << "the image ends before boot.elf does";

    // 40000 bytes is enough to pass the size check, so the descriptor error comes through the hash
    // call as it is.
    QTest::newRow("not a disc") << QByteArray(40000, 'z') << "no ISO 9660 volume descriptor at sector 16";
}

void IsoReaderTest::hashErrors()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, error);
    QString actual;
    // Each row must give both an empty hash and its own message.
    QVERIFY(hashBytes(image, "boot.elf", &actual).isEmpty());
    QCOMPARE(actual, error);
}

void IsoReaderTest::volumeIdentifierIsTrimmed()
{
    // Built with a length because a zero byte in a plain string literal would end the string.
    const QByteArray nul(1, '\0');
    // The identifier field is 32 bytes: the second value is 9 letters and 23 zero bytes, filling
    // it. The third mixes zeros and spaces on both sides, so stripping first one kind and then the
    // other would leave some behind. The space inside the name has to stay.
    const QByteArray padded[] = {
        "  MY VOLUME \t",
        "MY VOLUME" + QByteArray(23, '\0'),
        nul + " MY VOLUME " + nul + nul + " ",
    };
    for (const QByteArray& field : padded) {
        QByteArray image = standardImage({}, field).bytes();
        QBuffer buffer(&image);
        buffer.open(QIODevice::ReadOnly);
        QCOMPARE(volumeIdentifier(buffer), QStringLiteral("MY VOLUME"));
    }

    // Large enough not to fail for its size. This function has no error output, so an empty string
    // is all that tells a caller that there is no volume.
    QByteArray text(50000, 'a');
    QBuffer notDisc(&text);
    notDisc.open(QIODevice::ReadOnly);
    QCOMPARE(volumeIdentifier(notDisc), QString());
}

void IsoReaderTest::pathFormsRefuseWhatCannotBeOpened()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fifo = dir.filePath("image.iso");
    // Made with owner access only. Permissions are thus no reason for the refusal below; it has to
    // come from the file type.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString image = dir.filePath("real.iso");
    QVERIFY(writeFile(image, standardImage({{"BOOT.ELF;1", "abc"}}, "REAL").bytes()));

    // A FIFO would block in open(), a folder is no image, a missing file is missing.
    for (const QString& path : {dir.filePath("missing.iso"), dir.path(), fifo}) {
        // New for each path, so that a message left by one path cannot pass the check for the
        // next.
        QList<IsoRootEntry> entries;
        QString error;
        QVERIFY(!listRootDirectory(path, entries, &error));
        QCOMPARE(error, QStringLiteral("cannot open the file"));
        QVERIFY(hashRootFile(path, "BOOT.ELF", &error).isEmpty());
        QCOMPARE(error, QStringLiteral("cannot open the file"));
        QCOMPARE(volumeIdentifier(path), QString());
    }
    // After the refusals, a regular file goes through the same functions, which shows that they do
    // not simply refuse every path.
    QString error;
    QCOMPARE(hashRootFile(image, "boot.elf", &error), sha256Hex("abc"));
    QCOMPARE(volumeIdentifier(image), QStringLiteral("REAL"));
}

// Runs without a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(IsoReaderTest)
#include "iso_reader_test.moc"
