/*
 * Builds the top of a page: a title marked as a level 1 heading above a muted, word-wrapped
 * introduction. makeScrollingPage creates the column, adds the header to it first, then hands the
 * content to a scroll area filling the page, so the caller can go on adding widgets below. The
 * label colours are built from the theme's colour names and set again at each theme change.
 */
#include "ui/widgets/page_header.h"

#include "ui/theme/launcher_theme.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/page_column.h"
#include "ui/widgets/wrapped_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vrek::launcher {

namespace {
constexpr int kTextWidth = 560;
}

QString colorStyle(int role)
{
    return QStringLiteral("color: %1;")
        .arg(LauncherTheme::instance().colorName(static_cast<LauncherTheme::Role>(role)));
}

PageHeader::PageHeader(const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent), m_titleLabel(new QLabel(title, this)), m_textLabel(new WrappedLabel(text, this))
{
    const LauncherTheme& theme = LauncherTheme::instance();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 24);
    layout->setSpacing(8);
    m_titleLabel->setFont(theme.font(LauncherTheme::Title));
    m_titleLabel->setAccessibleName(title);
    markHeading(m_titleLabel, 1);
    m_textLabel->setFont(theme.font(LauncherTheme::Body));
    m_textLabel->setWordWrap(true);
    m_textLabel->setMaximumWidth(kTextWidth);
    m_textLabel->setVisible(!text.isEmpty());
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_textLabel);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // This has to follow the font, text and word wrap set above, because heightForWidth measures
    // with all three.
    fitText();
    applyColors();
    connect(&theme, &LauncherTheme::changed, this, &PageHeader::applyColors);
}

// A word-wrapped label inside a fixed-height widget needs its height given, or the
// layout cuts its later lines.
void PageHeader::fitText()
{
    const bool hasText = !m_textLabel->text().isEmpty();
    // The height is measured at 560 pixels, the widest the label may get; an empty introduction
    // reserves no height.
    m_textLabel->setMinimumHeight(hasText ? m_textLabel->heightForWidth(kTextWidth) : 0);
}

PageBody makeScrollingPage(QWidget* page, const QString& title, const QString& text, int spacing)
{
    const auto [content, column] = makePageColumn(spacing);
    column->addWidget(new PageHeader(title, text, content));
    scrollPageColumn(page, content);
    return {content, column};
}

void PageHeader::applyColors()
{
    m_titleLabel->setStyleSheet(colorStyle(LauncherTheme::Text));
    m_textLabel->setStyleSheet(colorStyle(LauncherTheme::TextMuted));
}

}  // namespace vrek::launcher
