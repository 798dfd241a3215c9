/*
 * Declares a proxy style that steps in at four points of Qt's style interface: drawing primitives,
 * drawing controls, sizes and behaviour hints. What an override does not settle itself is handed
 * on to the base style, so a caller gets an answer for the other elements too.
 */
#pragma once

#include <QProxyStyle>

namespace vrek::launcher {

// Fusion without its frames, with focus rings and menu panels in the theme's colours.
class LauncherStyle : public QProxyStyle {
    Q_OBJECT

public:
    LauncherStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

}  // namespace vrek::launcher
