// The built launcher as Steam starts it: --play on a ready game, an unprepared one and a
// missing disc; --add-to-steam writing a shortcut that, started the way Steam starts it
// (its Exe and LaunchOptions through a shell), plays the game.
#include "description/platform.h"
#include "library/prepared_record.h"
#include "library/steam_shortcuts.h"
#include "tests/support/files.h"
#include "tests/support/launcher_run.h"
#include "tests/support/sample_description.h"
#include "tests/support/sample_discs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace vrek::launcher;
using vrek::test::LauncherRun;
using vrek::test::readFile;
using vrek::test::runLauncher;
using vrek::test::writeFile;

namespace {

// Starts the launcher as a separate process and judges it by its exit code, its output and the
// files it leaves. init lays out a new temporary folder with a home, a description and a disc
// image before each test, so nothing carries over from one to the next. prepareGame adds a shell
// script as the game, with its record; a test that leaves this call out has an unprepared game.
// environment points the launcher at that folder, and storedDisc reads back what a run recorded
// there.
const QString kNoWindow = "The launcher cannot open a window because no display is available.\n";

}  // namespace

class PlayFromSteamTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void playsReadyGameAndEndsWithItsExitCode();
    void stoppedBySteamStillCountsPlayTime();
    void playWithoutAGameToStart_data();
    void playWithoutAGameToStart();
    void addedShortcutStartsTheGameAsSteamWould();

private:
    QString path(const QString& name) const { return m_dir->path() + '/' + name; }
    QProcessEnvironment environment() const;
    void prepareGame(int exitCode) const;
    QJsonObject storedDisc() const;

    QString m_launcher;
    // Null until the first init, so initTestCase cannot use path(). Assigning a new folder
    // destroys the previous one, which deletes its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_disc;
};

void PlayFromSteamTest::initTestCase()
{
    m_launcher = QStringLiteral(VREK_BINARY_DIR "/bin/launcher");
    QVERIFY2(QFile::exists(m_launcher), "build the launcher first");
}

void PlayFromSteamTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(path("home")) && QDir().mkpath(path("discs")));
    QVERIFY(writeFile(path("model-test.json"), vrek::test::testDescriptionJson()));
    // The space shows whether the path stays one argument: QProcess passes it whole, but a shell
    // splits it unless the shortcut quotes it.
    m_disc = path("discs/model test.iso");
    QVERIFY(vrek::test::makeSupportedIso(m_disc));
}

// No display at all: a ready game needs no window.
QProcessEnvironment PlayFromSteamTest::environment() const
{
    QProcessEnvironment env = vrek::test::launcherEnvironment(m_dir->path());
    // QT_QPA_PLATFORM has to go as well: a value such as offscreen could let the launcher open a
    // window without a display, and the "not prepared" row expects that it cannot.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    env.insert("HOME", path("home"));
    env.insert("VREK_LAUNCHER_MANIFEST", path("model-test.json"));
    return env;
}

// The game folder as a preparation by this launcher leaves it, with a game that plays a
// little over a second.
void PlayFromSteamTest::prepareGame(int exitCode) const
{
    const QString binary = path("game/game");
    // Sleeping 1.3 s leaves 0.3 s to spare over the one whole second the tests look for. A QVERIFY
    // that fails here leaves only this helper; the calling test runs on.
    QVERIFY(writeFile(binary, QStringLiteral("#!/bin/sh\nsleep 1.3\nexit %1\n").arg(exitCode).toUtf8(), true));
    PreparedRecord record;
    // The hash covers the boot code alone, not the whole disc image.
    record.discSha256 = QCryptographicHash::hash(vrek::test::testBootCode(), QCryptographicHash::Sha256).toHex();
    record.disc = m_disc;
    record.target = currentTarget(vrek::test::testDescription());
    record.binary = binary;
    record.launcherVersion = QStringLiteral(VREK_LAUNCHER_VERSION);
    QVERIFY(writePreparedRecord(path("game/prepared.json"), record));
    // No disc is listed here, so an entry that storedDisc finds later was written by the launcher.
    QVERIFY(writeFile(path("AppData/ModelTest/launcher.json"),
                      QJsonDocument(QJsonObject{{"game_folder", path("game")}}).toJson()));
}

QJsonObject PlayFromSteamTest::storedDisc() const
{
    const QJsonObject document = QJsonDocument::fromJson(readFile(path("AppData/ModelTest/launcher.json"))).object();
    for (const QJsonValue& game : document.value("games").toArray()) {
        if (game.toObject().value("path").toString() == m_disc)
            return game.toObject();
    }
    return {};
}

void PlayFromSteamTest::playsReadyGameAndEndsWithItsExitCode()
{
    // 7 differs from 0 for success and from the 2 of a start without a game, so it can be told
    // apart as the script's own code.
    prepareGame(7);
    const LauncherRun run = runLauncher(m_launcher, {"--play", m_disc}, environment(), 60000);
    QVERIFY2(run.exitCode == 7, run.err.constData());
    const QJsonObject disc = storedDisc();
    QVERIFY(disc.value("playtime_seconds").toInt() >= 1);
    QVERIFY(!disc.value("last_played").toString().isEmpty());
}

// Steam's "Stop" signals the launcher it started: the game is stopped, its time counted.
void PlayFromSteamTest::stoppedBySteamStillCountsPlayTime()
{
    prepareGame(0);
    const QString started = path("game/started");
    // With exec the sleep takes over the shell's process, so a signal to the game reaches the
    // sleep itself. It lasts 60 s, while the test allows about 21 s after the start (1.2 s and
    // then 20 s), so a launcher that merely waited for the game would fail.
    QVERIFY(writeFile(path("game/game"), QStringLiteral("#!/bin/sh\ntouch '%1'\nexec sleep 60\n").arg(started).toUtf8(),
                      true));
    QProcess launcher;
    launcher.setProcessEnvironment(environment());
    launcher.start(m_launcher, {"--play", m_disc});
    QVERIFY(launcher.waitForStarted());
    // The script makes this file, so the signal cannot arrive before there is a game to stop.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 30000);
    QTest::qWait(1200);
    QCOMPARE(::kill(pid_t(launcher.processId()), SIGTERM), 0);
    QVERIFY(launcher.waitForFinished(20000));
    // A process killed by an unhandled SIGTERM is reported as CrashExit; NormalExit means the
    // launcher caught the signal and ended by itself.
    QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
    QVERIFY(storedDisc().value("playtime_seconds").toInt() >= 1);
}

void PlayFromSteamTest::playWithoutAGameToStart_data()
{
    QTest::addColumn<bool>("discThere");
    QTest::addColumn<QString>("said");
    // Not prepared: the setup window would open, and without a display it cannot.
    QTest::newRow("not prepared") << true << kNoWindow;
    QTest::newRow("disc gone") << false << "The disc image model test.iso is gone.\n";
}

void PlayFromSteamTest::playWithoutAGameToStart()
{
    QFETCH(bool, discThere);
    QFETCH(QString, said);
    if (!discThere)
        QVERIFY(QFile::remove(m_disc));
    const LauncherRun run = runLauncher(m_launcher, {"--play", m_disc}, environment(), 60000);
    QCOMPARE(run.exitCode, 2);
    // Compared whole, so a single extra line on stderr fails the row.
    QCOMPARE(QString::fromUtf8(run.err), said);
    QVERIFY(run.out.isEmpty());
}

void PlayFromSteamTest::addedShortcutStartsTheGameAsSteamWould()
{
    prepareGame(5);
    const QString config = path("home/.local/share/Steam/userdata/4242/config");
    QVERIFY(QDir().mkpath(config));
    // Painted off screen: there is no display.
    const LauncherRun added = runLauncher(m_launcher, {"--add-to-steam", m_disc}, environment(), 60000);
    QVERIFY2(added.exitCode == 0, added.err.constData());
    QCOMPARE(QString::fromUtf8(added.out),
             QStringLiteral("Added Model Test to Steam: it is in your Steam library the next time Steam starts.\n"));

    QProcess reader;
    reader.start("/usr/bin/python3",
                 {QStringLiteral(VREK_SOURCE_DIR "/tests/support/steam_vdf.py"), "read", config + "/shortcuts.vdf"});
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitCode(), 0);
    const QJsonObject shortcut =
        QJsonDocument::fromJson(reader.readAllStandardOutput()).object()["shortcuts"].toObject()["0"].toObject();
    QCOMPARE(shortcut["Exe"].toString(), '"' + m_launcher + '"');
    QCOMPARE(shortcut["LaunchOptions"].toString(), "--play \"" + m_disc + '"');
    QCOMPARE(shortcut["AppName"].toString(), QStringLiteral("Model Test"));

    // The id is computed from the stored strings, with the quotes around Exe included, and it
    // names the pictures: an id of 123 gives 123.png, 123p.png and so on.
    const quint32 id = steamShortcutAppId(shortcut["Exe"].toString(), shortcut["AppName"].toString());
    const struct {
        const char* suffix;
        QSize size;
    } pictures[] = {{".png", SteamArtwork::kWide},
                    {"p.png", SteamArtwork::kPortrait},
                    {"_hero.png", SteamArtwork::kHero},
                    {"_icon.png", SteamArtwork::kIcon}};
    for (const auto& picture : pictures) {
        // A picture that is missing or unreadable loads as a null image of size 0 x 0 and fails
        // the size check.
        const QImage image(config + "/grid/" + QString::number(id) + QLatin1String(picture.suffix));
        QCOMPARE(image.size(), picture.size);
    }

    // Steam runs a shortcut as its Exe followed by its launch options, through a shell.
    QProcess steam;
    steam.setProcessEnvironment(environment());
    // The shell removes the quotes and splits the line into the launcher, --play and the disc
    // path. Its exit code is that of this one command, so the script's 5 passes through the
    // launcher and the shell to the check.
    steam.start("/bin/sh", {"-c", shortcut["Exe"].toString() + ' ' + shortcut["LaunchOptions"].toString()});
    QVERIFY(steam.waitForFinished(60000));
    QCOMPARE(steam.exitCode(), 5);
    QVERIFY(storedDisc().value("playtime_seconds").toInt() >= 1);
}

QTEST_GUILESS_MAIN(PlayFromSteamTest)
#include "play_from_steam_test.moc"
