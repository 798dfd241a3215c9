/*
 * Builds a question with two answers as a sheet over a widget and opens it at once. The call
 * returns while the sheet is still up, so the outcome arrives only through the callback.
 */
#include "ui/widgets/confirm_sheet.h"

#include "ui/theme/label_color.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/sheet_overlay.h"
#include "ui/widgets/wrapped_label.h"

namespace vrek::launcher {

SheetOverlay* openConfirmSheet(QWidget* covered, const ConfirmTexts& texts, std::function<void()> confirmed)
{
    auto* body = new WrappedLabel;
    body->setText(texts.text);
    body->setObjectName(texts.name + QStringLiteral("_text"));
    // The text can hold a file name, as when a disc is removed; characters that look like markup
    // are shown as they are.
    body->setTextFormat(Qt::PlainText);
    body->setFont(LauncherTheme::instance().font(LauncherTheme::Body));
    body->setWordWrap(true);
    setLabelColor(body, LauncherTheme::Text);

    auto* sheet = new SheetOverlay(texts.title, body, covered);
    sheet->setObjectName(texts.name + QStringLiteral("_sheet"));
    auto* keep = new FlatButton(texts.keep, FlatButton::Secondary);
    keep->setObjectName(texts.name + QStringLiteral("_keep"));
    auto* confirm = new FlatButton(texts.confirm, FlatButton::Primary);
    confirm->setObjectName(texts.name + QStringLiteral("_confirm"));
    // The safe answer comes first, so that the keyboard starts on it.
    sheet->addButton(keep);
    sheet->addButton(confirm);
    sheet->setEscapeButton(keep);
    QObject::connect(keep, &FlatButton::clicked, sheet, [sheet] {
        sheet->close();
        sheet->deleteLater();
    });
    // The sheet is closed before the callback runs, so whatever that shows is not covered by it.
    // deleteLater waits for the event loop, which keeps this lambda and the callback it holds
    // alive during the call.
    QObject::connect(confirm, &FlatButton::clicked, sheet, [sheet, confirmed = std::move(confirmed)] {
        sheet->close();
        sheet->deleteLater();
        confirmed();
    });
    sheet->open();
    keep->setFocus(Qt::OtherFocusReason);
    return sheet;
}

}  // namespace vrek::launcher
