#pragma once

#include "ui/theme/launcher_theme.h"

#include <QString>

class QLabel;
class QWidget;

namespace vrek::launcher {

// The pages' labels: names, paths, disc reasons and refusals come from outside and are
// shown as written, never read as markup. Capped, so that a text kept narrower than its
// column is given all its lines when the window is short. The colour follows the scheme.
QLabel* makeLabel(const QString& text, LauncherTheme::FontRole font, LauncherTheme::Role color, QWidget* parent);
// The same without a colour of its own, for a widget that colours its labels itself.
QLabel* makeLabel(const QString& text, LauncherTheme::FontRole font, QWidget* parent);

}  // namespace vrek::launcher
