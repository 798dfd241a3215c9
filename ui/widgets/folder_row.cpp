/*
 * Shows a folder as a row with a title, a shortened path and two buttons, and provides the folder
 * and file dialogs behind a replaceable hook. The row keeps the full path apart from the displayed
 * text, which updateText() builds anew whenever the path or the row's width changes. "Change" just
 * emits a signal: the owner asks for a folder and hands the result back through setPath(). The
 * other button opens the stored path directly.
 */
#include "ui/widgets/folder_row.h"

#include "library/launcher_data.h"
#include "ui/theme/label_color.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/file_helpers.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/page_header.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace vrek::launcher {

QString openInFileManagerText()
{
#if defined(_WIN32)
    // A free function has no tr() of its own, so it borrows the translation context of FolderRow.
    return FolderRow::tr("Open in Explorer");
#elif defined(__APPLE__)
    return FolderRow::tr("Open in Finder");
#else
    return FolderRow::tr("Open in file manager");
#endif
}

namespace {
DialogAnswerer& dialogAnswerer()
{
    // One answerer for the whole process, built on first use. It starts empty, which tests as
    // false and lets the real dialogs open; setting an empty function brings them back.
    static DialogAnswerer answerer;
    return answerer;
}
}  // namespace

void setDialogAnswerer(DialogAnswerer answerer) { dialogAnswerer() = std::move(answerer); }

QString askForFolder(QWidget* parent, const QString& title, const QString& start)
{
    if (dialogAnswerer())
        return dialogAnswerer()(title, start, QString());
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

QString askForFile(QWidget* parent, const QString& title, const QString& start, const QString& filter)
{
    if (dialogAnswerer())
        return dialogAnswerer()(title, start, filter);
    return QFileDialog::getOpenFileName(parent, title, start, filter);
}

FolderRow::FolderRow(const QString& title, QWidget* parent)
    : QWidget(parent),
      m_titleLabel(new QLabel(title, this)),
      m_pathLabel(new QLabel(this)),
      m_changeButton(new FlatButton(tr("Change\u2026"), FlatButton::Secondary, this)),
      m_openButton(new FlatButton(openInFileManagerText(), FlatButton::Quiet, this))
{
    const LauncherTheme& theme = LauncherTheme::instance();
    setMinimumHeight(48);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);

    m_titleLabel->setFont(theme.font(LauncherTheme::BodyStrong));
    const int advance = QFontMetrics(m_titleLabel->font()).horizontalAdvance(title) + 16;
    // Titles up to 112 pixels wide share the 128 pixel column, so paths in stacked rows start at
    // the same place; a title of 150 pixels gets 166.
    m_titleLabel->setMinimumWidth(std::max(advance, 128));
    m_pathLabel->setFont(theme.font(LauncherTheme::Body));
    m_pathLabel->setTextFormat(Qt::PlainText);  // a folder may be named like markup
    m_pathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label is elided to whatever width the row gives it, so it must not ask for more.
    m_pathLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pathLabel->setMinimumWidth(80);
    m_changeButton->setAccessibleName(tr("Change %1").arg(title));
    // The visible words first, then what they act on.
    m_openButton->setAccessibleName(QStringLiteral("%1, %2").arg(m_openButton->text(), title));

    layout->addWidget(m_titleLabel);
    layout->addWidget(m_pathLabel, 1);
    layout->addWidget(m_changeButton);
    layout->addWidget(m_openButton);

    connect(m_changeButton, &FlatButton::clicked, this, &FolderRow::changeRequested);
    // The path is read at the click, not captured here, so a later setPath() takes effect.
    connect(m_openButton, &FlatButton::clicked, this, [this] { openFolder(m_fullPath); });
    applyColors();
    connect(&theme, &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
    updateText();
}

void FolderRow::setPath(const QString& path, const QString& shownText)
{
    m_fullPath = path;
    m_shown = shownText;
    updateText();
}

void FolderRow::updateText()
{
    const QString text = m_shown.isEmpty() ? displayPathWith(m_fullPath, launcherHomeFolder()) : m_shown;
    // Leaves 8 pixels spare and never elides below 80, the label's minimum width: a 300 pixel
    // label gets text for 292. The label's ignored size hint keeps the new text from changing the
    // width it was measured for.
    const int width = std::max(m_pathLabel->width() - 8, 80);
    m_pathLabel->setText(m_pathLabel->fontMetrics().elidedText(text, Qt::ElideMiddle, width));
    // The label's own text may be cut or replaced by a shorter one, so the tool tip and the
    // accessible name carry the full path.
    m_pathLabel->setToolTip(m_fullPath);
    m_pathLabel->setAccessibleName(m_fullPath);
}

void FolderRow::applyColors()
{
    setLabelColor(m_titleLabel, LauncherTheme::Text);
    setLabelColor(m_pathLabel, LauncherTheme::TextMuted);
}

void FolderRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout has already given the label its new width when this event arrives, so the text
    // can be measured against it.
    updateText();
}

void FolderRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(LauncherTheme::instance().color(LauncherTheme::Border), 1));
    // The last pixel row inside the widget; a line at height() would be clipped away.
    const int y = height() - 1;
    painter.drawLine(0, y, width(), y);
}

}  // namespace vrek::launcher
