/*
 * Clamps height queries to the maximum width: asked for 600 with a 400 cap, measures at 400.
 */
#include "ui/widgets/capped_label.h"

#include <algorithm>

namespace vrek::launcher {

CappedLabel::CappedLabel(const QString& text, QWidget* parent) : WrappedLabel(text, parent) {}

int CappedLabel::heightForWidth(int width) const
{
    return WrappedLabel::heightForWidth(std::min(width, maximumWidth()));
}

}  // namespace vrek::launcher
