#pragma once

#include <QString>

class QWidget;

namespace vrek::launcher {

// What a widget that takes dropped disc images paints while a usable drag is over it: a
// dashed accent frame `inset` pixels inside its edges, and the text centred `lift` pixels
// above its bottom edge. Called from the widget's own paintEvent.
void paintDropHint(QWidget* widget, const QString& text, int inset, int lift);

}  // namespace vrek::launcher
