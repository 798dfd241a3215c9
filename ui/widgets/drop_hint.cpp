/*
 * Draws the drag hint straight onto the given widget in the theme's current colour and font, and
 * keeps nothing between calls.
 */
#include "ui/widgets/drop_hint.h"

#include "ui/theme/launcher_theme.h"

#include <QPainter>
#include <QWidget>

namespace vrek::launcher {

void paintDropHint(QWidget* widget, const QString& text, int inset, int lift)
{
    const LauncherTheme& theme = LauncherTheme::instance();
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.color(LauncherTheme::Accent), 2, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(inset, inset, -inset, -inset), 10, 10);
    painter.setFont(theme.font(LauncherTheme::Heading));
    // Only the bottom edge is raised: in a widget 200 high, a lift of 32 ends the text's box at
    // 168.
    painter.drawText(widget->rect().adjusted(0, 0, 0, -lift), Qt::AlignHCenter | Qt::AlignBottom, text);
}

}  // namespace vrek::launcher
