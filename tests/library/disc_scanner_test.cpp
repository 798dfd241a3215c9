/*
 * Checks the search for disc images in three layers: which folders are searched, which files a
 * walk over them returns within its limits, and how the threaded scanner reports each image with a
 * verdict. The first two are plain functions, called directly and compared by their returned
 * lists. The scanner answers through signals, so its spies are connected before start() and the
 * test waits in the event loop for the end of the look. Files are made in a temporary folder local
 * to each test.
 */
#include "library/disc_scanner.h"
#include "tests/support/sample_description.h"
#include "tests/support/sample_discs.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace vrek::launcher;

namespace {

// Makes the parent folders first, so a test can name a deep path at once. True only when write()
// took the full content; the default content is enough where only names matter.
bool writeFile(const QString& path, const QByteArray& content = QByteArray("not a disc"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Keeps the order of the paths, so a comparison with the result checks the order of the findings
// too.
QStringList relativeTo(const QString& folder, const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names.append(QDir(folder).relativeFilePath(path));
    return names;
}

}  // namespace

class DiscScannerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void usualPlaces()
    {
        // Extra folders come last: "/srv/isos/" loses its trailing slash, and "/home/ann/Games" is
        // already a usual place, so it is not listed twice.
        const QStringList places = usualDiscPlaces(QStringLiteral("/home/ann"),
                                                   {QStringLiteral("/srv/isos/"), QStringLiteral("/home/ann/Games")});
        QCOMPARE(places, (QStringList{"/home/ann/Games", "/home/ann/Downloads", "/home/ann/Desktop", "/media",
                                      "/run/media", "/srv/isos"}));
    }

    // A home folder laid out as a player's: images at several depths, in a hidden folder,
    // behind links that stay inside and links that point out.
    void findsImagesInAHomeFolderAndNotThroughLinksOut()
    {
        QTemporaryDir dir;
        const QString home = dir.path() + QStringLiteral("/home");
        const QString outside = dir.path() + QStringLiteral("/elsewhere");
        // deep.iso is three folders below Desktop and within the default depth; too-deep.iso is
        // four below and must be left out.
        for (const char* name : {"Games/a.iso", "Games/sub/b.ISO", "Downloads/c.iso", "Desktop/x/y/z/deep.iso",
                                 "Desktop/x/y/z/w/too-deep.iso", "Downloads/.cache/hidden.iso", "Games/notes.txt"})
            QVERIFY(writeFile(home + QLatin1Char('/') + QLatin1String(name)));
        QVERIFY(writeFile(outside + QStringLiteral("/secret/out.iso")));
        QVERIFY(writeFile(outside + QStringLiteral("/single.iso")));
        // The first two links lead out of the home folder and must yield nothing. sub-again leads
        // to a folder that is searched anyway, so b.ISO may appear only once, and broken.iso has
        // no target.
        QVERIFY(QFile::link(outside + QStringLiteral("/secret"), home + QStringLiteral("/Games/link-out")));
        QVERIFY(QFile::link(outside + QStringLiteral("/single.iso"), home + QStringLiteral("/Games/file-out.iso")));
        QVERIFY(QFile::link(home + QStringLiteral("/Games/sub"), home + QStringLiteral("/Games/sub-again")));
        QVERIFY(QFile::link(home + QStringLiteral("/Games/nowhere"), home + QStringLiteral("/Games/broken.iso")));

        const QStringList places = usualDiscPlaces(home, {home + QStringLiteral("/Games")});
        const QStringList found = findDiscImages(places, {QStringLiteral(".iso")}, DiscScanLimits());
        QStringList inHome;
        // The usual places also name /media and /run/media of the machine running the test, so
        // whatever lies there is filtered out before comparing.
        for (const QString& path : found) {
            if (path.startsWith(dir.path()))
                inHome.append(path);
        }
        // The order is that of the places, Games before Downloads before Desktop, not the
        // alphabet. b.ISO shows that the extension matches in either case.
        QCOMPARE(relativeTo(home, inHome),
                 (QStringList{"Games/a.iso", "Games/sub/b.ISO", "Downloads/c.iso", "Desktop/x/y/z/deep.iso"}));
    }

    void stopsAtItsLimits()
    {
        QTemporaryDir dir;
        const QString games = dir.path() + QStringLiteral("/Games");
        for (int i = 0; i < 5; ++i)
            QVERIFY(writeFile(games + QStringLiteral("/disc%1.iso").arg(i)));
        QVERIFY(writeFile(games + QStringLiteral("/deeper/near.iso")));
        const QStringList places{games};
        const QStringList extensions{QStringLiteral(".iso")};

        // Each object below changes one limit and leaves the others at their defaults, so a short
        // result has one cause.
        DiscScanLimits fewImages;
        fewImages.images = 2;
        QCOMPARE(relativeTo(games, findDiscImages(places, extensions, fewImages)),
                 (QStringList{"disc0.iso", "disc1.iso"}));

        DiscScanLimits fewEntries;
        // Three entries give two images: the limit does not count images alone.
        fewEntries.entries = 3;
        QCOMPARE(findDiscImages(places, extensions, fewEntries).size(), 2);

        DiscScanLimits flat;
        // Depth 0 still searches the place itself: the five discs are found, deeper/near.iso is
        // not.
        flat.depth = 0;
        QCOMPARE(findDiscImages(places, extensions, flat).size(), 5);

        DiscScanLimits noTime;
        // Zero means no time at all, not unlimited time.
        noTime.milliseconds = 0;
        QVERIFY(findDiscImages(places, extensions, noTime).isEmpty());

        // The flag is set before the call, so even the first image must not come back.
        std::atomic<bool> cancel(true);
        QVERIFY(findDiscImages(places, extensions, DiscScanLimits(), &cancel).isEmpty());
    }

    // The look and the judging run on the scanner's thread; each image comes back judged.
    void scannerJudgesWhatItFinds()
    {
        QTemporaryDir dir;
        const QString games = dir.path() + QStringLiteral("/Games");
        QVERIFY(QDir().mkpath(games));
        QVERIFY(vrek::test::makeSupportedIso(games + QStringLiteral("/mine.iso")));
        QVERIFY(vrek::test::makeModifiedIso(games + QStringLiteral("/changed.iso")));
        QVERIFY(writeFile(games + QStringLiteral("/text.iso")));
        // A disc kept as a sheet and its BIN: found once, as the sheet.
        QVERIFY(QFile::copy(games + QStringLiteral("/mine.iso"), games + QStringLiteral("/sheet.bin")));
        QVERIFY(writeFile(games + QStringLiteral("/sheet.cue"),
                          "FILE \"sheet.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"));
        const GameDescription description = vrek::test::testDescription();
        DiscScanner scanner(description);
        QSignalSpy found(&scanner, &DiscScanner::found);
        QSignalSpy finished(&scanner, &DiscScanner::finished);
        QVERIFY(scanner.start({games}));
        QVERIFY(!scanner.start({games}));  // one look at a time
        QVERIFY(finished.wait(10000));
        QVERIFY(!scanner.isRunning());
        // The folder holds five files with disc extensions but four verdicts are expected, because
        // sheet.bin gets no report of its own.
        QMap<QString, DiscVerdict> verdicts;
        for (const QList<QVariant>& call : found) {
            const auto disc = call.at(0).value<DiscIdentity>();
            verdicts.insert(QFileInfo(disc.path).fileName(), disc.verdict);
        }
        // The fallback Unreadable differs from each expected verdict, so an image that was never
        // reported fails its comparison.
        QCOMPARE(verdicts.value(QStringLiteral("mine.iso"), DiscVerdict::Unreadable), DiscVerdict::Supported);
        QCOMPARE(verdicts.value(QStringLiteral("changed.iso"), DiscVerdict::Unreadable), DiscVerdict::Modified);
        QCOMPARE(verdicts.value(QStringLiteral("text.iso"), DiscVerdict::Unreadable), DiscVerdict::NotADisc);
        QCOMPARE(verdicts.value(QStringLiteral("sheet.cue"), DiscVerdict::Unreadable), DiscVerdict::Supported);
        QCOMPARE(verdicts.size(), 4);
    }

    // Gone before its thread is done: the look stops and nothing arrives afterwards.
    void destroyedWhileLooking()
    {
        QTemporaryDir dir;
        const QString games = dir.path() + QStringLiteral("/Games");
        // Forty separate folders give the thread a walk to be busy with when its owner goes away.
        for (int i = 0; i < 40; ++i)
            QVERIFY(writeFile(games + QStringLiteral("/f%1/disc.iso").arg(i)));
        const GameDescription description = vrek::test::testDescription();
        auto scanner = std::make_unique<DiscScanner>(description);
        QVERIFY(scanner->start({games}));
        scanner.reset();
        // Gives events still queued their turn, so a late delivery to the destroyed scanner would
        // show here.
        QCoreApplication::processEvents();
    }
};

QTEST_GUILESS_MAIN(DiscScannerTest)
#include "disc_scanner_test.moc"
