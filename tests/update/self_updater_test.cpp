// SelfUpdater against a fake release API on 127.0.0.1: every failure row, the quiet
// no-update cases, a cancel mid-download and a whole hand-over that really runs.
#include "update/self_updater.h"
#include "tests/prepare/small_disk.h"
#include "tests/support/fifo_feed.h"
#include "tests/support/hang_guard.h"
#include "tests/support/update_world.h"
#include "update/unpacked_tree.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <atomic>
#include <cstring>
#include <optional>

using namespace vrek::launcher;
using namespace vrek::test;

namespace {

// Runs the updater against fake local release servers and compares its signals, its log and what
// it leaves on disk. Most cases set up an UpdateWorld, start the server, publish a release before
// the running one and then call runToEnd, which checks, waits for the offer, downloads and waits
// for failed or restartRequired. The server comes before the listing because the asset URLs carry
// its port. Signed cases share the keys that initTestCase puts into m_keys and are skipped without
// minisign. The pipe cases swap the archive for a FIFO when the checking phase is announced.
const char* const kNotInstalled = "The update could not be installed. The launcher carries on with this version.";
const char* const kNotUnpacked =
    "The update could not be unpacked. Make sure there is free space on this computer and try again.";
// Shown when an asset cannot be fetched. An archive that arrives with the wrong size or checksum
// gives kIncomplete instead.
const char* const kNotDownloaded =
    "The update could not be downloaded. The launcher carries on with this version; it tries again next time.";
const char* const kIncomplete =
    "The downloaded update was not complete. The launcher carries on with this version; it tries again next time.";

// One value for each row of failures_data. The rows carry it as an int, and failures() casts it
// back to pick the archive, digest, folder or PATH to spoil.
enum class Fault {
    NothingChosen,
    ArchiveNotWritable,
    AssetMissing,
    SizeDiffers,
    DigestFileMissing,
    DigestMismatch,
    NoDigest,
    NoGameFolder,
    NotAnArchive,
    OtherBundleFolder,
    NoUnpacker,
    ScriptNotWritable,
    LauncherOneFolderDown,
    ConnectionCut,
    DataFolderOpenToOthers,
    GameFolderIsALink,
    LauncherIsALink,
    HostileEntries,
    OnlyUnzip,
    LinkOutside,
    SetUserId,
    DeviceNode,
};

// The release the world serves: v2.0 with its zip and digest, listed before the running v1.0.
struct Served {
    QString tag = QStringLiteral("v2.0");
    QByteArray zip;
    QString zipName;
};

// Publishes one release and the running v1.0 behind it. The digest file is served even when
// listDigest is false; only the listing leaves it out. An entry in sizes replaces the size listed
// for that asset, and 0 there means that no size is known.
Served serveRelease(UpdateWorld& world, const QByteArray& zip, const QByteArray& digestFile,
                    const QJsonObject& sizes = {}, bool listDigest = true, const QString& tag = QStringLiteral("v2.0"))
{
    Served served;
    served.tag = tag;
    served.zip = zip;
    served.zipName = world.assetName(tag);
    world.serveAsset(served.zipName, zip);
    world.serveAsset(served.zipName + ".sha256", digestFile);
    QStringList assets{served.zipName};
    if (listDigest)
        assets << served.zipName + ".sha256";
    world.writeListing({world.release(tag, assets, false, sizes), world.release("v1.0", {})});
    return served;
}

// The checksum file's usual form: the hex digest, two spaces, the file name and a newline.
QByteArray digestLine(const QByteArray& data, const QString& name)
{
    return sha256Hex(data) + "  " + name.toUtf8() + "\n";
}

// Runs check and, when it finds the release, the download; waits for the end.
void runToEnd(SelfUpdater& updater, QSignalSpy& failed, QSignalSpy& restart)
{
    // Caught even where the event loop no longer turns (a download held on this thread).
    const vrek::test::HangGuard guard(std::chrono::seconds(45), "an update run");
    // The spy exists before check() is called, so the offer cannot slip past it.
    QSignalSpy available(&updater, &SelfUpdater::updateAvailable);
    updater.check();
    // A failing QVERIFY leaves this helper only. The caller goes on with both spies empty, so its
    // own checks must hold up without a finished run.
    QVERIFY(available.wait(15000));
    updater.startDownload();
    // Either signal ends the run. The two waits add up to 35 seconds at most, which stays below
    // the guard's 45.
    QTRY_VERIFY_WITH_TIMEOUT(failed.size() + restart.size() > 0, 20000);
}

}  // namespace

class SelfUpdaterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failures_data();
    void failures();
    void quietWhenNothingToDo_data();
    void quietWhenNothingToDo();
    void cancelDuringDownload();
    void endlessAssetStopsAtItsCeiling_data();
    void endlessAssetStopsAtItsCeiling();
    void wholeUpdateHandsOverAndRestarts();
    void unpackedTreeCheck_data();
    void unpackedTreeCheck();
    void scriptOnAFullDiskKeepsTheOldOne();
    void initTestCase();
    void signedUpdates_data();
    void signedUpdates();
    void logsAMegabyteUrl();
    void signingTimesAndBuildFloor_data();
    void signingTimesAndBuildFloor();
    void olderSignedReleaseFirstOverThisBuild();
    void aSignedArchiveIsReadOnceOffTheGuiThread();
    void stoppedMidCheckTheReadEnds_data();
    void stoppedMidCheckTheReadEnds();

private:
    // Holds the key pairs "publisher" and "other" for the signed cases. It lives as long as the
    // test object, so the keys are made once.
    QTemporaryDir m_keys;
};

// The old script was removed before the new one was written: a full disk left none.
void SelfUpdaterTest::scriptOnAFullDiskKeepsTheOldOne()
{
    QTemporaryDir folder;
    const QString disk = folder.filePath("disk");
    // A real 256 KiB file system, so the write fails in the kernel and not in a stub. Where
    // mounting is not allowed the case is skipped.
    vrek::prepare::testing::SmallDisk small(disk.toStdString(), "256k");
    if (!small.mounted())
        QSKIP(vrek::prepare::testing::kCannotMount);
    const QString script = disk + "/update.sh";
    // Written before the filler, while there is still room.
    QVERIFY(writeFile(script, "#!/bin/sh\nold\n"));
    QFile filler(disk + "/filler");
    // Unbuffered, so each write reaches the disk and a full disk shows in the return value; a
    // buffer would accept the block and fail later.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    // Ends at the first short or failed write. With 4096-byte blocks a 256 KiB disk takes at most
    // 64 rounds.
    while (filler.write(block) == block.size()) {
    }
    QString error;
    // 64 KiB cannot fit any more. The call has to report the failure and leave the old script
    // whole, so the old one may not be removed or cut before the new one is written.
    QVERIFY(!writeHandOverScript(script, QByteArray(64 * 1024, '#'), &error));
    QVERIFY2(error.contains("No space left on device"), qPrintable(error));
    QCOMPARE(readFile(script), QByteArray("#!/bin/sh\nold\n"));
    QCOMPARE(QFile::permissions(script) & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther),
             QFile::Permissions());
}

// The fault is the start of the expected message, with "root/" standing for the temporary folder,
// whose path is known only when the case runs.
void SelfUpdaterTest::unpackedTreeCheck_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("fault");  // empty: the tree may be handed over
    QTest::newRow("plain files and inner links") << "inner"
                                                 << "";
    QTest::newRow("a fifo") << "fifo"
                            << "refused fifo: root/game/pipe";
    QTest::newRow("a socket") << "socket"
                              << "refused socket: root/game/sock";
    QTest::newRow("set-user-id") << "setuid"
                                 << "refused set-user-id file: root/game/tool";
    QTest::newRow("set-group-id") << "setgid"
                                  << "refused set-group-id file: root/game/tool";
    QTest::newRow("absolute link out") << "absolute"
                                       << "refused link out of the tree: root/game/out";
    QTest::newRow("chain of links out") << "chain"
                                        << "refused link out of the tree: root/game/b";
}

// The walk on its own, for the kinds an archive cannot be made to unpack as every user.
void SelfUpdaterTest::unpackedTreeCheck()
{
    QFETCH(QString, entry);
    QFETCH(QString, fault);
    QTemporaryDir folder;
    const QString root = folder.filePath("root");
    // This file and the two links below are in the tree for every row. The plain row shows that
    // they are accepted, so a refusal in another row comes from the entry added to it.
    QVERIFY(writeFile(root + "/game/korvane", "game", true));
    QVERIFY(QFile::link("korvane", root + "/game/same"));
    // Goes up and comes back: from the root, game/../game is the game folder again, so a ".." in a
    // link is no reason to refuse it.
    QVERIFY(QFile::link("game/../game", root + "/up-and-back"));
    const QByteArray game = QFile::encodeName(root + "/game");
    if (entry == "fifo")
        QCOMPARE(::mkfifo(game + "/pipe", 0644), 0);
    // Binding a local socket creates its file, and closing the descriptor does not remove it, so
    // the walk still finds it.
    if (entry == "socket") {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = game + "/sock";
        // The path must be shorter than sun_path so that one zero byte from the cleared structure
        // is left to end it.
        QVERIFY(name.size() < int(sizeof(address.sun_path)));
        std::memcpy(address.sun_path, name.constData(), name.size());
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    if (entry == "setuid" || entry == "setgid") {
        QVERIFY(writeFile(root + "/game/tool", "x", true));
        // The leading digit is the special bit: 4 sets the user id and 2 the group id, over the
        // ordinary mode 755.
        QCOMPARE(::chmod(game + "/tool", entry == "setuid" ? 04755 : 02755), 0);
    }
    if (entry == "absolute")
        QVERIFY(QFile::link("/etc", root + "/game/out"));
    if (entry == "chain") {  // each step looks local; together they leave the root
        QVERIFY(QDir().mkpath(root + "/game/deep/er"));
        QVERIFY(QFile::link("deep/er", root + "/game/a"));
        QVERIFY(QFile::link("a/../../..", root + "/game/b"));
    }
    QString detail;
    const bool ok = checkUnpackedTree(root, &detail);
    // An empty fault means that the tree must be accepted; a filled one means that it must be
    // refused.
    QCOMPARE(ok, fault.isEmpty());
    if (!ok)
        QVERIFY2(detail.startsWith(QString(fault).replace("root/", root + "/")), qPrintable(detail));
}

// Each row gives the sentence the player sees and the text expected after "FAILED: " in the log.
// Many causes share one sentence, so the detail is what tells them apart.
void SelfUpdaterTest::failures_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("detail");  // with {digest}, {size} and {update} filled in

    QTest::newRow("nothing chosen") << int(Fault::NothingChosen) << kNotInstalled << "nothing to install";
    QTest::newRow("archive not writable") << int(Fault::ArchiveNotWritable) << kNotUnpacked << "cannot write {update}/";
    QTest::newRow("asset missing") << int(Fault::AssetMissing) << kNotDownloaded << "server replied: Not Found";
    // The listing says 7 bytes and the real archive is larger, so the download is stopped by the
    // listed size before any checksum is compared.
    QTest::newRow("size differs") << int(Fault::SizeDiffers) << kIncomplete
                                  << "more than the 7 bytes the release lists";
    QTest::newRow("digest file missing") << int(Fault::DigestFileMissing) << kNotDownloaded
                                         << "server replied: Not Found";
    QTest::newRow("digest mismatch") << int(Fault::DigestMismatch) << kIncomplete
                                     << "checksum {digest}, the release lists 00000000";
    // The newline is part of the expected text: with no digest listed, the log line ends right
    // after "lists ".
    QTest::newRow("no digest") << int(Fault::NoDigest) << kIncomplete << "checksum {digest}, the release lists \n";
    QTest::newRow("no game folder") << int(Fault::NoGameFolder) << kNotUnpacked
                                    << "no launcher under {update}/unpacked/Korvane-linux-x86_64";
    // Text that is no archive gives the same detail as an archive without the right folder: what
    // counts is whether a launcher lies where it should, not how the unpacker ended.
    QTest::newRow("not an archive") << int(Fault::NotAnArchive) << kNotUnpacked
                                    << "no launcher under {update}/unpacked/Korvane-linux-x86_64";
    QTest::newRow("other bundle folder") << int(Fault::OtherBundleFolder) << kNotUnpacked
                                         << "no launcher under {update}/unpacked/Korvane-linux-x86_64";
    QTest::newRow("no unpacker") << int(Fault::NoUnpacker) << kNotUnpacked << "no launcher under";
    QTest::newRow("launcher one folder down") << int(Fault::LauncherOneFolderDown) << kNotUnpacked
                                              << "no bin/launcher under {update}/unpacked/Korvane-linux-x86_64";
    // The detail is empty because the wording of a broken connection comes from the network layer;
    // the player's sentence is still compared.
    QTest::newRow("connection cut") << int(Fault::ConnectionCut) << kNotDownloaded << "";
    QTest::newRow("script not writable") << int(Fault::ScriptNotWritable) << kNotInstalled
                                         << "cannot write {update}.sh";
    QTest::newRow("game folder is a link")
        << int(Fault::GameFolderIsALink) << kNotInstalled
        << "refused link out of the tree: {update}/unpacked/Korvane-linux-x86_64/game";
    QTest::newRow("launcher is a link")
        << int(Fault::LauncherIsALink) << kNotInstalled
        << "refused link out of the tree: {update}/unpacked/Korvane-linux-x86_64/launcher";
    // The archive has several entries that climb out; the log must name the first one in its
    // order.
    QTest::newRow("entries climbing out")
        << int(Fault::HostileEntries) << kNotInstalled << "unsafe entry ../../escaped-up";
    QTest::newRow("a link out of the new root")
        << int(Fault::LinkOutside) << kNotInstalled
        << "refused link out of the tree: {update}/unpacked/Korvane-linux-x86_64/game/data";
    QTest::newRow("a set-user-id file")
        << int(Fault::SetUserId) << kNotInstalled
        << "refused set-user-id file: {update}/unpacked/Korvane-linux-x86_64/game/helper";
    QTest::newRow("a device node") << int(Fault::DeviceNode) << kNotInstalled
                                   << "refused device: {update}/unpacked/Korvane-linux-x86_64/game/disk";
    QTest::newRow("only unzip, not an archive")
        << int(Fault::OnlyUnzip) << kNotUnpacked << "no launcher under {update}/unpacked/Korvane-linux-x86_64";
    QTest::newRow("data folder open to others")
        << int(Fault::DataFolderOpenToOthers) << kNotInstalled << "{data} is writable by other users";
}

// Each row spoils one thing before the run. Then come the checks that hold for every row: one
// failure and no restart, a well-formed log, no update folder, the old launcher in place and
// nothing written outside. The count of unpack tries, which depends on the fault, is compared
// last.
void SelfUpdaterTest::failures()
{
    QFETCH(int, fault);
    QFETCH(QString, text);
    QFETCH(QString, detail);
    UpdateWorld world;
    QString error;
    QVERIFY2(world.setUp(&error), qPrintable(error));

    const Fault kind = Fault(fault);
    // Bodies past 20000 bytes are cut short: only the archive of that row is so big.
    QVERIFY2(
        world.startServer(kind == Fault::ConnectionCut ? QStringList{"--cut-after", "20000"} : QStringList{}, &error),
        qPrintable(error));
    // The flag leaves the game folder out of the archive, and the last argument renames the top
    // folder; an empty name keeps the usual one.
    QByteArray zip = world.makeZip("new", kind != Fault::NoGameFolder,
                                   kind == Fault::OtherBundleFolder ? QStringLiteral("Korvane-other") : QString());
    if (kind == Fault::NotAnArchive || kind == Fault::OnlyUnzip)
        zip = QByteArray("this is no zip archive\n").repeated(100);
    // Outside the update folder: nothing in it may change, nothing may land beside it.
    const QString outside = world.root + "/outside";
    // A link or entry that leads out would change this file or add one beside it. Both are looked
    // at after the run.
    QVERIFY(writeFile(outside + "/korvane", "someone else's\n"));
    const QString top = world.description.bundleFolderName(world.platform) + "/";
    // makeZipOf takes its entries as text: name=content for a file, name@target for a link, and
    // name#mode=content where the stored mode matters.
    const QString launcherEntry = top + "launcher=" + QString::fromUtf8(standInLauncher("new"));
    if (kind == Fault::GameFolderIsALink)
        zip = world.makeZipOf({launcherEntry, top + "game@" + outside});
    if (kind == Fault::LauncherIsALink)
        zip = world.makeZipOf({top + "launcher@" + outside + "/korvane", top + "game/korvane=new game"});
    // Tries four ways out: climbing with "..", climbing from inside the top folder, an absolute
    // path, and a file placed through a link made one entry earlier. The names start with
    // "escaped" so that one search finds whatever got through.
    if (kind == Fault::HostileEntries)
        zip = world.makeZipOf({launcherEntry, top + "game/korvane=new game", "../../escaped-up=x",
                               top + "../../../escaped-up-too=x", world.root + "/escaped-absolute=x",
                               top + "game/out@" + outside, top + "game/out/escaped-through-link=x"});
    const QString gameEntry = top + "game/korvane=new game";
    // From the game folder the first ".." is the new root and the second is the unpack folder, so
    // the link ends at "other" beside the new root. The entry other/x makes that target exist.
    if (kind == Fault::LinkOutside)  // the link stays inside the unpack folder, not the new root
        zip = world.makeZipOf({launcherEntry, gameEntry, top + "game/data@../../other", "other/x=y"});
    if (kind == Fault::SetUserId || kind == Fault::DeviceNode) {
        if (::geteuid() != 0)
            QSKIP("only root unpacks mode bits and device nodes as the archive stores them");
        // The modes are full octal file modes: 104755 is a regular file with the set-user-id bit
        // and 755, and 020644 is a character device with 644.
        zip = world.makeZipOf({launcherEntry, gameEntry,
                               kind == Fault::SetUserId ? top + "game/helper#104755=x" : top + "game/disk#020644="});
    }
    QVERIFY(!zip.isEmpty());
    // Padded before the digest is computed, so the checksum fits the padded file and the cut
    // connection is the only thing wrong.
    if (kind == Fault::ConnectionCut)
        zip.append(QByteArray(100000, 'p'));
    const QString zipName = world.assetName("v2.0");
    // Computed from the final bytes. A change to the archive has to stand above this line, or the
    // row would fail on its checksum instead of on its own fault.
    QByteArray digest = digestLine(zip, zipName);
    if (kind == Fault::DigestMismatch)
        digest = "00000000  " + zipName.toUtf8() + "\n";
    QJsonObject sizes;
    if (kind == Fault::SizeDiffers)
        sizes.insert(zipName, 7);
    serveRelease(world, zip, digest, sizes, kind != Fault::NoDigest);
    // Removed after the listing was written, so the release still names the asset and the server
    // answers Not Found.
    if (kind == Fault::AssetMissing)
        QFile::remove(world.serveFolder + "/assets/" + zipName);
    if (kind == Fault::DigestFileMissing)
        QFile::remove(world.serveFolder + "/assets/" + zipName + ".sha256");
    // A plain file in the folder's place keeps the folder from being created, for root as well,
    // whom a missing write permission would not stop.
    if (kind == Fault::ArchiveNotWritable)
        QVERIFY(writeFile(world.updateFolder(), "a file where the folder goes\n"));
    // The other way round: a folder stands where the script file has to go.
    if (kind == Fault::ScriptNotWritable)
        QVERIFY(QDir().mkpath(world.dataFolder + "/update.sh"));
    if (kind == Fault::DataFolderOpenToOthers)
        QVERIFY(QFile::setPermissions(world.dataFolder, QFile::permissions(world.dataFolder) | QFile::WriteOther));

    // Kept so that it can be put back after the run; the search with "find" further down needs the
    // real PATH again.
    const QByteArray savedPath = qgetenv("PATH");
    QTemporaryDir emptyBin;
    // An empty folder as the whole PATH means that no unpacker can be found.
    if (kind == Fault::NoUnpacker)
        qputenv("PATH", emptyBin.path().toUtf8());
    if (kind == Fault::OnlyUnzip) {
        // Looked up while PATH is still the real one. The folder then gets a link to this single
        // tool and becomes the whole PATH.
        const QString unzip = QStandardPaths::findExecutable("unzip");
        QVERIFY(!unzip.isEmpty() && QFile::link(unzip, emptyBin.filePath("unzip")));
        qputenv("PATH", emptyBin.path().toUtf8());
    }

    auto updater = world.makeUpdater();
    if (kind == Fault::LauncherOneFolderDown) {
        // Found through "../game", so the new release must hold bin/launcher too.
        QVERIFY(writeFile(world.releaseFolder + "/bin/launcher", standInLauncher("old"), true));
        // The launcher now sits in bin, one level below the release folder, and the new archive
        // has it at the top, so the expected bin/launcher is missing there.
        updater->setLauncher(world.releaseFolder + "/bin/launcher", 0);
    }
    QSignalSpy failed(updater.get(), &SelfUpdater::failed);
    QSignalSpy restart(updater.get(), &SelfUpdater::restartRequired);
    if (kind == Fault::NothingChosen) {
        // No check came first, so there is no release to fetch. No event loop runs before the
        // spies are read, so the failure must be signalled within this call.
        updater->startDownload();
    } else {
        runToEnd(*updater, failed, restart);
    }
    qputenv("PATH", savedPath);

    QCOMPARE(restart.size(), 0);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), text);
    const QString log = world.logText();
    // Fills the placeholders in a copy, because replace changes the string it is called on.
    const QString expectedDetail = QString(detail)
                                       .replace("{digest}", QString::fromLatin1(sha256Hex(zip)))
                                       .replace("{size}", QString::number(zip.size()))
                                       .replace("{update}", world.updateFolder())
                                       .replace("{data}", world.dataFolder);
    const QRegularExpression logLine(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d [^\\n]+$"),
                                     QRegularExpression::MultilineOption);
    // As many well-formed lines as newlines means that each line has its time stamp, also where
    // output of the unpacker or a server's answer was logged.
    QCOMPARE(log.count(logLine), log.count('\n'));
    QVERIFY(log.endsWith('\n'));
    // Cuts off what was logged before the failure, so an earlier line cannot satisfy the check by
    // chance.
    const QString failedLine = log.mid(log.indexOf("FAILED: "));
    QVERIFY2(failedLine.contains(expectedDetail), qPrintable(log));
    // Asks for a folder and not for mere existence, because one row puts a plain file at this path
    // and that file may stay.
    QVERIFY2(!QFileInfo(world.updateFolder()).isDir(), "a refusal left the update folder behind");
    QCOMPARE(readFile(world.launcherPath), standInLauncher("old"));
    // Hidden entries are listed too, so a dot file dropped beside the known one would show.
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"korvane"});
    QCOMPARE(readFile(outside + "/korvane"), QByteArray("someone else's\n"));
    QProcess find;
    // Searches the whole world, not only the update folder, since an entry that climbs out may
    // land at any level below the root.
    find.start("find", {world.root, "-name", "escaped*"});
    QVERIFY(find.waitForFinished(5000));
    QCOMPARE(find.readAllStandardOutput(), QByteArray());

    // tar gets one try and the last-resort unpacker the last; without tar only the last.
    const int unpackTries = log.count("unpacking with");
    // Nothing is unpacked, let alone run, before its digest matched.
    if (kind == Fault::SizeDiffers || kind == Fault::DigestMismatch || kind == Fault::NoDigest ||
        kind == Fault::DigestFileMissing || kind == Fault::ConnectionCut)
        QCOMPARE(unpackTries, 0);
    // unzip only when bsdtar cannot read the archive at all, never after it read and refused.
    if (kind == Fault::NotAnArchive) {
        // The first unpacker cannot read the text at all, so the second gets its try and fails as
        // well.
        QCOMPARE(unpackTries, 2);
        QVERIFY(log.contains("unpacking failed (exit "));
    }
    // The archive was read in these rows and its content was the trouble. A second unpacker might
    // handle the same entries differently, so there must be no second try.
    if (kind == Fault::NoGameFolder || kind == Fault::OtherBundleFolder || kind == Fault::LauncherOneFolderDown ||
        kind == Fault::GameFolderIsALink || kind == Fault::LauncherIsALink || kind == Fault::HostileEntries ||
        kind == Fault::LinkOutside || kind == Fault::SetUserId || kind == Fault::DeviceNode)
        QCOMPARE(unpackTries, 1);
    if (kind == Fault::OnlyUnzip) {  // without bsdtar unzip is the first and last try
        QCOMPARE(unpackTries, 1);
        QVERIFY(log.contains("unpacking with " + emptyBin.filePath("unzip")));
        QVERIFY(log.contains("unpacking failed (exit 9): "));
    }
    if (kind == Fault::NoUnpacker) {
        // The try is logged before the process starts, so an unpacker that is not there still
        // counts as one.
        QCOMPARE(unpackTries, 1);
        QVERIFY(log.contains("unpacker did not start: "));
    }
}

// In each row the check must end in noUpdate, with the cause in the log and nothing shown as a
// failure. The version column is the running one; the listing offers v2.0 and holds v1.0.
void SelfUpdaterTest::quietWhenNothingToDo_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("serverOptions");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("password");  // the API base holds one: the log shows it nowhere
    const QStringList failing{"--fail-first", "5", "--fail-status", "500"};
    QTest::newRow("up to date") << "v2.0" << QStringList() << false << "up to date" << false;
    // The listing has v2.0 but not the running v0.9. Without its own release to measure from, the
    // updater offers nothing.
    QTest::newRow("version not listed") << "v0.9" << QStringList() << false << "up to date" << false;
    QTest::newRow("http error") << "v1.0" << failing << false << "no answer (" << false;
    QTest::newRow("connection refused") << "v1.0" << QStringList() << true << "no answer (" << false;
    QTest::newRow("server stops answering") << "v1.0" << QStringList{"--stall"} << false << "no answer (" << false;
    // Held in memory whole: a body that never ends is stopped, not only a silent one.
    QTest::newRow("endless listing") << "v1.0" << QStringList{"--endless", "--rate", "8000000"} << false
                                     << "no answer (releases is larger than 16777216 bytes)" << false;
    // Qt's message for a failed request quotes the URL, so this row fails the request on purpose:
    // the password must be gone from that text as well as from the line that announces the check.
    QTest::newRow("password in the API base") << "v1.0" << failing << false << "server replied" << true;
}

void SelfUpdaterTest::quietWhenNothingToDo()
{
    QFETCH(QString, version);
    QFETCH(QStringList, serverOptions);
    QFETCH(bool, refused);
    QFETCH(QString, logged);
    QFETCH(bool, password);
    UpdateWorld world;
    QString error;
    QVERIFY2(world.setUp(&error), qPrintable(error));
    QVERIFY2(world.startServer(serverOptions, &error), qPrintable(error));
    const QByteArray zip = world.makeZip("new");
    serveRelease(world, zip, digestLine(zip, world.assetName("v2.0")));
    if (refused)
        world.apiBase = QStringLiteral("http://127.0.0.1:1");
    QString loggedBase = refused ? QStringLiteral("http://127.0.0.1:1") : world.apiBaseUrl();
    // The user name stays readable and only the password is dropped: "al:s3cret@" in the URL must
    // be logged as "al@".
    if (password) {
        world.apiBase = world.apiBaseUrl().replace("://", "://al:s3cret@");
        loggedBase = world.apiBaseUrl().replace("://", "://al@");
    }

    auto updater = world.makeUpdater(0, version);
    QVERIFY(updater->mayCheck());
    // The outer limit for a check that would block this thread, where the spy's own timeout could
    // not fire.
    const vrek::test::HangGuard guard(std::chrono::seconds(30), "a check against a silent or endless listing");
    QSignalSpy none(updater.get(), &SelfUpdater::noUpdate);
    QSignalSpy available(updater.get(), &SelfUpdater::updateAvailable);
    QElapsedTimer clock;
    clock.start();
    updater->check();
    QVERIFY(none.wait(12000));  // the listing's transfer timeout is 8 s
    // Tighter than the wait above: the check has to end by its own limit of 8 seconds, with 3 more
    // allowed for a slow machine.
    QVERIFY(clock.elapsed() < 11000);
    QCOMPARE(available.size(), 0);
    const QString log = world.logText();
    QVERIFY2(log.contains(logged), qPrintable(log));
    QVERIFY(
        log.contains(QStringLiteral("launcher %1 (%2): checking %3/repos/korvane/korvane-launcher/releases?per_page=30")
                         .arg(version, world.platform, loggedBase)));
    QVERIFY2(!log.contains("s3cret"), qPrintable(log));
    // A check alone writes nothing but the log; the update folder belongs to the download.
    QVERIFY(!QFileInfo::exists(world.updateFolder()));
}

// The number is the asset's place in the release's list: 0 is the archive and 1 its checksum file.
void SelfUpdaterTest::endlessAssetStopsAtItsCeiling_data()
{
    QTest::addColumn<int>("endless");          // the asset served by a body that never ends
    QTest::addColumn<bool>("archiveSized");    // whether the listing gives the archive a size
    QTest::addColumn<qint64>("archiveLimit");  // the ceiling for an archive without a size; 0: default
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("logged");  // {name}: the archive's name
    // 16777216 is 16 times 1048576, the same ceiling the listing has, as this file is held in
    // memory too. The archive keeps its listed size here and arrives whole.
    QTest::newRow("checksum file") << 1 << true << qint64(0) << QString::fromLatin1(kNotDownloaded)
                                   << "{name}.sha256 is larger than 16777216 bytes";
    QTest::newRow("archive the release lists without a size")
        << 0 << false << qint64(1 << 20) << QString::fromLatin1(kIncomplete)
        << "more than 1048576 bytes, and the release lists no size";
}

// The listing and the other asset come from an honest server, one asset from a server whose
// body never ends: the download stops at that asset's ceiling and leaves nothing behind.
void SelfUpdaterTest::endlessAssetStopsAtItsCeiling()
{
    QFETCH(int, endless);
    QFETCH(bool, archiveSized);
    QFETCH(qint64, archiveLimit);
    QFETCH(QString, failure);
    QFETCH(QString, logged);
    UpdateWorld world;
    QString error;
    QVERIFY2(world.setUp(&error), qPrintable(error));
    QVERIFY2(world.startServer({}, &error), qPrintable(error));
    const QByteArray zip = world.makeZip("new");
    const QString zipName = world.assetName("v2.0");
    // A listed size of 0 counts as no size, so the archive falls under the separate ceiling for
    // unlisted sizes.
    const QJsonObject sizes = archiveSized ? QJsonObject() : QJsonObject{{zipName, 0}};
    const Served served = serveRelease(world, zip, digestLine(zip, zipName), sizes);
    // A second server over the same folder. Its bodies do not end, whichever file is asked for, so
    // just one asset may point to it.
    HttpServer endlessServer;
    QVERIFY2(endlessServer.start(world.root + "/served", {"--endless", "--rate", "8000000"}, &error),
             qPrintable(error));
    QJsonObject release = world.release(served.tag, {served.zipName, served.zipName + ".sha256"}, false, sizes);
    QJsonArray assets = release.value("assets").toArray();
    QJsonObject asset = assets.at(endless).toObject();
    // Both servers share the host and the paths, so changing the port moves this one asset to the
    // endless server.
    asset["browser_download_url"] =
        asset.value("browser_download_url")
            .toString()
            .replace(QString::number(world.server.port()), QString::number(endlessServer.port()));
    // Qt's JSON values are copies. The changed asset has to go back into the array, and the array
    // into the release, or the listing would keep the old URL.
    assets[endless] = asset;
    release["assets"] = assets;
    // Replaces the listing that serveRelease wrote, in which both assets still pointed to the
    // first server.
    world.writeListing({release, world.release("v1.0", {})});

    auto updater = world.makeUpdater();
    // Lowers the ceiling to 1 MiB, so the row ends soon and does not have to fill the default one.
    if (archiveLimit > 0)
        updater->setUnlistedArchiveLimit(archiveLimit);
    QSignalSpy failed(updater.get(), &SelfUpdater::failed);
    QSignalSpy restart(updater.get(), &SelfUpdater::restartRequired);
    runToEnd(*updater, failed, restart);
    QCOMPARE(restart.size(), 0);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toString(), failure);
    QVERIFY2(world.logText().contains(logged.replace("{name}", served.zipName)), qPrintable(world.logText()));
    QVERIFY(!QFileInfo::exists(world.updateFolder()));
}

void SelfUpdaterTest::cancelDuringDownload()
{
    UpdateWorld world;
    QString error;
    QVERIFY2(world.setUp(&error), qPrintable(error));
    QByteArray big(2 * 1024 * 1024, '\0');
    // Random bytes are no archive, which goes unnoticed because both runs stop before unpacking.
    // The listed digest is the right one all the same.
    for (char& c : big)
        c = char(QRandomGenerator::global()->generate());
    QVERIFY2(world.startServer({"--rate", "200000"}, &error), qPrintable(error));
    serveRelease(world, big, digestLine(big, world.assetName("v2.0")));

    auto updater = world.makeUpdater();
    QSignalSpy failed(updater.get(), &SelfUpdater::failed);
    QSignalSpy restart(updater.get(), &SelfUpdater::restartRequired);
    QSignalSpy available(updater.get(), &SelfUpdater::updateAvailable);
    bool cancelled = false;
    connect(updater.get(), &SelfUpdater::progress, this, [&](qlonglong done, qlonglong total, const QString&) {
        // Progress comes many times, so the flag lets only the first real bytes cancel. It is set
        // before cancel() so that a progress signal sent from inside that call does not cancel
        // again.
        if (done > 0 && !cancelled) {
            QCOMPARE(total, big.size());
            QVERIFY(QFileInfo(world.updateFolder()).isDir());
            cancelled = true;
            // Cancels from within the updater's own signal, so the updater has to cope with being
            // stopped halfway through its handling of received data.
            updater->cancel();
        }
    });
    updater->check();
    QVERIFY(available.wait(15000));
    updater->startDownload();
    QTRY_VERIFY_WITH_TIMEOUT(cancelled, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(world.logText().contains("cancelled by the player"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(world.updateFolder()), 5000);
    // A cancel is the player's choice and no failure: neither signal may come, or a box or a
    // restart would follow it.
    QCOMPARE(failed.size(), 0);
    QCOMPARE(restart.size(), 0);

    // Destroyed in the middle of the next try (the launcher closed): nothing follows and
    // the partial download goes with it.
    auto second = world.makeUpdater();
    QSignalSpy availableAgain(second.get(), &SelfUpdater::updateAvailable);
    second->check();
    QVERIFY(availableAgain.wait(15000));
    second->startDownload();
    // Waits until the folder is there, since only then does its absence after the next line prove
    // a cleanup.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(world.updateFolder()).isDir(), 5000);
    // Destroys the updater without a cancel() first, so the cleanup has to happen on destruction.
    second.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(world.updateFolder()), 5000);
}

void SelfUpdaterTest::wholeUpdateHandsOverAndRestarts()
{
    UpdateWorld world;
    QString error;
    // The name holds a quote, a command substitution and backticks. A path the script did not
    // quote would break it or run "touch pwned", and the search further down looks for that file.
    QVERIFY2(world.setUp(&error, "it's my $(touch pwned) `touch pwned` release"), qPrintable(error));
    const QString requests = world.root + "/requests.log";
    QVERIFY2(world.startServer({"--log", requests}, &error), qPrintable(error));
    // The tag has a blank and a quote as well; it reaches the asset's name, its URL and the
    // script's last log line.
    const QString tag = QStringLiteral("v2 it's");
    const QByteArray zip = world.makeZip("new");
    const QString zipName = world.assetName(tag);
    // No listed size (no size check) and a digest in capitals followed by a file name.
    serveRelease(world, zip, sha256Hex(zip).toUpper() + "  " + zipName.toUtf8() + "\n", {{zipName, 0}}, true, tag);

    // A real process whose id goes to the script. It stays alive until end(), so the wait for the
    // old launcher can be watched.
    StandInProcess oldLauncher;
    QVERIFY(oldLauncher.start());
    const qint64 oldPid = oldLauncher.pid();
    auto updater = world.makeUpdater(oldPid);
    QVERIFY(updater->mayCheck());
    QStringList phases;
    connect(updater.get(), &SelfUpdater::progress, this, [&](qlonglong, qlonglong, const QString& phase) {
        // Progress repeats its phase for each piece of data, so only changes are kept and the list
        // shows the order of the phases.
        if (phases.isEmpty() || phases.last() != phase)
            phases << phase;
    });
    QSignalSpy failed(updater.get(), &SelfUpdater::failed);
    QSignalSpy restart(updater.get(), &SelfUpdater::restartRequired);
    // Whatever the player's umask and an old script's mode, the files that decide what
    // runs next stay the owner's alone.
    const QString script = world.dataFolder + "/update.sh";
    // A script left from an earlier update. It is given write access for others, which must not
    // pass on to the new one.
    QVERIFY(writeFile(script, "echo stale\n"));
    QVERIFY(QFile::setPermissions(script, QFile::permissions(script) | QFile::WriteOther | QFile::WriteGroup));
    QFile::Permissions updateFolderMode;
    // The mode has to be read during the run, because the script removes the folder before the
    // case ends.
    connect(updater.get(), &SelfUpdater::progress, this, [&](qlonglong, qlonglong, const QString& phase) {
        if (phase == QStringLiteral("Checking the download"))
            updateFolderMode = QFile::permissions(world.updateFolder());
    });
    // With a umask of 0 the system takes away no permission, so a private mode can only come from
    // the updater asking for it. The saved value is put back right after the run.
    const mode_t savedUmask = ::umask(0);
    runToEnd(*updater, failed, restart);
    ::umask(savedUmask);
    QVERIFY2(failed.isEmpty(), qPrintable(world.logText()));
    QCOMPARE(restart.size(), 1);
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Comparing with an empty set means that neither the group nor others have a single bit.
    QCOMPARE(QFile::permissions(script) & others, QFile::Permissions());
    QCOMPARE(updateFolderMode & others, QFile::Permissions());
    // The whole list is compared, so a missing, repeated or misplaced phase fails.
    QCOMPARE(phases, QStringList({"Downloading the new version", "Checking the download", "Unpacking the new version",
                                  "Restarting"}));
    QVERIFY(!QFileInfo::exists(world.updateFolder() + "/" + zipName));  // the archive goes before the hand-over

    // The script waits for the old launcher to end, then replaces the files.
    QTest::qWait(600);
    // More than half a second later the old process still runs, so nothing may have been replaced
    // or started.
    QVERIFY(!QFileInfo::exists(world.releaseFolder + "/new-ran"));
    QCOMPARE(readFile(world.launcherPath), standInLauncher("old"));
    oldLauncher.end();
    // The new launcher leaves this file when it runs. It therefore shows the restart, not only the
    // copying.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(world.releaseFolder + "/new-ran"), 15000);
    QCOMPARE(readFile(world.launcherPath), standInLauncher("new"));
    QCOMPARE(readFile(world.releaseFolder + "/game/korvane"), QByteArray("new game\n"));
    QCOMPARE(readFile(world.releaseFolder + "/titles/note.txt"), QByteArray("new\n"));
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(world.updateFolder()), 5000);

    const QString log = world.logText();
    // Lines of the updater and of the script in one log. The size reads 0 bytes because the
    // listing gives none, and the tag keeps its quote on the way through the shell.
    for (const QString& line :
         {QStringLiteral("update %1: %2 (0 bytes)").arg(tag, world.assetUrl(zipName)), QStringLiteral("checksum ok"),
          QStringLiteral("unpacking with "), QStringLiteral("handing over to %1/update.sh").arg(world.dataFolder),
          QStringLiteral("waiting for the launcher (%1) to close").arg(oldPid), QStringLiteral("installed v2 it's")})
        QVERIFY2(log.contains(line), qPrintable(line + " missing in\n" + log));

    QProcess find;
    find.start("find", {world.root, "-name", "pwned*"});
    QVERIFY(find.waitForFinished(5000));
    QCOMPARE(find.readAllStandardOutput(), QByteArray());

    // The request log holds one JSON object a line; the first has to be the listing, asked for
    // with the release API's media type.
    const QList<QByteArray> entries = readFile(requests).split('\n');
    const QJsonObject first = QJsonDocument::fromJson(entries.value(0)).object();
    QCOMPARE(first.value("path").toString(),
             QStringLiteral("/api/repos/korvane/korvane-launcher/releases?per_page=30"));
    QCOMPARE(first.value("accept").toString(), QStringLiteral("application/vnd.github+json"));
}

namespace {

// Runs the tool and says whether it ended in time, normally and with exit code 0. Error text is
// merged into the output so that a caller can print it.
bool minisign(const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // An empty input, so that a question from the tool meets the end of input instead of waiting
    // for a person.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("minisign"), arguments);
    const bool ok =
        process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output)
        *output = process.readAll();
    return ok;
}

// legacy: the old form that covers the file itself, not its BLAKE2b-512.
QByteArray signatureOf(const QString& file, const QString& secretKey, const QString& comment, bool legacy = false)
{
    const QString signature = file + QStringLiteral(".sig");
    QByteArray output;
    // The trusted comment given with -t is covered by the signature. The tag and the signing time
    // travel in it, and the updater reads them from there.
    QStringList arguments{"-S", "-s", secretKey, "-m", file, "-x", signature, "-t", comment};
    if (legacy)
        arguments << "-l";
    // A failure only warns, because this function has to return a value. The caller sees it as a
    // missing signature.
    if (!minisign(arguments, &output))
        qWarning("minisign -S: %s", output.constData());
    return readFile(signature);
}

// A public key file has a comment on its first line and the key on its second. value(1) gives an
// empty text when there is no second line.
QString publicKeyLine(const QString& path) { return QString::fromUtf8(readFile(path)).split('\n').value(1).trimmed(); }

// One value for each row of signedUpdates_data: the first two and the last but one way of spoiling
// things differ only in where they act, on the signature, the archive or the record.
enum class Signing {
    Good,
    Legacy,
    NotListed,
    OtherKey,
    CommentChanged,
    Truncated,
    Garbage,
    ArchiveChanged,
    OtherTag,
    Replayed,
    RecordNotWritable,
    RecordGarbage
};

}  // namespace

// Runs once before the other cases. Without minisign it returns and does not skip, since a skip
// here would skip the whole class, also the cases that need no key.
void SelfUpdaterTest::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("minisign")).isEmpty())
        return;
    for (const char* name : {"publisher", "other"}) {
        QByteArray output;
        // -W makes a key without a password, so signing later runs without a prompt.
        QVERIFY2(minisign({"-G", "-W", "-p", m_keys.filePath(QString(name) + ".pub"), "-s",
                           m_keys.filePath(QString(name) + ".key")},
                          &output),
                 output.constData());
    }
}

// An empty detail means that the update must go through. Otherwise it is the text expected in the
// failure line, with {zip} standing for the archive's name.
void SelfUpdaterTest::signedUpdates_data()
{
    QTest::addColumn<int>("signing");
    QTest::addColumn<QString>("detail");  // part of the log's FAILED line; empty: the update goes through
    QTest::newRow("signed right") << int(Signing::Good) << QString();
    QTest::newRow("signed in the legacy form") << int(Signing::Legacy) << QString();
    QTest::newRow("an old record of an older version") << int(Signing::RecordGarbage) << QString();
    QTest::newRow("no .minisig listed") << int(Signing::NotListed) << "release v2.0 has no {zip}.minisig";
    QTest::newRow("another key") << int(Signing::OtherKey) << "{zip}: signed with key ";
    QTest::newRow("trusted comment changed")
        << int(Signing::CommentChanged) << "{zip}: trusted comment signature does not match";
    QTest::newRow("truncated") << int(Signing::Truncated) << "{zip}: not a minisign signature";
    QTest::newRow("garbage") << int(Signing::Garbage) << "{zip}: not a minisign signature";
    // The checksum file fits the changed archive, so the checksum passes and the signature alone
    // has to stop it.
    QTest::newRow("archive and .sha256 re-made, not re-signed")
        << int(Signing::ArchiveChanged) << "{zip}: signature does not match the file";
    // The signature itself is good and from the right key. Only the tag in its trusted comment
    // shows that it belongs to another release.
    QTest::newRow("signed for another tag") << int(Signing::OtherTag) << "for release v1.5, not v2.0";
    QTest::newRow("older than the running version")
        << int(Signing::Replayed)
        << "release v2.0 was signed 2020-01-01T00:00:00Z, before the running v1.0 (signed 2024-01-01T00:00:00Z)";
    QTest::newRow("record cannot be written") << int(Signing::RecordNotWritable) << "cannot write ";
}

void SelfUpdaterTest::signedUpdates()
{
    QFETCH(int, signing);
    QFETCH(QString, detail);
    if (QStandardPaths::findExecutable(QStringLiteral("minisign")).isEmpty())
        QSKIP("minisign is not installed");
    const Signing kind = Signing(signing);
    UpdateWorld world;
    QString error;
    QVERIFY2(world.setUp(&error), qPrintable(error));
    QVERIFY2(world.startServer({}, &error), qPrintable(error));
    // A key in the description makes the signature compulsory; the unsigned cases leave it alone
    // and install without one.
    world.description.minisign_public_key = publicKeyLine(m_keys.filePath("publisher.pub"));

    const QString zipName = world.assetName("v2.0");
    QByteArray zip = world.makeZip("new");
    // Signed from a copy in the world's root, so the file served later can differ from the one
    // that was signed.
    const QString staged = world.root + "/" + zipName;
    QVERIFY(writeFile(staged, zip));
    const QString key = m_keys.filePath(kind == Signing::OtherKey ? "other.key" : "publisher.key");
    const QString tag = kind == Signing::OtherTag ? QStringLiteral("v1.5") : QStringLiteral("v2.0");
    const QString when =
        kind == Signing::Replayed ? QStringLiteral("2020-01-01T00:00:00Z") : QStringLiteral("2026-06-01T12:00:00Z");
    // The parts are put together as, for example, "tag:v2.0 signed:2026-06-01T12:00:00Z".
    QByteArray signature = signatureOf(staged, key, "tag:" + tag + " signed:" + when, kind == Signing::Legacy);
    QVERIFY(!signature.isEmpty());
    // Changes the year after signing. The signature over the archive still fits, but the second
    // one, over the trusted comment, no longer does.
    if (kind == Signing::CommentChanged)
        signature.replace("signed:2026", "signed:2027");
    if (kind == Signing::Truncated)
        signature.truncate(signature.size() / 2);
    if (kind == Signing::Garbage)
        signature = QByteArray(
                        "\x7f"
                        "ELF not a signature\n")
                        .repeated(50);
    // Swapped after signing but before the release is published, so the checksum line is made from
    // the new bytes.
    if (kind == Signing::ArchiveChanged)
        zip = world.makeZip("evil");
    serveRelease(world, zip, digestLine(zip, zipName));
    world.serveAsset(zipName + ".minisig", signature);
    QStringList assets{zipName, zipName + ".sha256"};
    if (kind != Signing::NotListed)
        assets << zipName + ".minisig";
    // Written over the listing from serveRelease, which knows no signature file. In the unlisted
    // row the signature is served but not named, and that has to count as missing.
    world.writeListing({world.release("v2.0", assets), world.release("v1.0", {})});

    const QString record = world.dataFolder + "/signed-releases.json";
    // The running v1.0 is on record as signed in 2024, so a v2.0 signed in 2020 is older than what
    // is installed, whatever its tag says.
    if (kind == Signing::Replayed)
        QVERIFY(writeFile(record, R"({"v1.0": "2024-01-01T00:00:00Z"})"));
    // The future time belongs to v0.9, which is not running, and the entry for v1.0 is a number
    // and no time. Neither may hold the update back.
    if (kind == Signing::RecordGarbage)
        QVERIFY(writeFile(record, R"({"v0.9": "2099-01-01T00:00:00Z", "v1.0": 7})"));
    // A folder in the file's place makes the write fail. The update has to stop there, because the
    // next floor could not be kept.
    if (kind == Signing::RecordNotWritable)
        QVERIFY(QDir().mkpath(record));

    auto updater = world.makeUpdater();
    QSignalSpy failed(updater.get(), &SelfUpdater::failed);
    QSignalSpy restart(updater.get(), &SelfUpdater::restartRequired);
    runToEnd(*updater, failed, restart);
    const QString log = world.logText();
    if (detail.isEmpty()) {
        QVERIFY2(failed.isEmpty(), qPrintable(log));
        QCOMPARE(restart.size(), 1);
        // The key id is the last word on the first line of the public key file.
        const QString keyId = QString::fromUtf8(readFile(m_keys.filePath("publisher.pub")))
                                  .section(QLatin1Char('\n'), 0, 0)
                                  .section(QLatin1Char(' '), -1);
        QVERIFY2(log.contains("signature ok: key " + keyId + ", release v2.0 signed 2026-06-01T12:00:00Z"),
                 qPrintable(log));
        const QJsonObject kept = QJsonDocument::fromJson(readFile(record)).object();
        // The record now holds the installed release and nothing else; the old entries are
        // dropped.
        QCOMPARE(kept, QJsonObject({{"v2.0", "2026-06-01T12:00:00Z"}}));
        return;
    }
    QCOMPARE(restart.size(), 0);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QString::fromLatin1(kNotInstalled));
    // Takes the text from the first "FAILED: " to the end of that line, so later lines cannot
    // match.
    const QString failure = log.section(QStringLiteral("FAILED: "), 1).section(QLatin1Char('\n'), 0, 0);
    const QString expected = QString(detail).replace("{zip}", zipName);
    QVERIFY2(failure.contains(expected), qPrintable(expected + " missing in\n" + log));
    // The signature is checked before the archive is opened, so a refused one must not reach an
    // unpacker.
    QVERIFY2(!log.contains("unpacking with"), qPrintable(log));
    QVERIFY(!QFileInfo::exists(world.updateFolder()));
    QCOMPARE(readFile(world.launcherPath), standInLauncher("old"));
}

// A megabyte of user name in the API base: masked in one pass and logged, never a crash.
void SelfUpdaterTest::logsAMegabyteUrl()
{
    UpdateWorld world;
    QString error;
    QVERIFY2(world.setUp(&error), qPrintable(error));
    // 1 << 20 gives a name of 1048576 characters, long enough to show a masking step that slows
    // down sharply or recurses with the length.
    const QByteArray user(1 << 20, 'u');
    world.apiBase = QString::fromLatin1("http://" + user + ":s3cret@127.0.0.1:1");
    auto updater = world.makeUpdater(0, QStringLiteral("v1.0"));
    QSignalSpy none(updater.get(), &SelfUpdater::noUpdate);
    updater->check();
    QVERIFY(none.wait(12000));
    const QString log = world.logText();
    // The name must be logged whole, with only the password and its colon taken out.
    QVERIFY(log.contains(QStringLiteral("checking http://%1@127.0.0.1:1/repos/").arg(QString::fromLatin1(user))));
    QVERIFY(!log.contains(QStringLiteral("s3cret")));
}

namespace {

// A world serving release `tag` signed "tag:<tag> signed:<when>" by the publisher, listed
// before the releases in `after`; empty, or what went wrong.
QString setUpSignedWorld(UpdateWorld& world, const QString& keys, const QString& tag, const QString& when,
                         const QStringList& after)
{
    QString error;
    // Reports errors as text, since Qt's check macros return without a value and cannot be used in
    // a function like this one.
    if (!world.setUp(&error) || !world.startServer({}, &error))
        return error;
    world.description.minisign_public_key = publicKeyLine(keys + "/publisher.pub");
    const QString zipName = world.assetName(tag);
    const QByteArray zip = world.makeZip("new");
    const QString staged = world.root + "/" + zipName;
    if (!writeFile(staged, zip))
        return "cannot write " + staged;
    // Serves the same bytes that were staged and signed, so the checksum and the signature both
    // fit.
    world.serveAsset(zipName, zip);
    world.serveAsset(zipName + ".sha256", digestLine(zip, zipName));
    world.serveAsset(zipName + ".minisig",
                     signatureOf(staged, keys + "/publisher.key", "tag:" + tag + " signed:" + when));
    QJsonArray listed{world.release(tag, {zipName, zipName + ".sha256", zipName + ".minisig"})};
    for (const QString& older : after)
        listed.append(world.release(older, {}));
    world.writeListing(listed);
    return {};
}

}  // namespace

// Every signature here is valid, so only its time, the build time, the record or the player's
// choice decides the result.
void SelfUpdaterTest::signingTimesAndBuildFloor_data()
{
    QTest::addColumn<QString>("signedAt");
    QTest::addColumn<QString>("builtAt");
    QTest::addColumn<QByteArray>("record");  // signed-releases.json before, or empty
    QTest::addColumn<bool>("named");         // the player asked for v2.0
    QTest::addColumn<QString>("detail");     // in the FAILED line; empty: installed
    // The build time lies far in the past so that it cannot be the reason: the signing time alone
    // is refused, for being more than a day ahead.
    QTest::newRow("signed in the future") << "2099-01-01T00:00:00Z"
                                          << "2019-01-01T00:00:00Z" << QByteArray() << false
                                          << "release v2.0: signing time 2099-01-01T00:00:00Z is more than a day ahead";
    // The text has the shape of a time, but there is no month 99, so checking the digits' places
    // alone would let it through.
    QTest::newRow("signing time out of range")
        << "2027-99-99T99:99:99Z"
        << "2019-01-01T00:00:00Z" << QByteArray() << false
        << "release v2.0: signing time 2027-99-99T99:99:99Z is not a valid UTC time";
    // Signed on 1 June and built on 1 July: the release is older than the launcher that would
    // install it, although its tag is higher.
    QTest::newRow("signed before this build")
        << "2026-06-01T12:00:00Z"
        << "2026-07-01T00:00:00Z" << QByteArray() << false
        << "release v2.0 was signed 2026-06-01T12:00:00Z, before this build of v1.0 (built 2026-07-01T00:00:00Z)";
    // The same times as in the row before. The player's request is the one difference, and it
    // lifts the floor.
    QTest::newRow("signed before this build, named by the player")
        << "2026-06-01T12:00:00Z"
        << "2026-07-01T00:00:00Z" << QByteArray() << true << "";
    // A recorded time that has not come yet is not used as a floor; otherwise 2099 would block
    // each real release until then.
    QTest::newRow("a future floor an older launcher recorded")
        << "2026-06-01T12:00:00Z"
        << "2019-01-01T00:00:00Z" << QByteArray(R"({"v1.0": "2099-01-01T00:00:00Z"})") << false << "";
}

// A signing time is a time that has come, and never below this build or the running
// version's own signing time unless the player named the release; nothing else is recorded
// as the next floor.
void SelfUpdaterTest::signingTimesAndBuildFloor()
{
    QFETCH(QString, signedAt);
    QFETCH(QString, builtAt);
    QFETCH(QByteArray, record);
    QFETCH(bool, named);
    QFETCH(QString, detail);
    if (QStandardPaths::findExecutable(QStringLiteral("minisign")).isEmpty())
        QSKIP("minisign is not installed");
    UpdateWorld world;
    const QString error = setUpSignedWorld(world, m_keys.path(), "v2.0", signedAt, {"v1.0"});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString recordPath = world.dataFolder + "/signed-releases.json";
    if (!record.isEmpty())
        QVERIFY(writeFile(recordPath, record));

    auto updater = world.makeUpdater();
    // Must be set before check() and the download, because the signing time is compared with it.
    updater->setRunningBuildTime(builtAt);
    if (named)
        updater->setNamedRelease("v2.0");
    QSignalSpy failed(updater.get(), &SelfUpdater::failed);
    QSignalSpy restart(updater.get(), &SelfUpdater::restartRequired);
    runToEnd(*updater, failed, restart);
    const QString log = world.logText();
    if (detail.isEmpty()) {
        QVERIFY2(failed.isEmpty(), qPrintable(log));
        // After an install the record holds just the new release, also where an old entry with a
        // future time was there before.
        QCOMPARE(QJsonDocument::fromJson(readFile(recordPath)).object(), QJsonObject({{"v2.0", signedAt}}));
        return;
    }
    QCOMPARE(restart.size(), 0);
    const QString failure = log.section(QStringLiteral("FAILED: "), 1).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(failure.contains(detail), qPrintable(detail + " missing in\n" + log));
    // A refused run leaves the record as it was, byte for byte. Where there was none, both sides
    // are empty.
    QCOMPARE(readFile(recordPath), record);
    QCOMPARE(readFile(world.launcherPath), standInLauncher("old"));
}

// A launcher from a package or a zip has no record of its own: its build's tag alone keeps
// a listing that puts an older signed release first from installing it.
void SelfUpdaterTest::olderSignedReleaseFirstOverThisBuild()
{
    if (QStandardPaths::findExecutable(QStringLiteral("minisign")).isEmpty())
        QSKIP("minisign is not installed");
    UpdateWorld world;
    // The older release comes first in the listing, and its signature is valid, so position and
    // signature both speak for it.
    const QString error = setUpSignedWorld(world, m_keys.path(), "win-test-6", "2026-06-01T12:00:00Z", {"win-test-7"});
    QVERIFY2(error.isEmpty(), qPrintable(error));

    auto updater = world.makeUpdater(0, "win-test-7");
    updater->setRunningBuildTime("2026-07-01T00:00:00Z");
    QSignalSpy none(updater.get(), &SelfUpdater::noUpdate);
    QSignalSpy available(updater.get(), &SelfUpdater::updateAvailable);
    updater->check();
    // The tags decide at the check already: 6 is below 7, so no offer is made and nothing is
    // downloaded.
    QVERIFY(none.wait(15000));
    QCOMPARE(available.size(), 0);
    QVERIFY2(world.logText().contains("passed over win-test-6: not newer than the running win-test-7"),
             qPrintable(world.logText()));

    // Named by the player, the same release installs.
    auto asked = world.makeUpdater(0, "win-test-7");
    asked->setRunningBuildTime("2026-07-01T00:00:00Z");
    // Naming the release lifts both floors at once: the order of the tags and the build time,
    // which is a month after the signing.
    asked->setNamedRelease("win-test-6");
    QSignalSpy failed(asked.get(), &SelfUpdater::failed);
    QSignalSpy restart(asked.get(), &SelfUpdater::restartRequired);
    runToEnd(*asked, failed, restart);
    QVERIFY2(failed.isEmpty(), qPrintable(world.logText()));
    QCOMPARE(restart.size(), 1);
}

namespace {

// Puts a FIFO where the downloaded archive is, the moment the updater starts checking it
// (nothing has read the archive yet), and hands the archive's content to piped.
void pipeArchiveWhenChecked(SelfUpdater& updater, const QString& archive, QObject* context,
                            const std::function<void(const QByteArray& content)>& piped)
{
    // The context object ties the connection's life to the caller's, and the slot runs inside the
    // signal, so the pipe is in place before the updater opens the archive.
    QObject::connect(&updater, &SelfUpdater::progress, context,
                     [archive, piped](qlonglong, qlonglong, const QString& phase) {
                         if (phase != QLatin1String("Checking the download"))
                             return;
                         // Read before the file is removed, because this copy is then the only one
                         // left to feed into the pipe.
                         const QByteArray content = readFile(archive);
                         QVERIFY(QFile::remove(archive));
                         QCOMPARE(::mkfifo(QFile::encodeName(archive).constData(), 0600), 0);
                         // Called last, so whatever the caller starts on the pipe finds it already
                         // made.
                         piped(content);
                     });
}

// Like runToEnd, but returns as soon as the download has been started, so that the caller can step
// in while the updater is checking.
void startUpdate(SelfUpdater& updater)
{
    QSignalSpy available(&updater, &SelfUpdater::updateAvailable);
    updater.check();
    QVERIFY(available.wait(15000));
    updater.startDownload();
}

}  // namespace

// The archive is read once, on a worker: this thread, free meanwhile, pipes it in, and that
// one read gives both the digest and the hash the signature covers (a second read would
// find the pipe empty and the signature not matching).
void SelfUpdaterTest::aSignedArchiveIsReadOnceOffTheGuiThread()
{
    if (QStandardPaths::findExecutable(QStringLiteral("minisign")).isEmpty())
        QSKIP("minisign is not installed");
    const vrek::test::HangGuard guard(std::chrono::seconds(60), "a piped update run");
    UpdateWorld world;
    const QString error = setUpSignedWorld(world, m_keys.path(), "v2.0", "2026-06-01T12:00:00Z", {"v1.0"});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Has to be the very path the updater downloads to, since the file is swapped there behind its
    // back.
    const QString archive = world.updateFolder() + "/" + world.assetName("v2.0");
    const std::string fifo = QFile::encodeName(archive).toStdString();
    std::optional<vrek::test::FifoWatchdog> watchdog;  // frees a reader stuck on the pipe
    QByteArray content;
    auto updater = world.makeUpdater();
    // The watchdog starts only once the pipe exists, and filling it also tells the wait below that
    // the check has begun.
    pipeArchiveWhenChecked(*updater, archive, this, [&](const QByteArray& held) {
        content = held;
        watchdog.emplace(fifo, 10);
    });
    // The unpacker gets the archive back as a file.
    connect(updater.get(), &SelfUpdater::progress, this, [&](qlonglong, qlonglong, const QString& phase) {
        // An unpacker could not use a drained pipe, so it is replaced with a regular file of the
        // same bytes when the next phase is announced.
        if (phase == QLatin1String("Unpacking the new version") && QFile::remove(archive))
            QVERIFY(writeFile(archive, content));
    });
    QSignalSpy failed(updater.get(), &SelfUpdater::failed);
    QSignalSpy restart(updater.get(), &SelfUpdater::restartRequired);
    startUpdate(*updater);
    // Also ends on a failure, so that a run that broke early reports its log and not just a
    // timeout.
    QTRY_VERIFY_WITH_TIMEOUT(watchdog.has_value() || !failed.isEmpty(), 20000);
    QVERIFY2(failed.isEmpty(), qPrintable(world.logText()));

    bool answered = false;
    // A timer of 0 fires only when this thread returns to its event loop. The reader still waits
    // on the empty pipe at this point, so a read on this thread would keep it from firing.
    QTimer::singleShot(0, this, [&] { answered = true; });
    QTRY_VERIFY(answered);
    // Sends the archive through once. The result must be complete after that, as there is nothing
    // left for a second reader.
    QVERIFY(vrek::test::writeFifo(fifo, content.toStdString()));
    QTRY_VERIFY_WITH_TIMEOUT(failed.size() + restart.size() > 0, 20000);
    const QString log = world.logText();
    QVERIFY2(failed.isEmpty(), qPrintable(log));
    QCOMPARE(restart.size(), 1);
    // Both lines are needed: one shows that the digest came out of the single read, the other that
    // the signature's hash did too.
    QVERIFY2(log.contains("checksum ok") && log.contains("signature ok: key "), qPrintable(log));
}

void SelfUpdaterTest::stoppedMidCheckTheReadEnds_data()
{
    QTest::addColumn<bool>("destroyed");  // else cancelled ("Not now")
    QTest::newRow("the player cancels") << false;
    QTest::newRow("the launcher closes") << true;
}

// Stopped while it checks an archive that never ends, the updater stops reading within a
// block: it never waits for the end. The stop comes once the read is megabytes in.
void SelfUpdaterTest::stoppedMidCheckTheReadEnds()
{
    QFETCH(bool, destroyed);
    if (QStandardPaths::findExecutable(QStringLiteral("minisign")).isEmpty())
        QSKIP("minisign is not installed");
    const vrek::test::HangGuard guard(std::chrono::seconds(60), "an endless archive's check");
    UpdateWorld world;
    const QString error = setUpSignedWorld(world, m_keys.path(), "v2.0", "2026-06-01T12:00:00Z", {"v1.0"});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString archive = world.updateFolder() + "/" + world.assetName("v2.0");
    // Atomic because the feed's callback may set it from another thread while this one polls it.
    std::atomic<bool> deepIn{false};
    std::optional<vrek::test::EndlessFifo> feed;  // outlives the updater
    auto updater = world.makeUpdater();
    pipeArchiveWhenChecked(*updater, archive, this, [&](const QByteArray&) {
        // The first part of the feed is 8 << 20, or 8388608 bytes, so the reader is well past its
        // first block when the callback reports.
        feed.emplace(QFile::encodeName(archive).toStdString(), std::string(8 << 20, 'z'), 10,
                     [&deepIn] { deepIn = true; });
    });
    QSignalSpy failed(updater.get(), &SelfUpdater::failed);
    startUpdate(*updater);
    // The stop must not come earlier: a check that had not begun to read would end quickly without
    // proving anything.
    QTRY_VERIFY_WITH_TIMEOUT(deepIn.load() || !failed.isEmpty(), 20000);
    QVERIFY2(failed.isEmpty(), qPrintable(world.logText()));
    // Destroying and cancelling are separate ways to stop, and each has to end the read by itself.
    if (destroyed)
        updater.reset();
    else
        updater->cancel();
    QVERIFY2(!feed->gaveUp(), "the check read on after it was stopped");
    // Checked with no event loop in between, so the folder has to be gone when the stop returns.
    QVERIFY(!QFileInfo::exists(world.updateFolder()));
    QVERIFY(failed.isEmpty());
}

QTEST_GUILESS_MAIN(SelfUpdaterTest)
#include "self_updater_test.moc"
