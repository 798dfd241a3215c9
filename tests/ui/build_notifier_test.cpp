// The desktop hears of a build on a private session bus: a small notification server and a
// dock that listens for the launcher entry's progress, both in this test.
#include "ui_fixture.h"

#include "app/launcher_app.h"
#include "ui/build_notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include <memory>

using namespace vrek::launcher;
using vrek::test::UiFixture;

namespace {

// What a notification daemon receives.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList summaries;
    QStringList bodies;

public Q_SLOTS:
    // Qt derives the D-Bus signature from these parameter types, so the unnamed ones must stay for
    // a standard Notify call to match this slot.
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body, const QStringList&,
                const QVariantMap&, int)
    {
        summaries << summary;
        bodies << body;
        // The summary is appended first, so the ids run 1, 2, 3 and never 0, which the
        // notification standard does not allow as an id.
        return uint(summaries.size());
    }
};

// What a dock reads of the launcher entry.
class Dock : public QObject {
    Q_OBJECT

public:
    // Both lists grow together in update(), so uris[i] belongs to updates[i].
    QStringList uris;
    QList<QVariantMap> updates;

public Q_SLOTS:
    void update(const QString& uri, const QVariantMap& properties)
    {
        uris << uri;
        updates << properties;
    }
};

// A whole build of the disc with the simulated runner.
void buildToTheEnd(LauncherApp& app, const QString& disc)
{
    // The spy is attached before prepare() so that no finish is missed; wait() then runs the event
    // loop for up to ten seconds.
    QSignalSpy finished(&app, &LauncherApp::prepareFinished);
    QString message;
    QVERIFY2(app.prepare(disc, QString(), &message), qPrintable(message));
    QVERIFY(finished.wait(10000));
}

}  // namespace

class BuildNotifierTest : public QObject {
    Q_OBJECT

private:
    // Holds the bus socket. Declared before the daemon, so it is destroyed, and the folder
    // removed, after it.
    QTemporaryDir m_busFolder;
    QProcess m_daemon;
    QString m_address;
    std::unique_ptr<NotificationServer> m_server;
    std::unique_ptr<Dock> m_dock;

    // Qt hands back the existing connection when a name is already in use, so each caller needs a
    // name of its own to get a separate client on the bus.
    QDBusConnection connect(const QString& name) { return QDBusConnection::connectToBus(m_address, name); }

private Q_SLOTS:
    void initTestCase()
    {
        m_address = QStringLiteral("unix:path=%1/bus").arg(m_busFolder.path());
        // With --nofork the daemon stays the direct child of m_daemon, so terminate() and kill()
        // reach it. The printed address gives the wait below something to read.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--address=") + m_address, QStringLiteral("--print-address")});
        QVERIFY2(m_daemon.waitForStarted(5000), "dbus-daemon did not start");
        QVERIFY(m_daemon.waitForReadyRead(5000));  // it prints its address once it listens
        // Qt keeps a named connection open after this local goes out of scope, so the
        // registrations below last until cleanupTestCase() closes it by name.
        QDBusConnection desktop = connect(QStringLiteral("desktop"));
        QVERIFY2(desktop.isConnected(), qPrintable(desktop.lastError().message()));
        m_server = std::make_unique<NotificationServer>();
        m_dock = std::make_unique<Dock>();
        QVERIFY(desktop.registerObject(QStringLiteral("/org/freedesktop/Notifications"), m_server.get(),
                                       QDBusConnection::ExportAllSlots));
        // The name is claimed after the object is exported, so a client that finds the service
        // also finds Notify on it.
        QVERIFY(desktop.registerService(QStringLiteral("org.freedesktop.Notifications")));
        // Empty service and path match any sender and any object path; only the interface and the
        // signal name select the message.
        QVERIFY(desktop.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                QStringLiteral("Update"), m_dock.get(), SLOT(update(QString, QVariantMap))));
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000))
            m_daemon.kill();
    }

    void init()
    {
        // One server and one dock serve the whole run. Without this reset the second data row
        // would start with one summary and the wait for exactly one could pass on the old one.
        m_server->summaries.clear();
        m_server->bodies.clear();
        m_dock->uris.clear();
        m_dock->updates.clear();
    }

    // Progress on the dock entry while it runs, then a notification when the window is not
    // looked at: "ready to play" after the record, the failure's own sentence otherwise.
    void aBuildEndWhileTheWindowIsAway_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("ok");
        QTest::newRow("ready") << "ok:0.3"
                               << "Korvane Sample is ready to play" << true;
        QTest::newRow("failed") << "fail:0.5:0.3"
                                << "Korvane Sample was not built" << false;
    }

    void aBuildEndWhileTheWindowIsAway()
    {
        QFETCH(QString, mode);
        QFETCH(QString, summary);
        QFETCH(bool, ok);
        UiFixture fx;
        const QString disc = fx.writeReadyDisc();
        fx.options.prepare.fakePrepare = mode;
        LauncherApp& app = fx.load();
        // The callback answers false for a window that is not active. The row's mode ends the
        // connection name, as in "launcher-away-ok:0.3", so each row gets a fresh connection.
        // Declared after fx, the notifier is destroyed before it.
        const BuildNotifier notifier(
            app, QStringLiteral("io.github.korvane.KorvaneLauncher"), [] { return false; },
            connect(QStringLiteral("launcher-away-") + mode));
        QVERIFY(notifier.isConnected());
        QSignalSpy failed(&app, &LauncherApp::prepareFailed);
        QString message;
        QVERIFY2(app.prepare(disc, QString(), &message), qPrintable(message));
        // The server lives in this same thread, so Notify is delivered only while the event loop
        // runs, which the polling macro does between checks.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->summaries.size(), 1, 10000);
        QCOMPARE(m_server->summaries.first(), summary);
        if (!ok)
            QCOMPARE(m_server->bodies.first(), failed.first().first().toString());

        QVERIFY(!m_dock->updates.isEmpty());
        QCOMPARE(m_dock->uris.first(), QStringLiteral("application://io.github.korvane.KorvaneLauncher.desktop"));
        QVERIFY(m_dock->updates.first().value(QStringLiteral("progress-visible")).toBool());
        // At least two updates are needed: the first shows the progress and the last hides it,
        // which a single map could not do.
        QVERIFY(m_dock->updates.size() >= 2);
        // Polled, because the hiding update is a message separate from the notification and may
        // not have arrived yet.
        QTRY_VERIFY(!m_dock->updates.last().value(QStringLiteral("progress-visible")).toBool());
    }

    // The player who watches the window needs no notification; the dock still follows.
    void nothingIsNotifiedWhileTheWindowIsActive()
    {
        UiFixture fx;
        const QString disc = fx.writeReadyDisc();
        fx.options.prepare.fakePrepare = QStringLiteral("ok:0.2");
        LauncherApp& app = fx.load();
        const BuildNotifier notifier(
            app, QStringLiteral("io.github.korvane.KorvaneLauncher"), [] { return true; },
            connect(QStringLiteral("launcher-active")));
        buildToTheEnd(app, disc);
        // The emptiness test comes first because last() must not be called on an empty list.
        QTRY_VERIFY(!m_dock->updates.isEmpty() &&
                    !m_dock->updates.last().value(QStringLiteral("progress-visible")).toBool());
        QTest::qWait(200);  // a notification sent would have arrived by now
        QVERIFY(m_server->summaries.isEmpty());
    }

    // Without a session bus the build goes on as ever.
    void withoutABusNothingChanges()
    {
        UiFixture fx;
        const QString disc = fx.writeReadyDisc();
        fx.options.prepare.fakePrepare = QStringLiteral("ok:0.2");
        LauncherApp& app = fx.load();
        // Nothing listens at "none" in the bus folder, so the connection handed to the notifier is
        // a failed one.
        const BuildNotifier notifier(
            app, QStringLiteral("io.github.korvane.KorvaneLauncher"), [] { return false; },
            QDBusConnection::connectToBus(QStringLiteral("unix:path=%1/none").arg(m_busFolder.path()),
                                          QStringLiteral("nowhere")));
        QVERIFY(!notifier.isConnected());
        buildToTheEnd(app, disc);
        QVERIFY(m_server->summaries.isEmpty());
    }
};

// The Q_OBJECT classes are defined in this source file, so their moc output has to be included
// after them.
QTEST_MAIN(BuildNotifierTest)
#include "build_notifier_test.moc"
