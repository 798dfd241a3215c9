/*
 * Puts a small cache in front of QLabel's text measuring. Both size queries first go through
 * sameShape(), which compares the label's present state with the remembered one and empties the
 * cache on a difference. Change events that this comparison could miss force the same reset by
 * clearing m_shapeKnown.
 */
#include "ui/widgets/wrapped_label.h"

#include <QEvent>

namespace vrek::launcher {

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

WrappedLabel::WrappedLabel(QWidget* parent) : QLabel(parent) {}

WrappedLabel::Shape WrappedLabel::currentShape() const
{
    const QRect inner = contentsRect();
    // Only the gaps between the two rectangles count, so a plain resize keeps the cache: rect 0 to
    // 99 with contents 10 to 89 gives 10 on both sides.
    const QMargins frame(inner.left() - rect().left(), inner.top() - rect().top(), rect().right() - inner.right(),
                         rect().bottom() - inner.bottom());
    return {text(), font(), frame, margin(), indent(), int(alignment()), int(textFormat()), wordWrap()};
}

// Drops every remembered size when anything but the width has changed since.
bool WrappedLabel::sameShape() const
{
    Shape shape = currentShape();
    if (m_shapeKnown && shape == m_cachedShape)
        return true;
    m_cachedShape = std::move(shape);
    m_shapeKnown = true;
    m_heights.fill({});
    m_cachedMinimum = {};
    return false;
}

int WrappedLabel::heightForWidth(int width) const
{
    sameShape();
    for (const Entry& entry : m_heights)
        if (entry.width == width)
            return entry.height;
    const int height = QLabel::heightForWidth(width);
    m_heights[m_nextSlot] = {width, height};
    // The slots are reused in turn: a fifth width overwrites the oldest of four.
    m_nextSlot = (m_nextSlot + 1) % int(m_heights.size());
    return height;
}

QSize WrappedLabel::minimumSizeHint() const
{
    // The shape can match with no minimum stored yet, when heightForWidth() did the reset.
    if (sameShape() && m_cachedMinimum.isValid())
        return m_cachedMinimum;
    m_cachedMinimum = QLabel::minimumSizeHint();
    return m_cachedMinimum;
}

void WrappedLabel::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
    case QEvent::LayoutDirectionChange:
        m_shapeKnown = false;
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

}  // namespace vrek::launcher
