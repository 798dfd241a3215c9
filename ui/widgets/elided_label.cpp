/*
 * Paints a text cut to the label's present width and offers the whole of it as a tool tip while it
 * is cut. Both rest on isElided, which measures anew each time, so a resize needs no bookkeeping.
 */
#include "ui/widgets/elided_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace vrek::launcher {

ElidedLabel::ElidedLabel(Qt::TextElideMode elideMode, QWidget* parent) : QLabel(parent), m_mode(elideMode)
{
    // The shortened painting is plain text; so is the whole one.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

// A minimum width of 0 lets a layout squeeze the label below its text; the height still fits the
// line.
QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

bool ElidedLabel::isElided() const { return fontMetrics().horizontalAdvance(text()) > contentsRect().width(); }

bool ElidedLabel::event(QEvent* event)
{
    // A tool tip set by the owner goes the usual way through QLabel.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isElided())
            // Tool tips guess at markup; escaped inside <qt> the text reads as written.
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                               QStringLiteral("<qt>%1</qt>").arg(text().toHtmlEscaped()), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    if (!isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    const QRect area = contentsRect();
    QPainter painter(this);
    const QString shown = fontMetrics().elidedText(text(), m_mode, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

}  // namespace vrek::launcher
