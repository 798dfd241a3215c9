/*
 * Single-line label that elides its text only while painting, so text() keeps the full string.
 */
#include "ui/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace vrek::launcher {

ElidedLabel::ElidedLabel(Qt::TextElideMode elideMode, QWidget* parent) : QLabel(parent), mode(elideMode)
{
    setWordWrap(false);
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the label narrower than its text.
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    const QRect area = contentsRect();
    // Text exactly as wide as the area still fits and is left to QLabel.
    if (fontMetrics().horizontalAdvance(text()) <= area.width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QString shown = fontMetrics().elidedText(text(), mode, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

}  // namespace vrek::launcher
