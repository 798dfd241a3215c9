/*
 * Makes capped labels that show their text literally; the overload with a colour builds on the one
 * without, so format and font are set in one place.
 */
#include "ui/widgets/plain_label.h"

#include "ui/theme/label_color.h"
#include "ui/widgets/capped_label.h"

namespace vrek::launcher {

QLabel* makeLabel(const QString& text, LauncherTheme::FontRole font, QWidget* parent)
{
    auto* label = new CappedLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(LauncherTheme::instance().font(font));
    return label;
}

QLabel* makeLabel(const QString& text, LauncherTheme::FontRole font, LauncherTheme::Role color, QWidget* parent)
{
    QLabel* label = makeLabel(text, font, parent);
    setLabelColor(label, color);
    return label;
}

}  // namespace vrek::launcher
