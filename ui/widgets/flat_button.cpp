/*
 * Paints a push button from scratch on top of QAbstractButton, which supplies the clicking and the
 * pressed state. Kind, size and menu arrow decide the size hint; kind, enabled, pressed, hovered
 * and focus decide the colours, which are worked out anew for each painting. A setter that can
 * change the size therefore calls updateGeometry besides update, while hover and theme changes
 * only repaint.
 */
#include "ui/widgets/flat_button.h"

#include "ui/theme/launcher_theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace vrek::launcher {

FlatButton::FlatButton(const QString& text, int kindValue, QWidget* parent) : QAbstractButton(parent), m_kind(kindValue)
{
    const LauncherTheme& theme = LauncherTheme::instance();
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(theme.font(LauncherTheme::BodyStrong));
    // A later setText leaves this name as it is, so whoever changes the text sets the name too, as
    // GameCard::refresh does.
    setAccessibleName(text);
    // Layouts give the button exactly its size hint and never stretch it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&theme, &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
}

void FlatButton::setKind(int value)
{
    m_kind = value;
    // A quiet button is narrower than the others.
    updateGeometry();
    update();
}

void FlatButton::setLarge(bool value)
{
    m_large = value;
    updateGeometry();
    update();
}

void FlatButton::setOpensMenu(bool value)
{
    m_menu = value;
    updateGeometry();
    update();
}

namespace {
// The arrow of a menu button and the gap before it.
constexpr int kArrowRoom = 18;
}  // namespace

QSize FlatButton::sizeHint() const
{
    // A text 60 pixels wide makes a normal button 96 by 36 and a large one 112 by 44; the menu
    // arrow adds 18 to the width. Quiet is tested first, so a large quiet button grows only in
    // height.
    const int padding = m_kind == Quiet ? 10 : (m_large ? 26 : 18);
    const int width = fontMetrics().horizontalAdvance(text()) + 2 * padding + (m_menu ? kArrowRoom : 0);
    return {width, m_large ? 44 : 36};
}

FlatButton::Colors FlatButton::colors() const
{
    using R = LauncherTheme::Role;
    const LauncherTheme& theme = LauncherTheme::instance();
    const bool enabled = isEnabled();
    const bool pressed = isDown();
    switch (m_kind) {
    case Primary: {
        if (!enabled)
            return {theme.color(R::Surface), theme.color(R::Border), theme.color(R::TextFaint)};
        QColor fill = theme.color(R::Accent);
        // A factor below 100 makes lighter() darken the colour, so the button looks pushed in.
        if (pressed)
            fill = fill.lighter(90);
        else if (m_hovered && !hasFocus())  // a lighter fill would swallow the focus ring
            fill = fill.lighter(108);
        return {fill, fill, theme.color(R::OnAccent)};
    }
    case Secondary: {
        QColor fill = theme.color(R::Surface);
        // Pressed comes before hovered, since the pointer is usually over the button while it is
        // pressed.
        if (pressed)
            fill = theme.color(R::AccentSoft);
        else if (m_hovered && enabled)
            fill = theme.color(R::SurfaceRaised);
        return {fill, theme.color(R::Border), theme.color(enabled ? R::Text : R::TextFaint)};
    }
    // Quiet, and any value outside the enum: no outline, and no fill until hovered.
    default: {
        const QColor fill = m_hovered && enabled ? theme.color(R::AccentSoft) : QColor(Qt::transparent);
        return {fill, Qt::transparent, theme.color(enabled ? R::Accent : R::TextFaint)};
    }
    }
}

void FlatButton::paintEvent(QPaintEvent*)
{
    const Colors c = colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 2 pixels left free at each edge are where the focus ring goes: its pen is 2 wide and
    // centred 1 pixel in, so it covers just that band.
    const QRectF frame = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setPen(QPen(c.outline, 1));
    painter.setBrush(c.fill);
    // The half pixel puts the 1 pixel outline on whole pixels, which keeps it sharp under
    // antialiasing.
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (hasFocus()) {
        painter.setPen(QPen(LauncherTheme::instance().focusRing(c.fill), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
    painter.setPen(c.text);
    painter.setFont(font());
    // The text is centred in what the arrow leaves over, not in the whole button.
    const QRectF textArea = m_menu ? frame.adjusted(0, 0, -kArrowRoom, 0) : frame;
    painter.drawText(textArea, Qt::AlignCenter, text());
    if (m_menu)
        paintArrow(painter, frame, c.text);
}

// A small chevron pointing down, centred in the room kept for it at the right.
void FlatButton::paintArrow(QPainter& painter, const QRectF& frame, const QColor& color) const
{
    // On a button 100 wide the frame ends at 98, so the chevron is centred at 82 and spans 78 to
    // 86.
    const QPointF centre(frame.right() - 16, frame.center().y() + 0.5);
    painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const QPointF points[] = {centre + QPointF(-4, -2), centre + QPointF(0, 2), centre + QPointF(4, -2)};
    painter.drawPolyline(points, 3);
}

void FlatButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void FlatButton::keyPressEvent(QKeyEvent* event)
{
    // Space is left to QAbstractButton; Return and Enter are added here. The event is accepted, so
    // the parent widget does not act on the same key press.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (isEnabled())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

}  // namespace vrek::launcher
