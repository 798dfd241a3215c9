/*
 * Paints a row of controller buttons with their actions, and offers the same row as one line of
 * text for the accessible name. The stored list changes only in setHints, which then renews the
 * name, the geometry and the picture. Painting reads the list and the theme afresh, so a theme
 * change needs no more than a repaint. A language change leaves the old words in place until the
 * owner answers languageChanged with another setHints.
 */
#include "ui/widgets/button_hints.h"

#include "ui/theme/launcher_theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace vrek::launcher {

namespace {

constexpr int kPadding = 24;
constexpr int kGap = 8;       // badge to its action
constexpr int kSpacing = 28;  // one hint to the next

// A and B are round on every pad; the others are wider than a letter.
bool isRound(const QString& button) { return button.size() == 1; }

// Serves text() only; paintEvent draws the plain letter inside a badge of its own.
QString symbolFor(const QString& button)
{
    if (button == QLatin1String("A"))
        return QStringLiteral("\u24b6");
    if (button == QLatin1String("B"))
        return QStringLiteral("\u24b7");
    return button;
}

}  // namespace

ButtonHints::ButtonHints(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("button_hints"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    connect(&LauncherTheme::instance(), &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
}

void ButtonHints::setHints(const QList<ButtonHint>& hints)
{
    // The sizes are compared first, so the loop never indexes past the end of m_hints. An
    // unchanged list costs no new layout, repaint or accessible name.
    bool same = hints.size() == m_hints.size();
    for (int i = 0; same && i < hints.size(); ++i)
        same = hints[i].button == m_hints[i].button && hints[i].action == m_hints[i].action;
    if (same)
        return;
    m_hints = hints;
    // text() reads m_hints, so the new list has to be stored before this.
    setAccessibleName(text());
    updateGeometry();
    update();
}

QString ButtonHints::text() const
{
    QStringList parts;
    for (const ButtonHint& hint : m_hints)
        parts.append(symbolFor(hint.button) + QLatin1Char(' ') + hint.action);
    return parts.join(QStringLiteral("  "));
}

void ButtonHints::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Q_EMIT languageChanged();
    QWidget::changeEvent(event);
}

QSize ButtonHints::sizeHint() const
{
    // The width is just the two paddings, 48, whatever the hints, so a long row does not force its
    // window wider. The height follows the theme's font.
    const QFontMetrics metrics(LauncherTheme::instance().font(LauncherTheme::Body));
    return {kPadding * 2, metrics.height() + 20};
}

void ButtonHints::paintEvent(QPaintEvent*)
{
    const LauncherTheme& theme = LauncherTheme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), theme.color(LauncherTheme::SidebarFill));
    painter.setPen(theme.color(LauncherTheme::Border));
    painter.drawLine(0, 0, width(), 0);

    const QFont body = theme.font(LauncherTheme::Body);
    QFont badgeFont = theme.font(LauncherTheme::BodyStrong);
    const QFontMetrics bodyMetrics(body);
    const QFontMetrics badgeMetrics(badgeFont);
    const int badgeHeight = bodyMetrics.height() + 2;
    const int centreY = height() / 2;
    int x = kPadding;
    for (const ButtonHint& hint : m_hints) {
        // With a body font 18 high the badge is 20 high: "A" gets 20 by 20, a circle, while a name
        // 30 wide gets 30 + 10 + 8 = 48 and, with the radius at half the height, rounded ends.
        const int badgeWidth =
            isRound(hint.button) ? badgeHeight : badgeMetrics.horizontalAdvance(hint.button) + badgeHeight / 2 + 8;
        const QRectF badge(x, centreY - badgeHeight / 2.0, badgeWidth, badgeHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.color(LauncherTheme::Text));
        painter.drawRoundedRect(badge, badgeHeight / 2.0, badgeHeight / 2.0);
        painter.setFont(badgeFont);
        painter.setPen(theme.color(LauncherTheme::Window));
        painter.drawText(badge, Qt::AlignCenter, hint.button);
        x += badgeWidth + kGap;

        painter.setFont(body);
        painter.setPen(theme.color(LauncherTheme::Text));
        const int textWidth = bodyMetrics.horizontalAdvance(hint.action);
        painter.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, hint.action);
        x += textWidth + kSpacing;
    }
}

}  // namespace vrek::launcher
