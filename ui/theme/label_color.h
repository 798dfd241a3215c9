#pragma once

#include "ui/theme/launcher_theme.h"

class QWidget;

namespace vrek::launcher {

// Colours a label's text by its palette in the current scheme, follows a change of scheme,
// and keeps the colour across a later re-polish (the application re-themed, a new parent),
// which would otherwise bring back the palette from before.
// A style sheet of its own on every label cost a parse and a style per label: about a
// sixth of the time it took to build the setup page.
void setLabelColor(QWidget* label, LauncherTheme::Role role);

}  // namespace vrek::launcher
