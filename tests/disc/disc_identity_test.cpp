// Identification of the sample discs (made by the disc maker at test time) against the
// sample title, plus the cases that need a description or an image of their own.
#include "disc/disc_identity.h"
#include "description/game_description.h"
#include "description/language.h"
#include "disc/disc_words.h"
#include "iso_fixture.h"
#include "tests/support/sample_discs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrek::launcher;
using namespace vrek::test;

// Checks how a disc image is judged against a game description and how that judgement is worded
// for the player. initTestCase makes the sample discs and loads the sample title once;
// table-driven tests then pass those images to identifyDiscImage and compare the DiscIdentity it
// returns. Cases that need another description parse inline JSON, and cases that need another
// layout write an image from standardImage into a directory of their own. The wording tests hand
// the identity on to discWords, discSummary or discEdition. Tests that install German switch back
// to English before they compare, because the installed language outlives a single test.
Q_DECLARE_METATYPE(vrek::launcher::DiscVerdict)

namespace {

// Compared in full both for the sample title and for a description whose modified_reason is empty,
// so both must yield exactly this text. More specific findings, such as a missing file, are
// expected as a sentence in front of it.
const QString kModifiedReason = QStringLiteral(
    "This disc image carries the right game but its code differs from the original disc, so it "
    "cannot be prepared.");

bool parseDescription(const QByteArray& json, GameDescription& description)
{
    // Malformed JSON gives a null document, whose object() is empty, so a typo in a test's literal
    // reaches parse as a description without any fields.
    return description.parse(QJsonDocument::fromJson(json).object());
}

// Returns the raw 32-byte SHA-256, or an empty array when the file cannot be opened or read to its
// end.
QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

}  // namespace

class DiscIdentityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pinnedHashIsTheMakersBootHash();
    void makerIsDeterministic();
    void sampleDiscs_data();
    void sampleDiscs();
    void imagesTooSmallOrMissing();
    void alternateWithoutReasonNamesThePrimaryDisc();
    void fingerprintWithoutHashAcceptsAnyContent();
    void emptyModifiedReasonGivesTheDefaultSentence();
    void primaryWinsWhenSeveralFingerprintFilesArePresent();
    void emptyBootFileIsModified();
    void alternatesAreJudgedByTheirOwnEntry();
    void verdictNames();
    void summaries_data();
    void summaries();
    void playerWords_data();
    void playerWords();
    void playerWordsInGerman_data();
    void playerWordsInGerman();
    void editionLabelFollowsTheLanguage();

private:
    // Filled once by initTestCase and deleted with the test object. Tests that write images use
    // their own QTemporaryDir, because makerIsDeterministic compares the full file listing of this
    // one.
    QTemporaryDir m_discs;
    // Shared by the tests in its English form; a test that changes it, as followLanguage does,
    // must work on a copy.
    GameDescription m_sample;
    // Only joins the path and does not check that the file exists; playerWords relies on this for
    // its missing image.
    QString disc(const QString& name) const { return m_discs.filePath(name); }
};

// Qt Test runs this before the other slots and skips them if it fails, so they can use m_discs and
// m_sample without checking them again.
void DiscIdentityTest::initTestCase()
{
    QVERIFY(m_discs.isValid());
    QString output;
    QVERIFY2(makeSampleDiscs(m_discs.path(), &output), qPrintable(output));
    QString error;
    // The path is put together by joining adjacent literals, so VREK_SOURCE_DIR has to be defined
    // as a quoted string.
    QVERIFY2(m_sample.load(QStringLiteral(VREK_SOURCE_DIR "/titles/korvane-sample.json"), &error), qPrintable(error));
}

// The title file pins a hash while the discs are made afresh on every run. If the maker's boot
// file changes, this test points to the pinned value as the cause, where the sample rows would
// just report a modified disc.
void DiscIdentityTest::pinnedHashIsTheMakersBootHash()
{
    QCOMPARE(m_sample.fingerprint.sha256, sampleBootHash(m_discs.path()));
}

void DiscIdentityTest::makerIsDeterministic()
{
    QTemporaryDir again;
    QString output;
    QVERIFY2(makeSampleDiscs(again.path(), &output), qPrintable(output));
    // Sorting by name gives both directories the same order, so the two lists can be compared
    // directly.
    const QStringList names = QDir(m_discs.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(QDir(again.path()).entryList(QDir::Files, QDir::Name), names);
    // Without this, two empty directories would compare equal and the loop below would check
    // nothing.
    QVERIFY(names.contains("korvane-sample.iso"));
    // Compared with QVERIFY2 rather than QCOMPARE so that a failure prints the name of the image
    // instead of two binary digests.
    for (const QString& name : names)
        QVERIFY2(fileDigest(m_discs.filePath(name)) == fileDigest(again.filePath(name)), qPrintable(name));
}

void DiscIdentityTest::sampleDiscs_data()
{
    QTest::addColumn<QString>("image");
    // A column of this type needs the Q_DECLARE_METATYPE at the top of the file.
    QTest::addColumn<DiscVerdict>("verdict");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("region");
    // Whether the boot file's hash is expected in the result; it stays empty when judging ends
    // before the content is hashed.
    QTest::addColumn<bool>("hashed");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("reason");  // a leading '*' means "contains"

    QTest::newRow("supported") << "korvane-sample.iso" << DiscVerdict::Supported << "BOOT.ELF"
                               << "NTSC-U" << true << "KORVANE_SAMPLE"
                               << "";
    // The disc matches an alternate entry that is not supported, so its file and region are
    // reported but its content is not hashed.
    QTest::newRow("other region")
        << "korvane-sample-other-region.iso" << DiscVerdict::OtherRegion << "BOOT_EU.ELF"
        << "PAL" << false << "KORVANE_SAMPLE_EU"
        << "This is the European disc of Korvane Sample (KRVN-50001). This version prepares only "
           "the North American disc (KRVN-00001).";
    // The disc's own hash is still reported here, although it differs from the pinned one.
    QTest::newRow("modified") << "korvane-sample-modified.iso" << DiscVerdict::Modified << "BOOT.ELF"
                              << "NTSC-U" << true << "KORVANE_SAMPLE" << kModifiedReason;
    // The boot file is found, so file and region are filled in, but the missing required file
    // settles the verdict without a hash.
    QTest::newRow("required file missing") << "korvane-sample-no-system-cnf.iso" << DiscVerdict::Modified << "BOOT.ELF"
                                           << "NTSC-U" << false << "KORVANE_SAMPLE"
                                           << "SYSTEM.CNF is missing from the disc. " + kModifiedReason;
    // The volume name and the directory entry of BOOT.ELF can still be read; only the file's
    // content runs past the end of the image.
    QTest::newRow("truncated") << "korvane-sample-truncated.iso" << DiscVerdict::Modified << "BOOT.ELF"
                               << "NTSC-U" << false << "KORVANE_SAMPLE"
                               << "BOOT.ELF could not be read from the disc (the image ends before BOOT.ELF does). " +
                                      kModifiedReason;
    // A readable disc, so the volume name is known, but neither the primary nor an alternate boot
    // file is on it. File and region therefore stay empty, and the reason lists both names that
    // were looked for.
    QTest::newRow("another game") << "another-game.iso" << DiscVerdict::NotTheGame << ""
                                  << "" << false << "ANOTHER_GAME"
                                  << "This is not a Korvane Sample disc image. \"another-game.iso\" has no BOOT.ELF or "
                                     "BOOT_EU.ELF on it. Choose a disc image of the game you own.";
    // Sector 16 starts at byte 16 * 2048 = 32768; without a descriptor there, not even a volume
    // name can be reported.
    QTest::newRow("text file") << "not-a-disc.iso" << DiscVerdict::NotADisc << ""
                               << "" << false << ""
                               << "\"not-a-disc.iso\" cannot be read as a disc image (no ISO 9660 volume descriptor at "
                                  "sector 16). It may be a damaged download or a different format (disc images are "
                                  "read as ISO 9660, BIN/CUE, CHD, CSO and ZSO).";
}

void DiscIdentityTest::sampleDiscs()
{
    QFETCH(QString, image);
    QFETCH(DiscVerdict, verdict);
    QFETCH(QString, file);
    QFETCH(QString, region);
    QFETCH(bool, hashed);
    QFETCH(QString, volume);
    QFETCH(QString, reason);

    const DiscIdentity identity = identifyDiscImage(m_sample, disc(image));
    // The names are compared instead of the enum values so that a failure prints readable words.
    QCOMPARE(verdictName(identity.verdict), verdictName(verdict));
    QCOMPARE(identity.path, disc(image));
    QCOMPARE(identity.file, file);
    QCOMPARE(identity.region, region);
    QCOMPARE(identity.volume, volume);
    // The whole sentence has to match, so a change of wording in the launcher or in the title file
    // must be repeated in the table.
    QCOMPARE(identity.reason, reason);
    QCOMPARE(identity.size, QFileInfo(disc(image)).size());
    // A SHA-256 is 32 bytes, hence 64 hex digits.
    QCOMPARE(identity.sha256.size(), hashed ? 64 : 0);
    if (verdict == DiscVerdict::Supported)
        QCOMPARE(identity.sha256, m_sample.fingerprint.sha256);
    // Modified also covers the missing-file and truncated rows, which have no hash; the comparison
    // makes sense only where one was computed.
    if (verdict == DiscVerdict::Modified && hashed)
        QVERIFY(identity.sha256 != m_sample.fingerprint.sha256);
}

void DiscIdentityTest::imagesTooSmallOrMissing()
{
    QTemporaryDir dir;
    const QString small = dir.filePath("small.iso");
    // 20000 bytes end before sector 16 begins at byte 32768, so there is no room for a volume
    // descriptor.
    QVERIFY(writeFile(small, QByteArray(20000, '\0')));
    const DiscIdentity tooSmall = identifyDiscImage(m_sample, small);
    QCOMPARE(tooSmall.verdict, DiscVerdict::NotADisc);
    QVERIFY(tooSmall.reason.contains("(too small to be a disc image)"));
    // The size is filled in even though the file was rejected.
    QCOMPARE(tooSmall.size, 20000);

    // The directory does not exist either. The reason is still expected to name just the last part
    // of the path, and the verdict is Unreadable, not NotADisc, because no content was ever seen.
    const DiscIdentity missing = identifyDiscImage(m_sample, dir.filePath("nothing/there.iso"));
    QCOMPARE(missing.verdict, DiscVerdict::Unreadable);
    QCOMPARE(missing.reason, QStringLiteral("\"there.iso\" could not be opened (cannot open the file)."));
    QCOMPARE(missing.size, 0);
    QVERIFY(missing.file.isEmpty() && missing.volume.isEmpty() && missing.sha256.isEmpty());
}

// An alternate that gives no reason of its own gets a sentence built from the primary entry's
// region_label and id, here "North American" and "KRVN-00001".
void DiscIdentityTest::alternateWithoutReasonNamesThePrimaryDisc()
{
    GameDescription description;
    // The alternate is written in lower case while the disc holds BOOT_EU.ELF, so the lookup must
    // ignore case.
    QVERIFY(parseDescription(R"({
        "id": "t", "name": "T",
        "disc": {"fingerprint": {"file": "BOOT.ELF", "region_label": "North American", "id": "KRVN-00001"},
                 "alternates": [{"file": "boot_eu.elf", "region": "PAL", "id": "KRVN-50001"}]}})",
                             description));
    const DiscIdentity identity = identifyDiscImage(description, disc("korvane-sample-other-region.iso"));
    QCOMPARE(identity.verdict, DiscVerdict::OtherRegion);
    // Reported as the description spells it, not as the disc records it.
    QCOMPARE(identity.file, QStringLiteral("boot_eu.elf"));
    QCOMPARE(identity.id, QStringLiteral("KRVN-50001"));
    QCOMPARE(identity.reason, QStringLiteral("This version prepares only the North American disc (KRVN-00001)."));
    QVERIFY(identity.sha256.isEmpty());
}

void DiscIdentityTest::fingerprintWithoutHashAcceptsAnyContent()
{
    GameDescription description;
    QVERIFY(
        parseDescription(R"({"id": "t", "name": "T", "disc": {"fingerprint": {"file": "boot.elf"}}})", description));
    // Against the sample title this same image is Modified; with no sha256 in the fingerprint
    // there is nothing to compare, so the presence of the boot file is enough.
    const DiscIdentity identity = identifyDiscImage(description, disc("korvane-sample-modified.iso"));
    QCOMPARE(identity.verdict, DiscVerdict::Supported);
    // The hash is computed and reported even when the description gives none to check against.
    QCOMPARE(identity.sha256.size(), 64);
    QVERIFY(identity.reason.isEmpty());
}

void DiscIdentityTest::emptyModifiedReasonGivesTheDefaultSentence()
{
    GameDescription description;
    // A two-digit hash can never equal a 64-digit one, so the genuine sample disc is bound to come
    // out as Modified and needs a reason.
    QVERIFY(parseDescription(R"({"id": "t", "name": "T",
        "disc": {"fingerprint": {"file": "BOOT.ELF", "sha256": "00"}, "modified_reason": ""}})",
                             description));
    // Parsing leaves the field empty; the default sentence appears only when a disc is judged.
    // QString treats null and empty as equal here.
    QCOMPARE(description.modified_reason, QString());
    const DiscIdentity identity = identifyDiscImage(description, disc("korvane-sample.iso"));
    QCOMPARE(identity.verdict, DiscVerdict::Modified);
    QCOMPARE(identity.reason, kModifiedReason);
}

void DiscIdentityTest::primaryWinsWhenSeveralFingerprintFilesArePresent()
{
    QTemporaryDir dir;
    const QString both = dir.filePath("both.iso");
    // BOOT_EU.ELF comes first in the list, so a lookup that took the first match in directory
    // order would pick the PAL entry and fail the test.
    QVERIFY(writeFile(both,
                      standardImage({{"BOOT_EU.ELF;1", "eu"}, {"BOOT.ELF;1", "us"}, {"SYSTEM.CNF;1", "cnf"}}).bytes()));
    GameDescription description;
    // The second alternate names the primary's file again in lower case. If alternates were tried
    // first, the region would read "PAL" or "shadowed" instead of "US".
    QVERIFY(parseDescription(R"({
        "id": "t", "name": "T",
        "disc": {"fingerprint": {"file": "BOOT.ELF", "region": "US"},
                 "alternates": [{"file": "BOOT_EU.ELF", "region": "PAL"},
                                {"file": "boot.elf", "region": "shadowed"}]}})",
                             description));
    const DiscIdentity identity = identifyDiscImage(description, both);
    QCOMPARE(identity.verdict, DiscVerdict::Supported);
    QCOMPARE(identity.region, QStringLiteral("US"));
    // The default volume name of standardImage, since the call above passes none.
    QCOMPARE(identity.volume, QStringLiteral("FIXTURE"));
}

void DiscIdentityTest::emptyBootFileIsModified()
{
    QTemporaryDir dir;
    const QString image = dir.filePath("empty-boot.iso");
    // BOOT.ELF gets a directory entry with zero bytes of data. SYSTEM.CNF is included so that a
    // missing required file cannot be what makes the disc Modified.
    QVERIFY(writeFile(image, standardImage({{"BOOT.ELF;1", {}}, {"SYSTEM.CNF;1", "x"}}).bytes()));
    const DiscIdentity identity = identifyDiscImage(m_sample, image);
    QCOMPARE(identity.verdict, DiscVerdict::Modified);
    // Only the start is checked; the general sentence about modified discs may follow it.
    QVERIFY2(identity.reason.startsWith("BOOT.ELF could not be read from the disc (BOOT.ELF has an impossible size). "),
             qPrintable(identity.reason));
    QVERIFY(identity.sha256.isEmpty());
}

// An alternate is held to the required files like the primary, and a supported one to
// its own checksum.
void DiscIdentityTest::alternatesAreJudgedByTheirOwnEntry()
{
    // The two images differ only in SYSTEM.CNF, which the description below lists as required.
    QTemporaryDir dir;
    const QString withSystem = dir.filePath("with-system.iso");
    const QString withoutSystem = dir.filePath("without-system.iso");
    QVERIFY(writeFile(withSystem, standardImage({{"BOOT_EU.ELF;1", "eu"}, {"SYSTEM.CNF;1", "cnf"}}).bytes()));
    QVERIFY(writeFile(withoutSystem, standardImage({{"BOOT_EU.ELF;1", "eu"}}).bytes()));
    // The digest of the two bytes stored as BOOT_EU.ELF, in lower-case hex as the identity reports
    // it.
    const QByteArray euHash = QCryptographicHash::hash("eu", QCryptographicHash::Sha256).toHex();
    // Puts one alternate entry into an otherwise fixed description, so the cases differ only in
    // that entry and in the image.
    const auto describe = [](const QByteArray& alternate) {
        GameDescription description;
        parseDescription(R"({"id": "t", "name": "T", "disc": {
            "fingerprint": {"file": "BOOT.ELF", "region": "US"},
            "alternates": [)" +
                             alternate + R"(], "required_files": ["SYSTEM.CNF"]}})",
                         description);
        return description;
    };
    // Without a "supported" key the alternate is recognised but not accepted, which leads to
    // OtherRegion.
    const QByteArray unsupported = R"({"file": "BOOT_EU.ELF", "region": "PAL", "id": "E-1"})";
    // The hash is given in upper case on purpose: the disc must still be Supported, so the letter
    // case of a description's hash does not matter.
    const QByteArray supported =
        R"({"file": "BOOT_EU.ELF", "region": "PAL", "id": "E-1", "supported": true, "sha256": ")" + euHash.toUpper() +
        R"("})";
    // Well formed at 64 digits, but not the digest of "eu", so the same disc must now be Modified.
    const QByteArray otherHash = R"({"file": "BOOT_EU.ELF", "region": "PAL", "id": "E-1", "supported": true,
                                    "sha256": ")" +
                                 QByteArray(64, 'a') + R"("})";
    // The first case shows that the required files are checked even for an unsupported alternate:
    // a missing SYSTEM.CNF gives Modified, not OtherRegion. In the last case sha256 is the disc's
    // own digest, not the one in the description.
    const struct {
        const char* name;
        QByteArray alternate;
        QString image;
        DiscVerdict verdict;
        QString reason;
        QByteArray sha256;
    } cases[] = {
        {"unsupported, required file missing",
         unsupported,
         withoutSystem,
         DiscVerdict::Modified,
         "SYSTEM.CNF is missing from the disc. " + kModifiedReason,
         {}},
        {"unsupported, complete", unsupported, withSystem, DiscVerdict::OtherRegion, {}, {}},
        {"supported, its own hash", supported, withSystem, DiscVerdict::Supported, {}, euHash},
        {"supported, another hash", otherHash, withSystem, DiscVerdict::Modified, kModifiedReason, euHash},
    };
    for (const auto& c : cases) {
        const DiscIdentity identity = identifyDiscImage(describe(c.alternate), c.image);
        QVERIFY2(identity.verdict == c.verdict, c.name);
        QCOMPARE(identity.region, QStringLiteral("PAL"));
        QCOMPARE(identity.id, QStringLiteral("E-1"));
        // The reason of an OtherRegion disc is a built sentence that
        // alternateWithoutReasonNamesThePrimaryDisc checks, so the table leaves it empty.
        if (c.verdict != DiscVerdict::OtherRegion)
            QCOMPARE(identity.reason, c.reason);
        QCOMPARE(identity.sha256.toLatin1(), c.sha256);
    }
}

void DiscIdentityTest::verdictNames()
{
    // The position in this list is cast to DiscVerdict, so the order must follow the enum's values
    // from 0 to 5. A verdict inserted in the middle of the enum needs its name at the same place
    // here.
    const QStringList names{"supported", "other_region", "modified", "not_the_game", "not_a_disc", "unreadable"};
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(verdictName(DiscVerdict(i)), names[i]);
        QCOMPARE(int(verdictFromName(names[i])), i);
    }
    // Names are matched exactly, without trimming or ignoring case, and anything unknown falls
    // back to Unreadable.
    for (const char* other : {"Supported", "", " supported", "modified\n"})
        QCOMPARE(verdictFromName(QString::fromLatin1(other)), DiscVerdict::Unreadable);
}

void DiscIdentityTest::summaries_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("summary");
    // Present parts are joined by a middle dot, with the label in brackets after the region; an
    // absent part takes its separator with it.
    QTest::newRow("all parts") << "NTSC-U"
                               << "North American"
                               << "KRVN-00001"
                               << QStringLiteral("NTSC-U (North American) \u00b7 KRVN-00001 \u00b7 game.iso");
    QTest::newRow("region only") << "PAL"
                                 << ""
                                 << "" << QStringLiteral("PAL \u00b7 game.iso");
    // The label only qualifies a region, so it is dropped when there is no region to attach it to.
    QTest::newRow("label without region") << ""
                                          << "Europe"
                                          << ""
                                          << "game.iso";
    QTest::newRow("nothing matched") << ""
                                     << ""
                                     << ""
                                     << "game.iso";
}

void DiscIdentityTest::summaries()
{
    QFETCH(QString, region);
    QFETCH(QString, label);
    QFETCH(QString, id);
    QFETCH(QString, summary);
    // Filled in by hand, because discSummary needs no image; of the path, only the file name may
    // show.
    DiscIdentity identity;
    identity.path = QStringLiteral("/discs/sub/game.iso");
    identity.region = region;
    identity.regionLabel = label;
    identity.id = id;
    QCOMPARE(discSummary(identity), summary);
}

void DiscIdentityTest::playerWords_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("headline");  // a leading '*' means "starts with"
    QTest::addColumn<QString>("details");   // a leading '*' means "contains"

    QTest::newRow("supported") << "korvane-sample.iso"
                               << ""
                               << ""
                               << "";
    QTest::newRow("other region") << "korvane-sample-other-region.iso"
                                  << "Other edition"
                                  << "*This is the European disc of Korvane Sample"
                                  << "";
    QTest::newRow("modified") << "korvane-sample-modified.iso"
                              << "Changed disc" << kModifiedReason << "";
    // This verdict is Modified too, but the player first reads what to do, and the name of the
    // missing file moves to the details.
    QTest::newRow("required file missing")
        << "korvane-sample-no-system-cnf.iso"
        << "Changed disc"
        << "This disc image lacks a file of the original disc. Copy your disc again and choose the new image."
        << "SYSTEM.CNF is missing from the disc.";
    // Also Modified, yet with a badge of its own: a file that cannot be read suggests a bad copy
    // rather than a changed disc.
    QTest::newRow("truncated") << "korvane-sample-truncated.iso"
                               << "Damaged copy"
                               << "This copy of the disc is incomplete or damaged. Copy your disc again and choose "
                                  "the new image."
                               << "BOOT.ELF could not be read from the disc (the image ends before BOOT.ELF does).";
    QTest::newRow("another game") << "another-game.iso"
                                  << "Other game"
                                  << "This is not a disc image of Korvane Sample. Choose a disc image of the game "
                                     "you own."
                                  << "*has no BOOT.ELF or BOOT_EU.ELF on it";
    QTest::newRow("text file") << "not-a-disc.iso"
                               << "Not a disc image"
                               << "*\"not-a-disc.iso\" is not a disc image the launcher can read. "
                               << "*no ISO 9660 volume descriptor at sector 16";
    // The disc maker creates no such file, so this row covers the Unreadable verdict.
    QTest::newRow("missing file") << "no-such.iso"
                                  << "Cannot be opened"
                                  << "*\"no-such.iso\" could not be opened. "
                                  << "*cannot open the file";
}

// The words the window shows; the reason itself stays what the identify command prints.
void DiscIdentityTest::playerWords()
{
    QFETCH(QString, image);
    QFETCH(QString, badge);
    QFETCH(QString, headline);
    QFETCH(QString, details);

    const DiscIdentity identity = identifyDiscImage(m_sample, disc(image));
    const DiscWords words = discWords(identity, m_sample);
    QCOMPARE(words.badge, badge);
    // The marker is cut off with mid(1) before comparing. A headline is matched at its start,
    // while details may match anywhere.
    if (headline.startsWith('*'))
        QVERIFY2(words.headline.startsWith(headline.mid(1)), qPrintable(words.headline));
    else
        QCOMPARE(words.headline, headline);
    if (details.startsWith('*'))
        QVERIFY2(words.details.contains(details.mid(1)), qPrintable(words.details));
    else
        QCOMPARE(words.details, details);

    // What a player reads first names no file system, sector or boot file, and no badge
    // promises support to come.
    const QString first = words.headline.section(QStringLiteral(". "), 0, 0);
    // Only the text up to the first ". " is searched, so later sentences may still name a format.
    for (const char* jargon : {"ISO 9660", "sector", "descriptor", "BOOT", ".ELF", "SHA"})
        QVERIFY2(!first.contains(QLatin1String(jargon)), qPrintable(first));
    QVERIFY(!words.badge.contains(QLatin1String("yet")));
}

void DiscIdentityTest::playerWordsInGerman_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("reason");  // what --identify prints: English, start of it

    QTest::newRow("required file missing")
        << "korvane-sample-no-system-cnf.iso"
        << "Veränderte Disc"
        << "Diesem Disc-Abbild fehlt eine Datei der Original-Disc. Kopiere deine Disc erneut und wähle das neue "
           "Abbild."
        << "SYSTEM.CNF fehlt auf der Disc."
        << "SYSTEM.CNF is missing from the disc. ";
    QTest::newRow("another game") << "another-game.iso"
                                  << "Anderes Spiel"
                                  << "Das ist kein Disc-Abbild von Korvane Sample. Wähle ein Disc-Abbild des Spiels, "
                                     "das du besitzt."
                                  << "Das ist kein Disc-Abbild von Korvane Sample. Auf „another-game.iso“ gibt es kein "
                                     "BOOT.ELF oder BOOT_EU.ELF. Wähle ein Disc-Abbild des Spiels, das du besitzt."
                                  << "This is not a Korvane Sample disc image.";
    // The reader's own message stays in English inside the German details, here the bracketed part
    // about sector 16.
    QTest::newRow("text file") << "not-a-disc.iso"
                               << "Kein Disc-Abbild"
                               << "„not-a-disc.iso“ ist kein Disc-Abbild, das der Launcher lesen kann. Vielleicht ist "
                                  "es beschädigt oder in einem anderen Format; wähle eine Kopie deiner Disc im Format "
                                  "ISO 9660, BIN/CUE, CHD, CSO und ZSO."
                               << "„not-a-disc.iso“ lässt sich nicht als Disc-Abbild lesen (no ISO 9660 volume "
                                  "descriptor at sector 16). Vielleicht ist der Download beschädigt oder die Datei hat "
                                  "ein anderes Format (Disc-Abbilder werden als ISO 9660, BIN/CUE, CHD, CSO und ZSO "
                                  "gelesen)."
                               << "\"not-a-disc.iso\" cannot be read as a disc image";
}

// The window's words follow the installed language; the reason the identify command
// prints and the library stores stays English.
void DiscIdentityTest::playerWordsInGerman()
{
    QFETCH(QString, image);
    QFETCH(QString, badge);
    QFETCH(QString, headline);
    QFETCH(QString, details);
    QFETCH(QString, reason);

    // German is installed before the disc is identified, not just before the words are made;
    // otherwise the check that the reason stays English would prove nothing.
    QVERIFY(installLanguage("de"));
    const DiscIdentity identity = identifyDiscImage(m_sample, disc(image));
    const DiscWords words = discWords(identity, m_sample);
    // Must come before the comparisons: a failing QCOMPARE returns at once and would leave German
    // installed for the tests that follow.
    installLanguage("en");
    QCOMPARE(words.badge, badge);
    QCOMPARE(words.headline, headline);
    QCOMPARE(words.details, details);
    QVERIFY2(identity.reason.startsWith(reason), qPrintable(identity.reason));
}

// A disc kept in launcher.json keeps the label it was judged with; shown with the description,
// an edition it names reads in the language in use, and one it does not keeps its own.
void DiscIdentityTest::editionLabelFollowsTheLanguage()
{
    // Judged while English is installed, so the stored label is "North American".
    DiscIdentity stored = identifyDiscImage(m_sample, disc(QStringLiteral("korvane-sample.iso")));
    QCOMPARE(discEdition(stored), QStringLiteral("NTSC-U (North American) \u00b7 KRVN-00001"));
    QVERIFY(installLanguage("de"));
    // A copy, because followLanguage changes the labels and m_sample has to stay English for the
    // other tests.
    GameDescription german = m_sample;
    german.followLanguage();
    // The stored id KRVN-00001 is found in the description, whose label "Nordamerika" replaces the
    // stored one.
    const QString edition = discEdition(stored, &german);
    DiscIdentity unknown = stored;
    // With an id the description does not list, there is nothing to look up and the stored English
    // label is kept, even while German is installed.
    unknown.id = QStringLiteral("KRVN-99999");
    const QString unknownEdition = discEdition(unknown, &german);
    installLanguage("en");
    QCOMPARE(edition, QStringLiteral("NTSC-U (Nordamerika) \u00b7 KRVN-00001"));
    QCOMPARE(unknownEdition, QStringLiteral("NTSC-U (North American) \u00b7 KRVN-99999"));
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(DiscIdentityTest)
#include "disc_identity_test.moc"
