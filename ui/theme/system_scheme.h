#pragma once

class QPalette;
class QString;

namespace vrek::launcher {

// Whether the system asks for the dark scheme, unless a scheme is forced. Needs an
// application object; without one it is light.
bool systemSchemeIsDark();

// "dark" or "light" (any case, spaces around ignored) stands in for the system's answer from
// now on (VREK_LAUNCHER_SCHEME, tests and screenshots); anything else follows the system.
void forceScheme(const QString& scheme);

// Dark when the window colour is darker than the window-text colour.
bool paletteLooksDark(const QPalette& palette);

// True while the system palette is being read (the palette changes it causes are ours).
bool schemeProbeRunning();
// Drops what was learnt about the system's scheme; called when the system theme changes.
void forgetSystemScheme();

}  // namespace vrek::launcher
