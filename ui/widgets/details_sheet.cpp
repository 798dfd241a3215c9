/*
 * Shows long text or a file's contents in a sheet that is built once and then reused. The public
 * calls go through ensureSheet first, so the member pointers are set before they are used.
 * showFile reads the file and hands the text to showText, which fills the view, scrolls it and
 * opens the sheet.
 */
#include "ui/widgets/details_sheet.h"

#include "ui/theme/launcher_theme.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/sheet_overlay.h"

#include <QClipboard>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vrek::launcher {

// A child widget would otherwise appear together with its parent.
DetailsSheet::DetailsSheet(QWidget* coveredWidget) : QWidget(coveredWidget), m_covered(coveredWidget) { hide(); }

// Built on first use: most runs never show a log, and the log view's fixed-pitch font is
// costly to load while the window is opening.
void DetailsSheet::ensureSheet()
{
    if (m_overlay != nullptr)
        return;
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    m_logView = new QPlainTextEdit(body);
    m_logView->setReadOnly(true);
    m_logView->setFont(LauncherTheme::instance().font(LauncherTheme::Mono));
    m_logView->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_logView->setMinimumHeight(320);
    layout->addWidget(m_logView);

    m_overlay = new SheetOverlay(QString(), body, m_covered);
    m_overlay->setPanelWidth(840);
    m_copyButton = new FlatButton(QString(), FlatButton::Secondary);
    m_closeButton = new FlatButton(QString(), FlatButton::Primary);
    // Sets the title, the button texts and the log's accessible name, so the overlay, the view and
    // both buttons must exist by now.
    showTexts();
    m_overlay->addButton(m_copyButton);
    m_overlay->addButton(m_closeButton);
    m_overlay->setEscapeButton(m_closeButton);

    connect(m_copyButton, &FlatButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_logView->toPlainText()); });
    // Closing does not delete the overlay; the next text goes into the same one.
    connect(m_closeButton, &FlatButton::clicked, m_overlay, &SheetOverlay::close);
}

void DetailsSheet::showTexts()
{
    m_logView->setAccessibleName(tr("Log"));
    m_overlay->setTitle(tr("Details"));
    m_copyButton->setText(tr("Copy"));
    m_closeButton->setText(tr("Close"));
}

void DetailsSheet::changeEvent(QEvent* event)
{
    // Before the first use there is nothing to translate, and showTexts would follow null
    // pointers.
    if (event->type() == QEvent::LanguageChange && m_overlay != nullptr)
        showTexts();
    QWidget::changeEvent(event);
}

SheetOverlay* DetailsSheet::sheet()
{
    ensureSheet();
    return m_overlay;
}

QPlainTextEdit* DetailsSheet::log()
{
    ensureSheet();
    return m_logView;
}

void DetailsSheet::showText(const QString& text)
{
    ensureSheet();
    m_logView->setPlainText(text);
    // Starts at the end of the text, where a log has its latest lines.
    m_logView->verticalScrollBar()->setValue(m_logView->verticalScrollBar()->maximum());
    m_overlay->open();
    m_closeButton->setFocus(Qt::OtherFocusReason);
}

void DetailsSheet::showFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened still opens the sheet, with its path in the message.
        showText(tr("(no log at %1)").arg(path));
        return;
    }
    // Read once and whole: lines written to the file later appear only after another call.
    showText(QString::fromUtf8(file.readAll()));
}

}  // namespace vrek::launcher
