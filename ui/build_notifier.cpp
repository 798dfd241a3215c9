/*
 * Turns the app's prepare signals into D-Bus messages for the desktop. Both constructors end in
 * connectModel, and from then on the signals drive everything: progress goes through showProgress,
 * while success or failure first hides the bar and then calls notify. The last percent sent is
 * kept so that repeated updates stay off the bus. Without VREK_HAVE_DBUS the same signals arrive
 * but nothing is sent.
 */
#include "ui/build_notifier.h"

#include "app/launcher_app.h"
#include "description/game_description.h"

#ifdef VREK_HAVE_DBUS
#include <QDBusMessage>
#include <QVariantMap>
#endif

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vrek::launcher {

BuildNotifier::BuildNotifier(LauncherApp& app, const QString& desktopId, std::function<bool()> windowActive,
                             QObject* parent)
    : QObject(parent),
      m_desktopId(desktopId),
      m_windowActive(std::move(windowActive)),
      m_gameName(app.description().name)
#ifdef VREK_HAVE_DBUS
      ,
      m_bus(QDBusConnection::sessionBus())
#endif
{
    connectModel(app);
}

#ifdef VREK_HAVE_DBUS
BuildNotifier::BuildNotifier(LauncherApp& app, const QString& desktopId, std::function<bool()> windowActive,
                             const QDBusConnection& bus, QObject* parent)
    : QObject(parent),
      m_desktopId(desktopId),
      m_windowActive(std::move(windowActive)),
      m_gameName(app.description().name),
      m_bus(bus)
{
    connectModel(app);
}
#endif

bool BuildNotifier::isConnected() const
{
#ifdef VREK_HAVE_DBUS
    return m_bus.isConnected();
#else
    return false;
#endif
}

// Each connection has this notifier as its context, so destroying it ends them and no lambda runs
// on a dead object.
void BuildNotifier::connectModel(LauncherApp& app)
{
    connect(&app, &LauncherApp::prepareProgress, this,
            [this](double fraction, qlonglong, const QString&) { showProgress(fraction, true); });
    // "Ready to play" only once the game is installed and recorded: prepareFinished says both.
    connect(&app, &LauncherApp::prepareFinished, this, [this] {
        showProgress(1.0, false);
        notify(tr("%1 is ready to play").arg(m_gameName), tr("The build has finished. Press Play in the launcher."));
    });
    connect(&app, &LauncherApp::prepareFailed, this, [this](const QString& message) {
        // Hidden maps to -1 whatever the fraction, so a build that fails before any progress was
        // shown sends no update here.
        showProgress(0.0, false);
        notify(tr("%1 was not built").arg(m_gameName), message);
    });
}

void BuildNotifier::showProgress(double fraction, bool visible)
{
#ifdef VREK_HAVE_DBUS
    if (!m_bus.isConnected())
        return;
    // std::clamp would let NaN through, and converting that to int is undefined, so a non-finite
    // fraction counts as 0.
    fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    // A percent is as fine as a dock draws; the pipeline reports far more often.
    const int percent = visible ? int(std::floor(fraction * 100.0)) : -1;
    // 0.421 and 0.428 both floor to 42, so the second is dropped; a first 0.0 gives 0, which
    // differs from the hidden -1 and is sent.
    if (percent == m_shownPercent)
        return;
    m_shownPercent = percent;
    const QString uri = QStringLiteral("application://%1.desktop").arg(m_desktopId);
    QDBusMessage update =
        QDBusMessage::createSignal(QStringLiteral("/com/canonical/unity/launcherentry/%1").arg(qHash(uri)),
                                   QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("progress"), fraction);
    properties.insert(QStringLiteral("progress-visible"), visible);
    update << uri << properties;
    m_bus.send(update);
#else
    (void)fraction;
    (void)visible;
#endif
}

void BuildNotifier::notify(const QString& summary, const QString& body)
{
#ifdef VREK_HAVE_DBUS
    // An empty m_windowActive counts as not active, so the notification is sent.
    if (!m_bus.isConnected() || (m_windowActive && m_windowActive()))
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The casts below fix the D-Bus argument types: 0 replaces no earlier notification, and -1
    // leaves the display time to the server.
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), m_desktopId);
    // Nobody waits for the answer: a desktop without a notification server simply shows nothing.
    call << QCoreApplication::applicationName() << uint(0) << m_desktopId << summary << body << QStringList() << hints
         << int(-1);
    m_bus.send(call);
#else
    (void)summary;
    (void)body;
#endif
}

}  // namespace vrek::launcher
