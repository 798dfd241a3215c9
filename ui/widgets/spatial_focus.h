#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace vrek::launcher {

enum class FocusDirection { Up, Down, Left, Right };

// The index of the rectangle a move from `from` in `direction` lands on, or -1 when none lies
// that way. The nearest wins, and one in line with `from` (overlapping it across the
// direction) beats one off to the side that is not much nearer.
int nearestInDirection(const QRect& from, const QList<QRect>& candidates, FocusDirection direction);

// The controls in `scope` that a move can land on: shown, enabled and taking focus, in window
// coordinates of `scope`'s window.
QList<QWidget*> focusCandidates(QWidget* scope);

// The control a move from `from` lands on inside `scope`, or nullptr. Without a control to
// start from, the first control in reading order.
QWidget* nextFocusInDirection(QWidget* scope, QWidget* from, FocusDirection direction);

}  // namespace vrek::launcher
