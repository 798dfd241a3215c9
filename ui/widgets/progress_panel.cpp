/*
 * Shows progress as a title, a painted bar and a detail line. The bar's state is the done and
 * total counts plus a flag for the sweep; the setters change it, let updateTimer start or stop the
 * timer to match, and ask for a repaint. While the timer runs, each tick moves the sweep on, and
 * paintEvent turns the state into a filled fraction, a sliding segment or a bare track.
 */
#include "ui/widgets/progress_panel.h"

#include "ui/theme/label_color.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/page_header.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vrek::launcher {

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
    // This child draws nothing itself: it reserves the bar's place in the layout, and paintEvent
    // reads its geometry to know where to paint.
    m_bar->setFixedHeight(4);
    m_detailLabel->setFont(theme.font(LauncherTheme::Caption));
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_bar);
    layout->addWidget(m_detailLabel);

    m_timer.setInterval(30);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // A pass takes 250 ticks of 30 ms, about 7.5 seconds, then starts over from 0.
        m_sweep = (m_sweep + 4) % 1000;
        update();
    });
    applyColors();
    connect(&theme, &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
}

void ProgressPanel::setTitle(const QString& text)
{
    m_titleLabel->setText(text);
    m_titleLabel->setAccessibleName(text);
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
    // A known total also ends a sweep begun by setIndeterminate, so the call made last decides the
    // bar's form.
    m_indeterminate = m_total <= 0;
    updateTimer();
    update();
}

void ProgressPanel::clear()
{
    m_titleLabel->clear();
    m_titleLabel->setAccessibleName(QString());
    m_detailLabel->clear();
    m_done = m_total = 0;
    // With the flag off, a total of 0 leaves an empty track instead of the sweep that setProgress
    // would choose.
    m_indeterminate = false;
    m_timer.stop();
    update();
}

// A hidden panel runs no timer: the sweep costs nothing while nobody can see it.
void ProgressPanel::updateTimer()
{
    // A sweep requested before the panel is shown does not start here; showEvent calls this again
    // once isVisible() is true.
    if (m_indeterminate && isVisible())
        m_timer.start();
    else
        m_timer.stop();
}

void ProgressPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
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
        // The segment travels from fully left of the track to its right end. On a track 400 wide
        // starting at 0, w is 100: a sweep of 100 gives x = -50, so 50 pixels show, and a sweep of
        // 0 gives x = -100, so none do.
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
    // Clamped so that a count past the total fills the track and no more: 15 of 12 is drawn as
    // 1.0.
    const qreal fraction = std::clamp(double(m_done) / double(m_total), 0.0, 1.0);
    painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * fraction, track.height()), 2, 2);
}

}  // namespace vrek::launcher
