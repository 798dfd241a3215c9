#pragma once

#include <QObject>
#include <QString>

#include <functional>

#ifdef VREK_HAVE_DBUS
#include <QDBusConnection>
#endif

namespace vrek::launcher {

class LauncherApp;

// Tells the desktop how a build goes while the player looks elsewhere: the dock or taskbar
// entry shows its progress (com.canonical.Unity.LauncherEntry, which KDE's and GNOME's docks
// read), and a build that ends while the window is not active is said by a notification
// (org.freedesktop.Notifications). Without a session bus it does nothing.
class BuildNotifier : public QObject {
    Q_OBJECT

public:
    // On the session bus, which the caller knows the session to have. desktopId names the
    // launcher's .desktop file, without ".desktop"; windowActive says whether the player
    // looks at the window now.
    BuildNotifier(LauncherApp& app, const QString& desktopId, std::function<bool()> windowActive,
                  QObject* parent = nullptr);
#ifdef VREK_HAVE_DBUS
    // On a bus of the caller's choice (tests start their own).
    BuildNotifier(LauncherApp& app, const QString& desktopId, std::function<bool()> windowActive,
                  const QDBusConnection& bus, QObject* parent = nullptr);
#endif

    bool isConnected() const;

private:
    void connectModel(LauncherApp& app);
    void showProgress(double fraction, bool visible);
    void notify(const QString& summary, const QString& body);

    QString m_desktopId;
    std::function<bool()> m_windowActive;
    QString m_gameName;
    int m_shownPercent = -1;
#ifdef VREK_HAVE_DBUS
    QDBusConnection m_bus;
#endif
};

}  // namespace vrek::launcher
