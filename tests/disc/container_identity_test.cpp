// Identification through each disc image container the reader knows: the sample disc's
// verdict and boot file digest, whatever holds it, and the verdict of a damaged container.
#include "description/game_description.h"
#include "disc/disc_identity.h"
#include "disc/iso_reader.h"
#include "tests/discimage/image_makers.h"
#include "tests/support/sample_description.h"
#include "tests/support/sample_discs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace vrek::launcher;
using namespace vrek::test;
using namespace vrek::discimage::testing;

// The macro has to be used at global scope, which is why the type is fully qualified. It lets a
// verdict travel as test data from addColumn to QFETCH.
Q_DECLARE_METATYPE(vrek::launcher::DiscVerdict)

namespace {

using Maker = std::function<QString(const QDir&, const std::string& iso)>;

// A short write counts as a failure, just like a failed open. An existing file is truncated, and
// the QFile destructor closes the file on return, before a reader opens it by path.
bool writeBytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// Turns a failed write into an empty path, the failure signal that verdicts() checks before it
// identifies anything.
QString written(const QDir& dir, const QString& name, const std::string& bytes)
{
    return writeBytes(dir.filePath(name), bytes) ? dir.filePath(name) : QString();
}

QString chdman(const QDir& dir, const QStringList& arguments, const std::string& iso)
{
    if (!writeBytes(dir.filePath("disc.iso"), iso))
        return {};
    QProcess tool;
    // The subcommand and its own options come first, then the input and output. With -f an output
    // file that already exists is overwritten.
    tool.start(QStringLiteral(VREK_CHDMAN),
               arguments + QStringList{"-i", dir.filePath("disc.iso"), "-o", dir.filePath("disc.chd"), "-f"});
    // The wait is limited to two minutes and also returns false if the tool never started, so both
    // cases end in the empty path.
    return tool.waitForFinished(120000) && tool.exitCode() == 0 ? dir.filePath("disc.chd") : QString();
}

// The sample's BOOT.ELF in the middle of its hunks: the hunk to damage.
std::uint64_t bootHunk(const QString& isoPath)
{
    QList<IsoRootEntry> entries;
    listRootDirectory(isoPath, entries);
    for (const IsoRootEntry& entry : entries) {
        // Extents count 2048-byte sectors, and the divisor must equal the hunk size of the image
        // being damaged. With extent 20 and size 10000, the middle byte is 40960 + 5000 = 45960,
        // which lies in hunk 11. Widening first keeps the product from overflowing 32 bits.
        if (entry.name == QLatin1String("BOOT.ELF"))
            return (std::uint64_t(entry.extent) * 2048 + entry.size / 2) / 4096;
    }
    return 0;
}

}  // namespace

// Qt Test runs initTestCase() once to load the sample ISO, then verdicts() once for each row of
// verdicts_data(). A row carries a Maker that wraps the ISO in a container, or breaks one, and
// returns the path to identify.
class ContainerIdentityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void verdicts_data();
    void verdicts();

private:
    // Has to last as long as the test object, because verdicts() goes back to this folder for the
    // expected boot hash.
    QTemporaryDir m_discs;
    std::string m_iso;
};

void ContainerIdentityTest::initTestCase()
{
    QString output;
    // A failure here makes Qt Test skip the rows, so none runs against an empty m_iso.
    QVERIFY2(makeSampleDiscs(m_discs.path(), &output), qPrintable(output));
    QFile iso(m_discs.filePath("korvane-sample.iso"));
    QVERIFY(iso.open(QIODevice::ReadOnly));
    const QByteArray bytes = iso.readAll();
    m_iso.assign(bytes.constData(), std::size_t(bytes.size()));
}

void ContainerIdentityTest::verdicts_data()
{
    QTest::addColumn<Maker>("make");
    QTest::addColumn<DiscVerdict>("verdict");
    QTest::addColumn<QString>("reason");  // a part of the reason; empty for a supported disc

    // The data track is in the second file, so a reader that simply took the first file would find
    // only audio.
    const QString sheet = QStringLiteral("FILE \"Track 01.bin\" BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
                                         "FILE \"Track 02.bin\" BINARY\n TRACK 02 MODE2/2352\n  INDEX 01 00:00:00\n");
    // The makers run after this function has returned, so the sheet is captured by value.
    QTest::newRow("mode2 sheet after an audio track")
        << Maker([sheet](const QDir& d, const std::string& iso) {
               writeBytes(d.filePath("Track 01.bin"), audioTrack(150));
               writeBytes(d.filePath("Track 02.bin"), rawTrack(iso, RawMode::Mode2_2352));
               return written(d, "disc.cue", sheet.toStdString());
           })
        << DiscVerdict::Supported << QString();
    // No cue sheet is written beside it, so only the file itself can show that its sectors are
    // 2352 bytes long.
    QTest::newRow("lone bin") << Maker([](const QDir& d, const std::string& iso) {
        return written(d, "disc.bin", rawTrack(iso, RawMode::Mode1_2352));
    }) << DiscVerdict::Supported << QString();
    QTest::newRow("chdman createcd") << Maker([](const QDir& d, const std::string& iso) {
        return chdman(d, {"createcd"}, iso);
    }) << DiscVerdict::Supported << QString();
    QTest::newRow("chdman createraw") << Maker([](const QDir& d, const std::string& iso) {
        // Hunks of 4096 bytes hold two 2048-byte units each.
        return chdman(d, {"createraw", "-hs", "4096", "-us", "2048"}, iso);
    }) << DiscVerdict::Supported << QString();
    QTest::newRow("cdzs chd") << Maker([](const QDir& d, const std::string& iso) {
        return written(d, "disc.chd", writeChd(iso, ChdKind::CdZstd));
    }) << DiscVerdict::Supported << QString();
    QTest::newRow("cso v2") << Maker([](const QDir& d, const std::string& iso) {
        return written(d, "disc.cso", compressedIso(iso, CsoKind::CsoV2));
    }) << DiscVerdict::Supported << QString();
    QTest::newRow("zso") << Maker([](const QDir& d, const std::string& iso) {
        return written(d, "disc.zso", compressedIso(iso, CsoKind::Zso));
    }) << DiscVerdict::Supported << QString();

    QTest::newRow("chd with a damaged boot file hunk") << Maker([](const QDir& d, const std::string& iso) {
        // bootHunk() lists a directory from a path, so the plain image has to be on disk as well.
        writeBytes(d.filePath("plain.iso"), iso);
        std::vector<std::uint64_t> offsets;
        std::string chd = writeChd(iso, ChdKind::RawZstd, {}, &offsets);
        // Flips one bit inside the stored data of the boot file's hunk. The header and map stay as
        // written, so the image still opens and only reading BOOT.ELF fails.
        chd[offsets.at(bootHunk(d.filePath("plain.iso"))) + 8] ^= 0x20;
        return written(d, "disc.chd", chd);
    }) << DiscVerdict::Modified << QStringLiteral("BOOT.ELF could not be read from the disc (hunk ");
    QTest::newRow("chd with a wrong map crc") << Maker([](const QDir& d, const std::string& iso) {
        std::string chd = writeChd(iso, ChdKind::RawZstd);
        // Changes the stored CRC and not the map entries, so the mismatch alone must get the image
        // refused.
        chd[124 + 10] ^= 0x01;  // no metadata: the map follows the header
        return written(d, "disc.chd", chd);
    }) << DiscVerdict::NotADisc << QStringLiteral("(the CHD's hunk map fails its CRC check)");
    QTest::newRow("sheet naming a missing file") << Maker([](const QDir& d, const std::string&) {
        return written(d, "disc.cue", "FILE \"gone.bin\" BINARY\n TRACK 01 MODE1/2352\n  INDEX 01 00:00:00\n");
    }) << DiscVerdict::Unreadable << QStringLiteral("could not be opened (cannot open \"gone.bin\", which the cue sheet names).");
    QTest::newRow("sheet naming a file outside its folder") << Maker([](const QDir& d, const std::string& iso) {
        // The named file exists and holds a good track, so the refusal comes from its location and
        // not from a failed open.
        writeBytes(d.filePath("outside.bin"), rawTrack(iso, RawMode::Mode1_2352));
        d.mkdir("sheet");
        return written(QDir(d.filePath("sheet")), "disc.cue",
                       "FILE \"../outside.bin\" BINARY\n TRACK 01 MODE1/2352\n  INDEX 01 00:00:00\n");
    }) << DiscVerdict::NotADisc << QStringLiteral("outside the sheet's folder");
}

void ContainerIdentityTest::verdicts()
{
    QFETCH(Maker, make);
    QFETCH(DiscVerdict, verdict);
    QFETCH(QString, reason);
    // Each row gets a fresh folder, so rows that reuse names such as disc.chd cannot see each
    // other's files.
    QTemporaryDir work;
    const QString path = make(QDir(work.path()), m_iso);
    QVERIFY2(!path.isEmpty(), "the image could not be made");
    const DiscIdentity identity = identifyDiscImage(sampleDescription(), path);
    QCOMPARE(identity.verdict, verdict);
    if (verdict == DiscVerdict::Supported) {
        QCOMPARE(identity.sha256, sampleBootHash(m_discs.path()));
        QCOMPARE(identity.volume, QStringLiteral("KORVANE_SAMPLE"));
    } else {
        // Only a part is matched, which leaves details such as the hunk number open. An empty
        // expected reason would match anything, so a row with another verdict needs a real text.
        QVERIFY2(identity.reason.contains(reason), qPrintable(identity.reason));
    }
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include has to stay
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(ContainerIdentityTest)
#include "container_identity_test.moc"
