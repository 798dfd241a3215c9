/*
 * Draws a row of equal segments and lets the user pick one by mouse or keyboard. Labels and values
 * are parallel lists, and one index into them is the selection, with -1 for none. Clicks and keys
 * both end in select, which announces the change and emits the signal, while setValue announces it
 * without emitting. Painting and hit testing share the same segment width and inset, so they have
 * to change together.
 */
#include "ui/widgets/segmented_control.h"

#include "ui/theme/launcher_theme.h"
#include "ui/widgets/accessibility.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vrek::launcher {

namespace {
// Room for the focus ring: its line runs 1 pixel outside the track and is 2 wide, so it fills
// exactly these 2 pixels.
constexpr int kInset = 2;
constexpr int kTrackHeight = 32;
}  // namespace

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and hovering would not show.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(LauncherTheme::instance().font(LauncherTheme::BodyStrong));
    connect(&LauncherTheme::instance(), &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
}

void SegmentedControl::setOptions(const QStringList& newLabels, const QStringList& newValues)
{
    m_labels = newLabels;
    m_values = newValues;
    // Both lists are indexed together; a shorter one would leave segments without a value.
    const qsizetype n = std::min(m_labels.size(), m_values.size());
    m_labels = m_labels.mid(0, n);
    m_values = m_values.mid(0, n);
    // New options select the first one, whatever was chosen before, and no signal is sent. A
    // caller that wants to keep a value sets it again afterwards.
    m_current = m_values.isEmpty() ? -1 : 0;
    m_hovered = -1;
    updateGeometry();
    update();
}

QString SegmentedControl::value() const
{
    return m_current >= 0 && m_current < count() ? m_values.at(m_current) : QString();
}

void SegmentedControl::setValue(const QString& value)
{
    const int index = int(m_values.indexOf(value));
    if (index < 0 || index == m_current)
        return;
    const int previous = m_current;
    m_current = index;
    update();
    announceCurrentItem(this, m_current, previous);
}

int SegmentedControl::segmentWidth() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& label : m_labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    // The widest label sets the width of all segments, with 32 pixels of padding shared by its two
    // sides.
    return widest + 32;
}

QSize SegmentedControl::sizeHint() const
{
    // With labels 40, 60 and 50 wide, each segment is 92 and the hint is 3 * 92 + 4 = 280 by 36.
    // Without options, room for one segment is kept.
    return {segmentWidth() * std::max(count(), 1) + 2 * kInset, kTrackHeight + 2 * kInset};
}

int SegmentedControl::hitTest(int x) const
{
    // With segments of 92, x = 2 is the first pixel of segment 0 and x = 94 the first of segment
    // 1.
    const int index = (x - kInset) / std::max(segmentWidth(), 1);
    // Integer division rounds towards zero, so a point left of the track is not segment 0.
    if (x < kInset || index < 0 || index >= count())
        return -1;
    return index;
}

void SegmentedControl::select(int index)
{
    if (index < 0 || index >= count())
        return;
    const bool changed = index != m_current;
    const int previous = m_current;
    // Stored before the signal goes out, so a slot that calls value() already gets the new choice.
    m_current = index;
    update();
    if (changed) {
        announceCurrentItem(this, m_current, previous);
        Q_EMIT valueChanged(m_values.at(m_current));
    }
}

void SegmentedControl::mouseMoveEvent(QMouseEvent* event)
{
    const int hit = hitTest(event->position().toPoint().x());
    if (hit != m_hovered) {
        m_hovered = hit;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void SegmentedControl::leaveEvent(QEvent* event)
{
    if (m_hovered != -1) {
        // No move event follows once the pointer has left, so the highlight has to be cleared
        // here.
        m_hovered = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

void SegmentedControl::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int hit = hitTest(event->position().toPoint().x());
    if (hit >= 0)
        select(hit);
}

void SegmentedControl::keyPressEvent(QKeyEvent* event)
{
    // The arrows stop at the ends instead of wrapping. Without options the targets are -1, or 0
    // for Left, and select rejects both.
    int target = -2;
    switch (event->key()) {
    case Qt::Key_Home:
        target = count() > 0 ? 0 : -1;
        break;
    case Qt::Key_End:
        target = count() - 1;
        break;
    case Qt::Key_Left:
        target = std::max(m_current - 1, 0);
        break;
    case Qt::Key_Right:
        target = std::min(m_current + 1, count() - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    select(target);
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    using R = LauncherTheme::Role;
    const LauncherTheme& theme = LauncherTheme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());

    const int w = segmentWidth();
    const QRectF track(kInset, kInset, count() * w, kTrackHeight);
    painter.setPen(QPen(theme.color(R::Border), 1));
    painter.setBrush(theme.color(R::Surface));
    painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);

    QPainterPath inner;
    inner.addRoundedRect(track.adjusted(1, 1, -1, -1), 5, 5);
    for (int i = 0; i < count(); ++i) {
        const QRectF segment(track.left() + i * w, track.top(), w, track.height());
        if (i == m_current || i == m_hovered) {
            painter.save();
            // The fills are plain rectangles; the clip cuts those of the first and last segment to
            // the track's round corners.
            painter.setClipPath(inner);
            painter.setPen(Qt::NoPen);
            // The selected colour wins when the pointer is over the current segment.
            painter.setBrush(theme.color(i == m_current ? R::AccentSoft : R::SurfaceRaised));
            painter.drawRect(segment.adjusted(1, 1, -1, -1));
            painter.restore();
        }
        if (i > 0) {
            painter.setPen(QPen(theme.color(R::Border), 1));
            const qreal x = segment.left() + 0.5;
            painter.drawLine(QPointF(x, track.top() + 6), QPointF(x, track.bottom() - 6));
        }
        const R textRole = i == m_current ? R::Accent : (isEnabled() ? R::Text : R::TextFaint);
        painter.setPen(theme.color(textRole));
        painter.drawText(segment, Qt::AlignCenter, m_labels.at(i));
    }

    if (hasFocus()) {
        painter.setPen(QPen(theme.focusRing(theme.color(R::Surface)), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), 8, 8);
    }
}

}  // namespace vrek::launcher
