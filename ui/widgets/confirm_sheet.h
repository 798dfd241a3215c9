#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vrek::launcher {

class SheetOverlay;

struct ConfirmTexts {
    QString title;
    QString text;
    QString keep;     // the safe answer, focused, and what Escape chooses
    QString confirm;  // the answer that acts
    QString name;     // object name prefix: NAME_sheet, NAME_keep, NAME_confirm
};

// A sheet over covered that asks before something is thrown away or taken off. confirmed
// runs after the sheet closed on the acting answer; the sheet deletes itself on either.
SheetOverlay* openConfirmSheet(QWidget* covered, const ConfirmTexts& texts, std::function<void()> confirmed);

}  // namespace vrek::launcher
