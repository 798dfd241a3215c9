#pragma once

#include "ui/theme/launcher_theme.h"

#include <QFont>

namespace vrek::launcher {

// In full screen the window is read from a couch or on a handheld's small screen, so no
// text is smaller than body text: captions and the log grow to the body size while the
// floor is on and take their own size back when it goes.
void setTextFloor(bool on);
bool isTextFloorOn();

// The theme's font for text a widget paints itself, at least the body size while the floor is on.
QFont shownFont(LauncherTheme::FontRole role);

}  // namespace vrek::launcher
