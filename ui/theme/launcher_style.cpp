/*
 * Wraps Qt's Fusion style and answers a few of its questions itself. In the switches, the listed
 * cases are drawn or answered here and the rest goes on to QProxyStyle, as does all of
 * drawControl. Colours are read from the theme at each drawing, so a new scheme needs only a
 * repaint.
 */
#include "ui/theme/launcher_style.h"

#include "ui/theme/launcher_theme.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace vrek::launcher {

// The proxy takes ownership of the base style.
LauncherStyle::LauncherStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void LauncherStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    const LauncherTheme& theme = LauncherTheme::instance();
    switch (element) {
    case PE_Frame:
    case PE_FrameStatusBarItem:
    case PE_FrameWindow:
        // Drawing nothing is what removes these frames; the default branch would bring back
        // Fusion's.
        return;
    case PE_FrameFocusRect:
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(theme.color(LauncherTheme::Accent), 2));
        painter->setBrush(Qt::NoBrush);
        // A pen of 2 reaches one pixel to either side of its path, so the inset of 1 keeps the
        // ring inside the given rectangle.
        painter->drawRoundedRect(QRectF(option->rect).adjusted(1, 1, -1, -1), 6, 6);
        painter->restore();
        return;
    case PE_PanelMenu:
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(theme.color(LauncherTheme::Border), 1));
        painter->setBrush(theme.color(LauncherTheme::SurfaceRaised));
        // The half-pixel inset puts the line of 1 on pixel centres: from 0 the path moves to 0.5
        // and fills the first column exactly.
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter->restore();
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void LauncherStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
}

int LauncherStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_DefaultFrameWidth:
        return 0;
    case PM_ScrollBarExtent:
        // Matches the 12px scroll bars of the style sheet in apply_theme.cpp; the two should
        // change together.
        return 12;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return 4;
    case PM_MenuPanelWidth:
        return 1;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int LauncherStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_DialogButtonBox_ButtonsHaveIcons:
    case SH_Menu_FlashTriggeredItem:
    case SH_ScrollBar_Transient:
    case SH_Widget_Animate:
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

}  // namespace vrek::launcher
