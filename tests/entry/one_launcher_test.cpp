// The built launcher started several times on one data folder, as a player (or a script
// beside the player) would: the first window stays the only one, later window starts hand
// it their disc, a headless preparation runs beside it, and launcher.json keeps what each
// of them changed.
#include "tests/support/files.h"
#include "tests/support/sample_description.h"
#include "tests/support/sample_discs.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QStringList gamePaths(const QJsonObject& document)
{
    QStringList paths;
    for (const QJsonValue& game : document.value(QStringLiteral("games")).toArray())
        paths << game.toObject().value(QStringLiteral("path")).toString();
    return paths;
}

}  // namespace

class OneLauncherTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void laterStartsHandOverAndEveryonesChangesStay();
    void aLongDataFolderKeepsTheGuardAndABlockedSocketIsSaid();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QJsonObject launcherJson(const QString& appData = {}) const;
    // appData and runtime default to the test's "AppData" and "run" folders.
    std::unique_ptr<QProcess> start(const QStringList& arguments, bool simulated = true, const QString& appData = {},
                                    const QString& runtime = {}) const;

    QTemporaryDir m_dir;
    QString m_launcher;
    QString m_manifest;
};

void OneLauncherTest::initTestCase()
{
    m_launcher = QStringLiteral(VREK_BINARY_DIR "/bin/launcher");
    QVERIFY2(QFile::exists(m_launcher), "build the launcher first");
    m_manifest = path("model-test.json");
    QVERIFY(vrek::test::writeFile(m_manifest, vrek::test::testDescriptionJson()));
    QVERIFY(QDir().mkpath(path("home")) && QDir().mkpath(path("discs")));
    for (const char* disc : {"a", "b", "c", "d"})
        QVERIFY(vrek::test::makeSupportedIso(path(QStringLiteral("discs/%1.iso").arg(QLatin1String(disc)))));
}

QJsonObject OneLauncherTest::launcherJson(const QString& appData) const
{
    const QString folder = appData.isEmpty() ? path("AppData") : appData;
    return QJsonDocument::fromJson(vrek::test::readFile(folder + "/ModelTest/launcher.json")).object();
}

std::unique_ptr<QProcess> OneLauncherTest::start(const QStringList& arguments, bool simulated, const QString& appData,
                                                 const QString& runtime) const
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "VREK_LAUNCHER_MANIFEST", "VREK_LAUNCHER_GAME_FOLDER"})
        environment.remove(QString::fromLatin1(name));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("LOCALAPPDATA", appData.isEmpty() ? path("AppData") : appData);
    const QString runFolder = runtime.isEmpty() ? path("run") : runtime;
    QDir().mkpath(runFolder);
    environment.insert("XDG_RUNTIME_DIR", runFolder);
    environment.insert("USERPROFILE", path("home"));
    environment.insert("HOME", path("home"));
    environment.insert("VREK_LAUNCHER_NO_UPDATE", "1");
    if (simulated)
        environment.insert("VREK_LAUNCHER_FAKE_PREPARE", "ok:0.2");
    else
        environment.remove("VREK_LAUNCHER_FAKE_PREPARE");
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(path("home"));
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(m_launcher, QStringList{"--manifest", m_manifest} + arguments);
    return process;
}

void OneLauncherTest::laterStartsHandOverAndEveryonesChangesStay()
{
    const QString a = path("discs/a.iso"), b = path("discs/b.iso"), c = path("discs/c.iso"), d = path("discs/d.iso");
    auto first = start({"--iso", a});
    QVERIFY(first->waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(gamePaths(launcherJson()).contains(a), 20000);

    // A headless preparation beside the window: it stores its disc and folder, then stops
    // at a release index that is not there.
    auto headless =
        start({"--prepare", "--iso", b, "--folder", path("Game"), "--index", "file://" + path("no-index.json")}, false);
    QVERIFY(headless->waitForFinished(30000));
    QCOMPARE(headless->exitStatus(), QProcess::NormalExit);
    QVERIFY2(gamePaths(launcherJson()).contains(b), headless->readAll().constData());

    // A second window start hands its disc over and ends at once; the first shows it.
    auto second = start({"--iso", "../discs/c.iso"});  // relative to its own folder
    QVERIFY2(second->waitForFinished(10000), "a second window stayed open");
    QCOMPARE(second->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(gamePaths(launcherJson()).contains(c), 20000);
    const QJsonObject stored = launcherJson();
    QCOMPARE(gamePaths(stored), QStringList({a, b, c}));
    QCOMPARE(stored.value("game_folder").toString(), path("Game"));
    QCOMPARE(first->state(), QProcess::Running);

    // A killed window leaves its socket behind: the next start takes it over.
    first->kill();
    QVERIFY(first->waitForFinished(10000));
    auto third = start({"--iso", d});
    QVERIFY(third->waitForStarted(10000));
    QVERIFY2(!third->waitForFinished(3000), third->readAll().constData());
    QTRY_VERIFY_WITH_TIMEOUT(gamePaths(launcherJson()).contains(d), 20000);
    QCOMPARE(gamePaths(launcherJson()), QStringList({a, b, c, d}));
    auto fourth = start({});  // the socket is the third's now
    QVERIFY2(fourth->waitForFinished(10000), "the stale socket was not taken over");
    QCOMPARE(fourth->exitCode(), 0);
    third->kill();
    third->waitForFinished(10000);
}

// The socket once lay in the data folder: one deep enough made its path too long for a
// socket, and the guard was off without a word. A folder standing where the socket goes
// still stops it, and that is said.
void OneLauncherTest::aLongDataFolderKeepsTheGuardAndABlockedSocketIsSaid()
{
    const QString tail = QStringLiteral("/ModelTest/launcher.socket");
    const QString base = path("long/");
    const QString appData = base + QString(200 - tail.size() - base.size(), QLatin1Char('x'));
    QCOMPARE(QFile::encodeName(appData + tail).size(), 200);
    const QString runtime = path("run-long");
    const QString a = path("discs/a.iso"), b = path("discs/b.iso");

    auto first = start({"--iso", a}, true, appData, runtime);
    QVERIFY(first->waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(gamePaths(launcherJson(appData)).contains(a), 20000);
    auto second = start({"--iso", b}, true, appData, runtime);
    QVERIFY2(second->waitForFinished(10000), "a second window opened beside the first");
    QCOMPARE(second->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(gamePaths(launcherJson(appData)).contains(b), 20000);
    const QStringList sockets = QDir(runtime).entryList(QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(sockets.size(), 1);
    const QString socket = runtime + "/" + sockets.first();
    QVERIFY(QFile::encodeName(socket).size() < 108);
    first->kill();
    QVERIFY(first->waitForFinished(10000));

    QVERIFY(QFile::remove(socket) && QDir().mkpath(socket));
    auto third = start({}, true, appData, runtime);
    QVERIFY(third->waitForStarted(10000));
    QVERIFY(!third->waitForFinished(3000));
    const QString logs = appData + "/ModelTest/Logs";
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(logs).entryList({"launcher-*.log"}).isEmpty(), 10000);
    const QByteArray logged = vrek::test::readFile(logs + "/" + QDir(logs).entryList({"launcher-*.log"}).first());
    QVERIFY2(logged.contains("one-launcher guard off: cannot listen on " + QFile::encodeName(socket)),
             logged.constData());
    third->kill();
    third->waitForFinished(10000);
    QVERIFY(third->readAll().contains("one-launcher guard off"));
}

QTEST_GUILESS_MAIN(OneLauncherTest)
#include "one_launcher_test.moc"
