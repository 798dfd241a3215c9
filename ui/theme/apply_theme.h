#pragma once

#include <QPalette>
#include <QString>

namespace vrek::launcher {

class LauncherTheme;

// Installs the launcher's style, palette, style sheet and font on the application.
void applyTheme();

QPalette launcherPalette(const LauncherTheme& theme);
QPalette launcherPalette(bool dark);
// True when the palette carries the launcher's own colours of either scheme.
bool isLauncherPalette(const QPalette& palette);
QString launcherStyleSheet(const LauncherTheme& theme);

}  // namespace vrek::launcher
