#pragma once

#include "ui/widgets/wrapped_label.h"

namespace vrek::launcher {

// A label whose height for a width honours its maximum width. Layouts ask a word-wrapped
// label for its height at the whole column's width, so a text capped narrower than the
// column was given too few lines and cut off, and its neighbours were squeezed.
class CappedLabel : public WrappedLabel {
    Q_OBJECT

public:
    explicit CappedLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;
};

}  // namespace vrek::launcher
