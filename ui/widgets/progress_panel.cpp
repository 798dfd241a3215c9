/*
 * Shows a running task as a title, a thin bar and a detail line. Callers set the parts one by one
 * or pass a whole build to showBuild, which goes through the same setters. One flag decides
 * whether the bar is a filled fraction or a moving segment; for the segment a timer advances the
 * sweep position while the panel is visible. The panel paints the bar itself, over the place that
 * an otherwise empty child widget holds in the layout.
 */
#include "ui/widgets/progress_panel.h"

#include "app/launcher_app.h"
#include "ui/theme/label_color.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/page_header.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrek::launcher {

QString timeLeftText(qint64 seconds)
{
    if (seconds < 0)
        return {};
    if (seconds <= 59)
        return ProgressPanel::tr("under a minute left");
    // Stops at 89 because the rounding below reaches two at 90: 90 / 60 is 1 and the remainder of
    // 30 adds one. In the same way 149 seconds still gives 2 minutes and 150 gives 3.
    if (seconds <= 89)
        return ProgressPanel::tr("about a minute left");
    // Rounded to the nearest minute; (seconds + 30) would overflow at the top of the range.
    // Always two or more, so the one form serves; %n would cut a count beyond an int.
    return ProgressPanel::tr("about %1 minutes left").arg(seconds / 60 + (seconds % 60 >= 30 ? 1 : 0));
}

ProgressPanel::ProgressPanel(QWidget* parent)
    : QWidget(parent), m_titleLabel(new QLabel(this)), m_bar(new QWidget(this)), m_detailLabel(new QLabel(this))
{
    const LauncherTheme& theme = LauncherTheme::instance();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Phase texts and the game folder's path are shown as written, never read as markup.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_detailLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(theme.font(LauncherTheme::Body));
    m_bar->setFixedHeight(4);
    m_detailLabel->setFont(theme.font(LauncherTheme::Caption));
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_bar);
    layout->addWidget(m_detailLabel);

    m_timer.setInterval(30);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Steps of 4 in 1000 every 30 ms make 250 ticks, so one pass takes about 7.5 seconds.
        m_sweep = (m_sweep + 4) % 1000;
        update();
    });
    applyColors();
    connect(&theme, &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
}

void ProgressPanel::setTitle(const QString& text)
{
    // Compared before the label is overwritten, so that repeated reports of the same phase are not
    // read out again.
    const bool changed = text != m_titleLabel->text();
    m_titleLabel->setText(text);
    m_titleLabel->setAccessibleName(text);
    // A polite status line: read out where the player is, the focus stays where it is.
    if (changed && isVisible())
        announceStatus(m_titleLabel);
}

void ProgressPanel::setDetail(const QString& text) { m_detailLabel->setText(text); }

void ProgressPanel::setIndeterminate(bool value)
{
    m_indeterminate = value;
    updateTimer();
    update();
}

void ProgressPanel::setProgress(int doneValue, int totalValue)
{
    m_done = doneValue;
    m_total = totalValue;
    m_indeterminate = m_total <= 0;
    updateTimer();
    update();
    if (QAccessible::isActive()) {
        // The value is a percentage, 0 while the total is unknown. The product is taken in 64 bits
        // because done * 100 could overflow an int.
        QAccessibleValueChangeEvent event(m_bar, m_total > 0 ? qint64(m_done) * 100 / m_total : 0);
        QAccessible::updateAccessibility(&event);
    }
}

void ProgressPanel::clear()
{
    m_titleLabel->clear();
    m_titleLabel->setAccessibleName(QString());
    m_detailLabel->clear();
    // A total of 0 without the indeterminate flag is the idle state: paintEvent then draws the
    // bare track.
    m_done = m_total = 0;
    m_indeterminate = false;
    m_timer.stop();
    update();
}

void ProgressPanel::showBuild(const BuildProgress& build)
{
    if (build.phase.isEmpty()) {
        setTitle(tr("Preparing your game"));
        setIndeterminate(true);
        if (build.estimate.isEmpty())
            setDetail(tr("time left not known yet"));
        else if (build.estimateIsSentence)
            setDetail(build.estimate);
        else
            setDetail(tr("usually %1").arg(build.estimate));
        return;
    }
    setTitle(build.phase);
    // The bar counts in thousandths and the text in whole percent, both rounded down: 0.4567 fills
    // 456 of 1000 and reads 45%. So 100% does not appear before the fraction reaches 1.
    setProgress(int(std::floor(build.fraction * 1000.0)), 1000);
    QString left = timeLeftText(build.etaSeconds);
    if (left.isEmpty())
        left = tr("time left not known yet");
    setDetail(tr("%1% \u00b7 %2").arg(int(std::floor(build.fraction * 100.0))).arg(left));
}

// A hidden panel runs no timer: the sweep costs nothing while nobody can see it.
void ProgressPanel::updateTimer()
{
    if (m_indeterminate && isVisible())
        m_timer.start();
    else
        m_timer.stop();
}

void ProgressPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A sweep requested while the panel was hidden has no timer yet; it starts here.
    updateTimer();
}

void ProgressPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

void ProgressPanel::applyColors()
{
    setLabelColor(m_titleLabel, LauncherTheme::Text);
    setLabelColor(m_detailLabel, LauncherTheme::TextMuted);
}

void ProgressPanel::paintEvent(QPaintEvent*)
{
    using R = LauncherTheme::Role;
    const LauncherTheme& theme = LauncherTheme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = m_bar->geometry();
    painter.setBrush(theme.color(R::Border));
    painter.drawRoundedRect(track, 2, 2);
    painter.setBrush(theme.color(R::Accent));

    if (m_indeterminate) {
        if (!m_timer.isActive() && isVisible())
            m_timer.start();
        const qreal w = track.width() / 4;
        // The segment's left edge runs from one segment width before the track to the track's end.
        // On a 400 pixel track the segment is 100 wide: position 0 puts it at -100, wholly
        // outside, and 500 at 150, exactly centred.
        const qreal x = m_sweep / 1000.0 * (track.width() + w) + track.left() - w;
        // Clipped at both ends, so the segment slides in and out instead of jumping.
        const qreal start = std::max(x, track.left());
        const qreal width = std::min(x + w, track.right()) - start;
        if (width > 0)
            painter.drawRoundedRect(QRectF(start, track.top(), width, track.height()), 2, 2);
        return;
    }
    if (m_total < 1)
        return;
    // The clamp keeps a done value above the total, or below zero, from drawing outside the track.
    const qreal fraction = std::clamp(double(m_done) / double(m_total), 0.0, 1.0);
    painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * fraction, track.height()), 2, 2);
}

}  // namespace vrek::launcher
