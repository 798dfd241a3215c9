// A whole self-update of the real launcher: a release download of the sample title laid
// out by sample/make-release in a folder whose name holds a quote, a space and "$(...)",
// a newer release on the fake API, the old launcher (with a window, under Xvfb) finding,
// fetching, verifying and handing over, the script replacing the files, and the new
// launcher starting with its own version text. Once as the sample ships, once with the
// signed sample description, whose update must carry the publisher's signature.
//
// The newer launcher is this very build with its version text changed in place (same
// length), which is all that tells two builds apart here and needs no second build.
#include "tests/support/update_world.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <functional>
#include <memory>

using namespace vrek::test;

namespace {

const QString kOldVersion = QStringLiteral(VREK_LAUNCHER_VERSION);

QString nextVersion()
{
    QString next = kOldVersion;
    const QChar last = next.back();
    next.back() = last == QLatin1Char('9') || !last.isDigit() ? QLatin1Char('x') : QChar(last.unicode() + 1);
    return next;
}

bool runTool(const QString& program, const QStringList& arguments, const QString& folder = {},
             QByteArray* output = nullptr)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.setWorkingDirectory(folder);
    tool.start(program, arguments);
    const bool ok = tool.waitForFinished(300000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (output)
        *output = tool.readAll();
    return ok;
}

// The version text is stored once, as UTF-16, in the launcher.
bool rewriteVersion(const QString& launcher, const QString& from, const QString& to)
{
    QByteArray binary = readFile(launcher);
    const QByteArray old(reinterpret_cast<const char*>(from.utf16()), from.size() * 2);
    const QByteArray replacement(reinterpret_cast<const char*>(to.utf16()), to.size() * 2);
    if (from.size() != to.size() || binary.count(old) != 1)
        return false;
    binary.replace(old, replacement);
    return writeFile(launcher, binary, true);
}

// Processes whose program is the given file: the detached launcher the script started.
// The launchers running that program. A child the launcher forked shows the launcher's
// program until it runs its own (a helper a library starts, say), so one whose parent is a
// launcher is part of that launcher, not a second one.
QList<qint64> processesRunning(const QString& program)
{
    QList<qint64> found;
    QMap<qint64, qint64> parents;
    const QString wanted = QFileInfo(program).canonicalFilePath();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() != wanted)
            continue;
        found << pid;
        // "pid (name) state ppid ...": the name may hold blanks, so read after its ')'.
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        parents.insert(pid, fields.size() > 1 ? fields.at(1).toLongLong() : 0);
    }
    QList<qint64> launchers;
    for (qint64 pid : found) {
        if (!found.contains(parents.value(pid)))
            launchers << pid;
    }
    return launchers;
}

// Whether the process still runs: a killed one nobody has reaped yet runs no more.
bool processRuns(qint64 pid)
{
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype afterName = stat.lastIndexOf(')');
    return afterName >= 0 && stat.mid(afterName + 2, 1) != "Z";
}

enum class Fault { None, CannotReplace, Killed };

// Stands in for mv on the script's PATH: ends the script (its main shell, from the journal,
// and the install step that called it) as it is about to move the launcher in.
const QByteArray kKillingMv =
    "#!/bin/sh\n"
    "for a in \"$@\"; do case \"$a\" in */stage/./launcher)\n"
    "  kill -KILL \"$(cat \"${a%/stage/*}/journal\")\" \"$PPID\"; exit 1;; esac; done\n"
    "exec /bin/mv \"$@\"\n";

QString allUpdateLogs(const QString& logsFolder)
{
    QString text;
    const QStringList names = QDir(logsFolder).entryList({QStringLiteral("update-*.log")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        text += QString::fromUtf8(readFile(logsFolder + QLatin1Char('/') + name));
    return text;
}

// Xvfb on a display it chooses itself.
class VirtualDisplay {
public:
    ~VirtualDisplay()
    {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    bool start()
    {
        m_server.start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
             QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForStarted(10000) || !m_server.waitForReadyRead(10000))
            return false;
        m_display = QStringLiteral(":") + QString::fromLatin1(m_server.readLine().trimmed());
        return m_display.size() > 1;
    }
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

}  // namespace

// After a failed or cut-short install: the old launcher runs again (started by the script,
// or by the player after a kill) over exactly the old files.
void verifyOldReleaseComesBack(Fault kind, const QProcessEnvironment& environment, const QString& launcher,
                               const QString& logs, const QByteArray& oldLauncherBytes)
{
    const QString release = QFileInfo(launcher).path();
    QProcess nextStart;
    if (kind == Fault::Killed) {
        // The journal is written before the copy and the moves: the kill comes later.
        const QString journal = release + "/.update-work/journal";
        qint64 script = 0;
        QTRY_VERIFY2_WITH_TIMEOUT((script = readFile(journal).trimmed().toLongLong()) > 0,
                                  qPrintable(allUpdateLogs(logs)), 30000);
        QTRY_VERIFY2_WITH_TIMEOUT(!processRuns(script), qPrintable(allUpdateLogs(logs)), 60000);
        QVERIFY2(QFileInfo::exists(release + "/NEW-RELEASE"), "not cut short part-way");
        nextStart.setProcessEnvironment(environment);
        nextStart.start(launcher, {"--no-update"});
        QVERIFY(nextStart.waitForStarted(10000));
    }
    const QString said = kind == Fault::Killed
                             ? QStringLiteral("an update was cut short: restored the old files in ")
                             : QStringLiteral("restored the files already replaced; the launcher keeps");
    QTRY_VERIFY2_WITH_TIMEOUT(allUpdateLogs(logs).contains(said), qPrintable(allUpdateLogs(logs)), 30000);
    if (kind == Fault::CannotReplace) {  // the old launcher, started again by the script without its check
        QTRY_COMPARE_WITH_TIMEOUT(processesRunning(launcher).size(), 1, 30000);
        const QByteArray commandLine =
            readFile(QStringLiteral("/proc/%1/cmdline").arg(processesRunning(launcher).first()));
        QVERIFY2(commandLine.contains("--no-update"), commandLine.constData());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(release + "/.update-work"), 10000);
    if (kind == Fault::Killed) {  // its own file was put back under it: /proc no longer names it
        QCOMPARE(nextStart.state(), QProcess::Running);
        nextStart.terminate();
        QVERIFY(nextStart.waitForFinished(10000));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(processesRunning(launcher).size(), 1, 10000);
        for (qint64 pid : processesRunning(launcher))
            ::kill(pid, SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(processesRunning(launcher).isEmpty(), 10000);
    }

    const QString log = allUpdateLogs(logs);
    QVERIFY2(!log.contains("installed "), qPrintable(log));
    QVERIFY(readFile(launcher) == oldLauncherBytes);
    QVERIFY(QFileInfo(launcher).isExecutable());
    QVERIFY(!QFileInfo::exists(release + "/NEW-RELEASE"));
    QVERIFY(QFileInfo(release + "/game/korvane").isExecutable());
}

class UpdateEndToEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oldLauncherHandsOverToTheNewOne_data();
    void oldLauncherHandsOverToTheNewOne();
};

void UpdateEndToEnd::oldLauncherHandsOverToTheNewOne_data()
{
    QTest::addColumn<bool>("signedRelease");
    QTest::addColumn<int>("fault");
    QTest::newRow("unsigned") << false << int(Fault::None);
    QTest::newRow("signed") << true << int(Fault::None);
    // The new release has a file where the old one has a folder, after the launcher in
    // name order: the script must put back what it replaced and start the old launcher.
    QTest::newRow("a file that cannot be replaced") << false << int(Fault::CannotReplace);
    // The script dies as it is about to move the new launcher in; the old launcher's next
    // start finds the journal and puts the old files back.
    QTest::newRow("script killed mid-copy") << false << int(Fault::Killed);
}

void UpdateEndToEnd::oldLauncherHandsOverToTheNewOne()
{
    QFETCH(bool, signedRelease);
    QFETCH(int, fault);
    const Fault kind = Fault(fault);
    QStringList tools{"Xvfb", "zip", "bsdtar"};
    if (signedRelease)
        tools << "minisign";
    for (const QString& tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(tool)));
    }
    QTemporaryDir temporary;
    const QString root = temporary.path();
    QByteArray output;
    QVERIFY2(runTool(QStringLiteral(VREK_SOURCE_DIR "/sample/make-release"),
                     {root + "/made", "--shipped", "--build", QStringLiteral(VREK_BINARY_DIR)}, {}, &output),
             output.constData());

    vrek::launcher::GameDescription description;
    QString error;
    QVERIFY2(description.load(QStringLiteral(VREK_SOURCE_DIR "/titles/korvane-sample.json"), &error),
             qPrintable(error));
    const QStringList shipped = QDir(root + "/made/shipped").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(shipped.size(), 1);
    const QString layout = root + "/made/shipped/" + shipped.first();
    const QString platform = shipped.first().section('-', -2);  // <product>-<tag>-<os>-<arch>

    // The player's copy of the old release.
    const QString release = root + "/it's my $(touch pwned) release";
    QVERIFY(runTool("cp", {"-a", layout, release}));
    const QString launcher = release + "/launcher";
    const QByteArray oldLauncherBytes = readFile(launcher);
    if (kind == Fault::CannotReplace)
        QVERIFY(writeFile(release + "/titles/zz-in-the-way.json/note", "a folder where the new file goes\n"));
    const QString signedTitle = root + "/made/titles-signed/korvane-sample.json";
    if (signedRelease)
        QVERIFY(runTool("cp", {signedTitle, release + "/titles/korvane-sample.json"}));

    // The newer release: the same files, a marker, and the launcher's new version text.
    const QString newVersion = nextVersion();
    const QString top = description.bundleFolderName(platform);
    const QString stage = root + "/stage";
    QVERIFY(QDir().mkpath(stage));
    QVERIFY(runTool("cp", {"-a", layout, stage + "/" + top}));
    QVERIFY(rewriteVersion(stage + "/" + top + "/launcher", kOldVersion, newVersion));
    QVERIFY(writeFile(stage + "/" + top + "/NEW-RELEASE", newVersion.toUtf8() + "\n"));
    QVERIFY(writeFile(stage + "/" + top + "/titles/zz-in-the-way.json", "{}\n"));
    if (signedRelease)
        QVERIFY(runTool("cp", {signedTitle, stage + "/" + top + "/titles/korvane-sample.json"}));
    const QByteArray newLauncher = readFile(stage + "/" + top + "/launcher");
    const QString zipName = description.assetName(newVersion, platform);
    const QString assets = root + "/served/api/assets";
    QVERIFY(QDir().mkpath(assets));
    QVERIFY(runTool("zip", {"-qry", assets + "/" + zipName, top}, stage));
    QVERIFY(writeFile(assets + "/" + zipName + ".sha256",
                      sha256Hex(readFile(assets + "/" + zipName)) + "  " + zipName.toUtf8() + "\n"));

    if (signedRelease) {
        const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
        QVERIFY2(runTool("minisign",
                         {"-S", "-s", root + "/made/keys/minisign.key", "-m", assets + "/" + zipName, "-x",
                          assets + "/" + zipName + ".minisig", "-t", "tag:" + newVersion + " signed:" + now},
                         {}, &output),
                 output.constData());
    }

    HttpServer server;
    QVERIFY2(server.start(root + "/served", {}, &error), qPrintable(error));
    const QString base = server.url("/api");
    const QJsonArray listing = {
        QJsonObject{
            {"tag_name", newVersion},
            {"draft", false},
            {"assets", QJsonArray{QJsonObject{{"name", zipName},
                                              {"browser_download_url", base + "/assets/" + zipName},
                                              {"size", QFileInfo(assets + "/" + zipName).size()}},
                                  QJsonObject{{"name", zipName + ".sha256"},
                                              {"browser_download_url", base + "/assets/" + zipName + ".sha256"}},
                                  QJsonObject{{"name", zipName + ".minisig"},
                                              {"browser_download_url", base + "/assets/" + zipName + ".minisig"}}}}},
        QJsonObject{{"tag_name", kOldVersion}, {"draft", false}, {"assets", QJsonArray()}}};
    QVERIFY(writeFile(root + "/served/api/repos/" + description.repo + "/releases", QJsonDocument(listing).toJson()));

    VirtualDisplay display;
    QVERIFY2(display.start(), "Xvfb did not start");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "VREK_LAUNCHER_NO_UPDATE", "VREK_LAUNCHER_FAKE_PREPARE",
                             "VREK_LAUNCHER_MANIFEST", "VREK_LAUNCHER_GAME_FOLDER", "XAUTHORITY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert("DISPLAY", display.display());
    environment.insert("LOCALAPPDATA", root + "/appdata");
    environment.insert("USERPROFILE", root + "/home");
    environment.insert("HOME", root + "/home");
    environment.insert("VREK_LAUNCHER_API_URL", base);
    QVERIFY(QDir().mkpath(root + "/home"));
    QProcessEnvironment scriptEnvironment = environment;  // the hand-over inherits it
    if (kind == Fault::Killed) {
        QVERIFY(writeFile(root + "/bin/mv", kKillingMv, true));
        scriptEnvironment.insert("PATH", root + "/bin:" + environment.value("PATH"));
    }

    QProcess oldLauncher;
    oldLauncher.setProcessEnvironment(scriptEnvironment);
    oldLauncher.setProcessChannelMode(QProcess::MergedChannels);
    oldLauncher.setWorkingDirectory(root + "/home");
    oldLauncher.start(launcher, {});
    QVERIFY(oldLauncher.waitForStarted(10000));
    const qint64 oldPid = oldLauncher.processId();
    // Whatever happens below, no launcher the script started outlives the test.
    const std::unique_ptr<void, std::function<void(void*)>> stopNewLauncher(&oldLauncher, [&](void*) {
        for (qint64 pid : processesRunning(launcher))
            ::kill(pid, SIGKILL);
    });
    const bool quit = oldLauncher.waitForFinished(60000);
    const QString logs = root + "/appdata/" + description.app_data_folder + "/Logs";
    QVERIFY2(quit, qPrintable(allUpdateLogs(logs)));
    QCOMPARE(oldLauncher.exitStatus(), QProcess::NormalExit);
    QCOMPARE(oldLauncher.exitCode(), 0);
    if (kind != Fault::None) {
        // The release stays the old one: the launcher that starts again finds it up to date.
        QVERIFY(writeFile(root + "/served/api/repos/" + description.repo + "/releases",
                          QJsonDocument(QJsonArray{listing.at(1)}).toJson()));
        verifyOldReleaseComesBack(kind, environment, launcher, logs, oldLauncherBytes);
        return;
    }

    const QString startedNew = QStringLiteral("launcher %1 (%2): checking").arg(newVersion, platform);
    QTRY_VERIFY2_WITH_TIMEOUT(allUpdateLogs(logs).contains("up to date") && allUpdateLogs(logs).contains(startedNew),
                              qPrintable(allUpdateLogs(logs)), 30000);
    const QString log = allUpdateLogs(logs);
    QCOMPARE(log.contains(QStringLiteral("signature ok: key ")), signedRelease);
    for (const QString& line : {QStringLiteral("launcher %1 (%2): checking").arg(kOldVersion, platform),
                                QStringLiteral("update %1: ").arg(newVersion), QStringLiteral("checksum ok"),
                                QStringLiteral("waiting for the launcher (%1) to close").arg(oldPid),
                                QStringLiteral("installed %1").arg(newVersion)})
        QVERIFY2(log.contains(line), qPrintable(line + " missing in\n" + log));

    QList<qint64> running = processesRunning(launcher);
    for (qint64 pid : running)
        ::kill(pid, SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(processesRunning(launcher).isEmpty(), 10000);
    QCOMPARE(running.size(), 1);

    QVERIFY(readFile(launcher) == newLauncher);
    QCOMPARE(readFile(release + "/NEW-RELEASE"), newVersion.toUtf8() + "\n");
    QVERIFY(QFileInfo(release + "/game/korvane").isExecutable());
    QVERIFY(!QFileInfo::exists(root + "/appdata/" + description.app_data_folder + "/update"));
    QDirIterator all(root, {"pwned*"}, QDir::AllEntries | QDir::Hidden, QDirIterator::Subdirectories);
    QVERIFY2(!all.hasNext(), "a quoted path was run as a command");
}

QTEST_GUILESS_MAIN(UpdateEndToEnd)
#include "update_end_to_end_test.moc"
