/*
 * Fills a page with a centred message: a disc-like icon, a title, a text, a large primary button
 * and an optional quiet one. Title and text pass through wrappable() both at construction and in
 * setTexts(), so the labels may hold break characters the caller did not write. Label colours live
 * in style sheets and have to be set again when the theme changes, while the icon takes its colour
 * from theme and tone at paint time and needs just a repaint. Button clicks are passed on as
 * signals for the owner to act on.
 */
#include "ui/widgets/empty_state.h"

#include "ui/theme/launcher_theme.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/page_header.h"
#include "ui/widgets/wrapped_label.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vrek::launcher {

namespace {

// A word longer than a line (a long file name in an error) would widen the whole page; a
// zero-width space now and then lets it wrap there instead.
QString wrappable(const QString& text)
{
    constexpr int kLongestRun = 32;
    QString out;
    out.reserve(text.size() + text.size() / kLongestRun);
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        // The break goes in before the 33rd character of a run, which then counts as the first of
        // the next: 70 letters get breaks before the 33rd and the 65th. A low surrogate gets no
        // break before it, as that would split a character stored in two units; the run then
        // breaks one unit later.
        if (run > kLongestRun && !c.isLowSurrogate()) {
            out += QChar(0x200B);
            run = 1;
        }
        out += c;
    }
    return out;
}

}  // namespace

EmptyState::EmptyState(const QString& title, const QString& text, const QString& primaryText, const QString& quietText,
                       QWidget* parent)
    : QWidget(parent),
      m_titleLabel(new WrappedLabel(wrappable(title), this)),
      m_textLabel(new WrappedLabel(wrappable(text), this)),
      m_icon(new QWidget(this)),
      m_primaryButton(new FlatButton(primaryText, FlatButton::Primary, this)),
      m_quietButton(new FlatButton(quietText, FlatButton::Quiet, this))
{
    const LauncherTheme& theme = LauncherTheme::instance();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(96, 48, 96, 48);
    layout->setSpacing(16);
    // This child stays blank and just reserves the place in the layout; paintEvent() draws the
    // icon there.
    m_icon->setFixedSize(64, 64);
    // Error messages carry file names, which are shown as written, never as markup.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(theme.font(LauncherTheme::Heading));
    markHeading(m_titleLabel, 2);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    m_textLabel->setFont(theme.font(LauncherTheme::Body));
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setWordWrap(true);
    m_primaryButton->setLarge(true);
    // A hidden widget takes no room in the layout, so without a quiet text the primary button is
    // the last thing shown.
    m_quietButton->setVisible(!quietText.isEmpty());

    layout->addStretch();
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_textLabel);
    layout->addSpacing(8);
    layout->addWidget(m_primaryButton, 0, Qt::AlignHCenter);
    layout->addWidget(m_quietButton, 0, Qt::AlignHCenter);
    layout->addStretch();

    connect(m_primaryButton, &FlatButton::clicked, this, &EmptyState::primaryClicked);
    connect(m_quietButton, &FlatButton::clicked, this, &EmptyState::quietClicked);
    applyColors();
    connect(&theme, &LauncherTheme::changed, this, [this] {
        applyColors();
        update();
    });
}

void EmptyState::setTexts(const QString& title, const QString& text)
{
    m_titleLabel->setText(wrappable(title));
    m_textLabel->setText(wrappable(text));
}

void EmptyState::setTone(int value)
{
    // Paint-time state: Error gives the danger colour, other values the faint one. The label
    // colours do not depend on it.
    m_tone = value;
    update();
}

void EmptyState::applyColors()
{
    m_titleLabel->setStyleSheet(colorStyle(LauncherTheme::Text));
    m_textLabel->setStyleSheet(colorStyle(LauncherTheme::TextMuted));
}

void EmptyState::paintEvent(QPaintEvent*)
{
    const LauncherTheme& theme = LauncherTheme::instance();
    const QColor color = theme.color(m_tone == Error ? LauncherTheme::Danger : LauncherTheme::TextFaint);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Geometry is in this widget's coordinates, which the painter uses too. In the 64 pixel square
    // the circles measure 60, 20 and 36 pixels across.
    const QRectF place = m_icon->geometry();
    painter.setPen(QPen(color, 2));
    painter.drawEllipse(place.adjusted(2, 2, -2, -2));
    painter.drawEllipse(place.center(), 10, 10);
    painter.setPen(QPen(color, 1));
    painter.drawEllipse(place.adjusted(14, 14, -14, -14));
}

}  // namespace vrek::launcher
