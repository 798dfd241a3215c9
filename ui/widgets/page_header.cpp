#include "ui/widgets/page_header.h"

#include "ui/theme/launcher_theme.h"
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
    : QWidget(parent), titleLabel(new QLabel(title, this)), textLabel(new WrappedLabel(text, this))
{
    const LauncherTheme& theme = LauncherTheme::instance();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 24);
    layout->setSpacing(8);
    titleLabel->setFont(theme.font(LauncherTheme::Title));
    titleLabel->setAccessibleName(title);
    textLabel->setFont(theme.font(LauncherTheme::Body));
    textLabel->setWordWrap(true);
    textLabel->setMaximumWidth(kTextWidth);
    textLabel->setVisible(!text.isEmpty());
    layout->addWidget(titleLabel);
    layout->addWidget(textLabel);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fitText();
    applyColors();
    connect(&theme, &LauncherTheme::changed, this, &PageHeader::applyColors);
}

// A word-wrapped label inside a fixed-height widget needs its height given, or the
// layout cuts its later lines.
void PageHeader::fitText()
{
    const bool hasText = !textLabel->text().isEmpty();
    textLabel->setMinimumHeight(hasText ? textLabel->heightForWidth(kTextWidth) : 0);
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
    titleLabel->setStyleSheet(colorStyle(LauncherTheme::Text));
    textLabel->setStyleSheet(colorStyle(LauncherTheme::TextMuted));
}

}  // namespace vrek::launcher
