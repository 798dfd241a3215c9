#include "ui/system_scheme.h"

#include "ui/apply_theme.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>

namespace vrek::launcher {

namespace {

bool probing = false;

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
// Once the launcher's palette is installed the application palette only echoes our own
// choice. Setting a palette with no roles resolved makes Qt fall back to the platform's,
// which is the system's answer; ours is put back right after.
QPalette systemPalette()
{
    const QPalette current = QGuiApplication::palette();
    if (!isLauncherPalette(current))
        return current;
    probing = true;
    QPalette unresolved;
    unresolved.setResolveMask(0);
    QGuiApplication::setPalette(unresolved);
    const QPalette system = QGuiApplication::palette();
    QGuiApplication::setPalette(current);
    probing = false;
    return system;
}
#endif

}  // namespace

bool schemeProbeRunning()
{
    return probing;
}

bool paletteLooksDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

bool systemSchemeIsDark()
{
    const QByteArray forcedScheme = qgetenv("VREK_LAUNCHER_SCHEME").trimmed().toLower();
    if (forcedScheme == "dark")
        return true;
    if (forcedScheme == "light")
        return false;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
#else
    return paletteLooksDark(systemPalette());
#endif
}

}  // namespace vrek::launcher
