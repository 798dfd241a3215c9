#include "ui/widgets/details_sheet.h"

#include "ui/theme/launcher_theme.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/sheet_overlay.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vrek::launcher {

DetailsSheet::DetailsSheet(QWidget* coveredWidget) : QWidget(coveredWidget), covered(coveredWidget) { hide(); }

// Built on first use: most runs never show a log, and the log view's fixed-pitch font is
// costly to load while the window is opening.
void DetailsSheet::ensureSheet()
{
    if (overlay != nullptr)
        return;
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    logView = new QPlainTextEdit(body);
    logView->setReadOnly(true);
    logView->setFont(LauncherTheme::instance().font(LauncherTheme::Mono));
    logView->setLineWrapMode(QPlainTextEdit::NoWrap);
    logView->setMinimumHeight(320);
    logView->setAccessibleName(QStringLiteral("Log"));
    layout->addWidget(logView);

    overlay = new SheetOverlay(QStringLiteral("Details"), body, covered);
    overlay->setPanelWidth(840);
    copyButton = new FlatButton(QStringLiteral("Copy"), FlatButton::Secondary);
    closeButton = new FlatButton(QStringLiteral("Close"), FlatButton::Primary);
    overlay->addButton(copyButton);
    overlay->addButton(closeButton);
    overlay->setEscapeButton(closeButton);

    connect(copyButton, &FlatButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(logView->toPlainText()); });
    connect(closeButton, &FlatButton::clicked, overlay, &SheetOverlay::close);
}

SheetOverlay* DetailsSheet::sheet()
{
    ensureSheet();
    return overlay;
}

QPlainTextEdit* DetailsSheet::log()
{
    ensureSheet();
    return logView;
}

void DetailsSheet::showText(const QString& text)
{
    ensureSheet();
    logView->setPlainText(text);
    logView->verticalScrollBar()->setValue(logView->verticalScrollBar()->maximum());
    overlay->open();
    closeButton->setFocus(Qt::OtherFocusReason);
}

void DetailsSheet::showFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showText(QStringLiteral("(no log at %1)").arg(path));
        return;
    }
    showText(QString::fromUtf8(file.readAll()));
}

}  // namespace vrek::launcher
