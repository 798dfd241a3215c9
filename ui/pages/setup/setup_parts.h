#pragma once

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace vrek::launcher {

// The pieces the setup flow's sections are made of. Every section keeps to one
// readable column.
constexpr int kSetupColumnWidth = 720;

// A section's title: Heading font in the text colour.
QLabel* sectionTitle(const QString& text, QWidget* parent);
// A word-wrapped note in the muted colour, Caption font.
QLabel* mutedNote(const QString& text, QWidget* parent);
// A vertical layout on owner without margins.
QVBoxLayout* setupColumn(QWidget* owner, int spacing);

}  // namespace vrek::launcher
