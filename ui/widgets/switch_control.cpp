#include "ui/widgets/switch_control.h"

#include "ui/theme/launcher_theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace vrek::launcher {

namespace {
constexpr QRectF kTrack(2, 2, 40, 22);
constexpr qreal kKnob = 18;

// The hairline colour all but vanishes on the page in either scheme (1.3:1), so an off
// track takes the first grey that stands out 3:1 from the page, as a focus ring must: the
// faint text colour in the dark scheme, the muted one in the light. The knob keeps its own
// contrast against either.
QColor trackColor(const LauncherTheme& theme, bool on)
{
    using R = LauncherTheme::Role;
    if (on)
        return theme.color(R::Accent);
    const QColor page = theme.color(R::Window);
    for (const R role : {R::Border, R::TextFaint, R::TextMuted}) {
        if (LauncherTheme::contrastRatio(theme.color(role), page) >= 3)
            return theme.color(role);
    }
    return theme.color(R::Text);
}
}  // namespace

SwitchControl::SwitchControl(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&LauncherTheme::instance(), &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
}

QSize SwitchControl::sizeHint() const { return {44, 26}; }

void SwitchControl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SwitchControl::paintEvent(QPaintEvent*)
{
    using R = LauncherTheme::Role;
    const LauncherTheme& theme = LauncherTheme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    const bool on = isChecked();
    const QColor track = trackColor(theme, on);
    painter.save();
    if (!isEnabled())
        painter.setOpacity(0.5);
    painter.setBrush(track);
    painter.drawRoundedRect(kTrack, 11, 11);
    painter.restore();
    const qreal knobX = on ? kTrack.right() - 20 : kTrack.left() + 2;
    painter.setBrush(theme.color(on ? R::OnAccent : R::Surface));
    painter.drawEllipse(QRectF(knobX, kTrack.top() + 2, kKnob, kKnob));

    if (hasFocus()) {
        painter.setPen(QPen(theme.focusRing(track), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 13, 13);
    }
}

}  // namespace vrek::launcher
