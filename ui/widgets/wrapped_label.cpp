#include "ui/widgets/wrapped_label.h"

#include <QEvent>

namespace vrek::launcher {

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

WrappedLabel::WrappedLabel(QWidget* parent) : QLabel(parent) {}

WrappedLabel::Shape WrappedLabel::currentShape() const
{
    const QRect inner = contentsRect();
    const QMargins frame(inner.left() - rect().left(), inner.top() - rect().top(), rect().right() - inner.right(),
                         rect().bottom() - inner.bottom());
    return {text(), font(), frame, margin(), indent(), int(alignment()), int(textFormat()), wordWrap()};
}

// Drops every remembered size when anything but the width has changed since.
bool WrappedLabel::sameShape() const
{
    Shape shape = currentShape();
    if (shapeKnown && shape == cachedShape)
        return true;
    cachedShape = std::move(shape);
    shapeKnown = true;
    heights.fill({});
    cachedMinimum = {};
    return false;
}

int WrappedLabel::heightForWidth(int width) const
{
    sameShape();
    for (const Entry& entry : heights)
        if (entry.width == width)
            return entry.height;
    const int height = QLabel::heightForWidth(width);
    heights[nextSlot] = {width, height};
    nextSlot = (nextSlot + 1) % int(heights.size());
    return height;
}

QSize WrappedLabel::minimumSizeHint() const
{
    if (sameShape() && cachedMinimum.isValid())
        return cachedMinimum;
    cachedMinimum = QLabel::minimumSizeHint();
    return cachedMinimum;
}

void WrappedLabel::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
    case QEvent::LayoutDirectionChange:
        shapeKnown = false;
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

}  // namespace vrek::launcher
