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
    : QWidget(parent), titleLabel(new QLabel(this)), bar(new QWidget(this)), detailLabel(new QLabel(this))
{
    const LauncherTheme& theme = LauncherTheme::instance();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Phase texts and the game folder's path are shown as written, never read as markup.
    titleLabel->setTextFormat(Qt::PlainText);
    detailLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(theme.font(LauncherTheme::Body));
    bar->setFixedHeight(4);
    detailLabel->setFont(theme.font(LauncherTheme::Caption));
    layout->addWidget(titleLabel);
    layout->addWidget(bar);
    layout->addWidget(detailLabel);

    timer.setInterval(30);
    connect(&timer, &QTimer::timeout, this, [this] {
        sweep = (sweep + 4) % 1000;
        update();
    });
    applyColors();
    connect(&theme, &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
}

void ProgressPanel::setTitle(const QString& text)
{
    titleLabel->setText(text);
    titleLabel->setAccessibleName(text);
}

void ProgressPanel::setDetail(const QString& text) { detailLabel->setText(text); }

void ProgressPanel::setIndeterminate(bool value)
{
    indeterminate = value;
    updateTimer();
    update();
}

void ProgressPanel::setProgress(int doneValue, int totalValue)
{
    done = doneValue;
    total = totalValue;
    indeterminate = total <= 0;
    updateTimer();
    update();
}

void ProgressPanel::clear()
{
    titleLabel->clear();
    titleLabel->setAccessibleName(QString());
    detailLabel->clear();
    done = total = 0;
    indeterminate = false;
    timer.stop();
    update();
}

// A hidden panel runs no timer: the sweep costs nothing while nobody can see it.
void ProgressPanel::updateTimer()
{
    if (indeterminate && isVisible())
        timer.start();
    else
        timer.stop();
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
    setLabelColor(titleLabel, LauncherTheme::Text);
    setLabelColor(detailLabel, LauncherTheme::TextMuted);
}

void ProgressPanel::paintEvent(QPaintEvent*)
{
    using R = LauncherTheme::Role;
    const LauncherTheme& theme = LauncherTheme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = bar->geometry();
    painter.setBrush(theme.color(R::Border));
    painter.drawRoundedRect(track, 2, 2);
    painter.setBrush(theme.color(R::Accent));

    if (indeterminate) {
        if (!timer.isActive() && isVisible())
            timer.start();
        const qreal w = track.width() / 4;
        const qreal x = sweep / 1000.0 * (track.width() + w) + track.left() - w;
        // Clipped at both ends, so the segment slides in and out instead of jumping.
        const qreal start = std::max(x, track.left());
        const qreal width = std::min(x + w, track.right()) - start;
        if (width > 0)
            painter.drawRoundedRect(QRectF(start, track.top(), width, track.height()), 2, 2);
        return;
    }
    if (total < 1)
        return;
    const qreal fraction = std::clamp(double(done) / double(total), 0.0, 1.0);
    painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * fraction, track.height()), 2, 2);
}

}  // namespace vrek::launcher
