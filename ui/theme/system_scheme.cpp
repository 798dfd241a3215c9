#include "ui/theme/system_scheme.h"

#include "ui/theme/apply_theme.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QString>
#include <QStyleHints>

namespace vrek::launcher {

namespace {

// Set once at start, before the first theme exists; tests switch it to stand for the system.
int forcedDark = -1;
bool probing = false;
// The platform's answer only changes with a theme change, so one probe serves until then.
int probedDark = -1;

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
// Once the launcher's palette is installed the application palette only echoes our own
// choice. Setting a palette with no roles resolved makes Qt fall back to the platform's,
// which is the system's answer; ours is put back right after.
bool systemPaletteIsDark()
{
    const QPalette current = QGuiApplication::palette();
    if (!isLauncherPalette(current))
        return paletteLooksDark(current);
    if (probedDark >= 0)
        return probedDark == 1;
    probing = true;
    QPalette unresolved;
    unresolved.setResolveMask(0);
    QGuiApplication::setPalette(unresolved);
    probedDark = paletteLooksDark(QGuiApplication::palette()) ? 1 : 0;
    QGuiApplication::setPalette(current);
    probing = false;
    return probedDark == 1;
}
#endif

}  // namespace

bool schemeProbeRunning() { return probing; }

void forgetSystemScheme() { probedDark = -1; }

bool paletteLooksDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void forceScheme(const QString& scheme)
{
    const QString name = scheme.trimmed().toLower();
    forcedDark = name == QLatin1String("dark") ? 1 : name == QLatin1String("light") ? 0 : -1;
}

bool systemSchemeIsDark()
{
    if (forcedDark >= 0)
        return forcedDark == 1;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
#else
    return systemPaletteIsDark();
#endif
}

}  // namespace vrek::launcher
