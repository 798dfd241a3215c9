#include "ui/widgets/spatial_focus.h"

#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QWidget>

#include <limits>

namespace vrek::launcher {

namespace {

// How far a rectangle lies beyond `from` in the direction (negative: not beyond it), and
// the gap between the two across the direction (0 when they overlap that way).
struct Offset {
    int along;
    int across;
    int centreAcross;
};

Offset offsetOf(const QRect& from, const QRect& to, FocusDirection direction)
{
    const bool vertical = direction == FocusDirection::Up || direction == FocusDirection::Down;
    int along = 0;
    switch (direction) {
    case FocusDirection::Up:
        along = from.top() - to.bottom();
        break;
    case FocusDirection::Down:
        along = to.top() - from.bottom();
        break;
    case FocusDirection::Left:
        along = from.left() - to.right();
        break;
    case FocusDirection::Right:
        along = to.left() - from.right();
        break;
    }
    const int fromLow = vertical ? from.left() : from.top();
    const int fromHigh = vertical ? from.right() : from.bottom();
    const int toLow = vertical ? to.left() : to.top();
    const int toHigh = vertical ? to.right() : to.bottom();
    const int across = toLow > fromHigh ? toLow - fromHigh : (fromLow > toHigh ? fromLow - toHigh : 0);
    const int centreAcross =
        vertical ? qAbs(to.center().x() - from.center().x()) : qAbs(to.center().y() - from.center().y());
    return {along, across, centreAcross};
}

// Beyond the middle of `from`, not merely overlapping it: a tall neighbour that starts level
// with a short control is beside it, not below it.
bool liesTowards(const QRect& from, const QRect& to, FocusDirection direction)
{
    const QPoint c = from.center();
    switch (direction) {
    case FocusDirection::Up:
        return to.bottom() < c.y() && to.center().y() < c.y();
    case FocusDirection::Down:
        return to.top() > c.y() && to.center().y() > c.y();
    case FocusDirection::Left:
        return to.right() < c.x() && to.center().x() < c.x();
    case FocusDirection::Right:
        return to.left() > c.x() && to.center().x() > c.x();
    }
    return false;
}

QRect windowRect(const QWidget* widget)
{
    const QWidget* window = widget->window();
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The part of the widget in sight, not scrolled away, in window coordinates.
QRect shownRect(const QWidget* widget)
{
    const QRect shown = widget->visibleRegion().boundingRect();
    if (shown.isEmpty())
        return {};
    return QRect(widget->mapTo(widget->window(), shown.topLeft()), shown.size());
}

const QScrollArea* enclosingScrollArea(const QWidget* widget, const QWidget* scope)
{
    for (const QWidget* w = widget->parentWidget(); w != nullptr && w != scope; w = w->parentWidget()) {
        if (auto* area = qobject_cast<const QScrollArea*>(w))
            return area;
    }
    return nullptr;
}

bool takesMove(const QWidget* widget, const QWidget* scope)
{
    if ((widget->focusPolicy() & Qt::TabFocus) == 0 || !widget->isEnabled() || !widget->isVisibleTo(scope) ||
        widget->focusProxy() != nullptr)
        return false;
    // A scroll area is only a frame round the controls it holds.
    return qobject_cast<const QScrollArea*>(widget) == nullptr;
}

}  // namespace

int nearestInDirection(const QRect& from, const QList<QRect>& candidates, FocusDirection direction)
{
    int best = -1;
    qint64 bestScore = std::numeric_limits<qint64>::max();
    qint64 bestTie = std::numeric_limits<qint64>::max();
    for (int i = 0; i < candidates.size(); ++i) {
        const QRect& to = candidates.at(i);
        if (!liesTowards(from, to, direction))
            continue;
        const Offset offset = offsetOf(from, to, direction);
        // A sideways gap counts three times the distance ahead.
        const qint64 score = qint64(qMax(offset.along, 0)) + 3 * qint64(offset.across);
        if (score < bestScore || (score == bestScore && offset.centreAcross < bestTie)) {
            best = i;
            bestScore = score;
            bestTie = offset.centreAcross;
        }
    }
    return best;
}

QList<QWidget*> focusCandidates(QWidget* scope)
{
    QList<QWidget*> found;
    if (scope == nullptr)
        return found;
    const QList<QWidget*> children = scope->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (takesMove(child, scope))
            found.append(child);
    }
    return found;
}

QWidget* nextFocusInDirection(QWidget* scope, QWidget* from, FocusDirection direction)
{
    const QList<QWidget*> candidates = focusCandidates(scope);
    if (candidates.isEmpty())
        return nullptr;
    if (from == nullptr || !candidates.contains(from)) {
        // The first control in sight, in reading order; any control when none is in sight.
        QWidget* first = nullptr;
        QRect firstRect;
        for (bool inSightOnly : {true, false}) {
            for (QWidget* candidate : candidates) {
                const QRect r = inSightOnly ? shownRect(candidate) : windowRect(candidate);
                if (r.isEmpty())
                    continue;
                if (first == nullptr || r.top() < firstRect.top() ||
                    (r.top() == firstRect.top() && r.left() < firstRect.left())) {
                    first = candidate;
                    firstRect = r;
                }
            }
            if (first != nullptr)
                break;
        }
        return first;
    }
    // Inside a scrolled column the whole column counts, shown or not, so that the move goes
    // on down it (and scrolls); only past its end do the controls around it count, and of
    // those only what is in sight.
    const QScrollArea* area = enclosingScrollArea(from, scope);
    for (bool withinArea : {true, false}) {
        if (withinArea && area == nullptr)
            continue;
        QList<QRect> rects;
        QList<QWidget*> others;
        for (QWidget* candidate : candidates) {
            if (candidate == from || from->isAncestorOf(candidate))
                continue;
            const bool inArea = area != nullptr && area->widget() != nullptr && area->widget()->isAncestorOf(candidate);
            if (withinArea != inArea)
                continue;
            const QRect r = withinArea ? windowRect(candidate) : shownRect(candidate);
            if (r.isEmpty())
                continue;
            others.append(candidate);
            rects.append(r);
        }
        const int index = nearestInDirection(windowRect(from), rects, direction);
        if (index >= 0)
            return others.at(index);
    }
    return nullptr;
}

}  // namespace vrek::launcher
