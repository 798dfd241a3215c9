#pragma once

class QPalette;

namespace vrek::launcher {

// Whether the system asks for the dark scheme. VREK_LAUNCHER_SCHEME=dark|light overrides
// it (tests and screenshots). Needs an application object; without one it is light.
bool systemSchemeIsDark();

// Dark when the window colour is darker than the window-text colour.
bool paletteLooksDark(const QPalette& palette);

// True while the system palette is being read (the palette changes it causes are ours).
bool schemeProbeRunning();
// Drops what was learnt about the system's scheme; called when the system theme changes.
void forgetSystemScheme();

}  // namespace vrek::launcher
