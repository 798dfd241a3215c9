/*
 * Draws one save state as a rounded card with its picture on the left, name and details in the
 * middle and a resume button on the right. The constructor keeps its own copy of the state, lays
 * out the widgets and then loads the picture, falling back to a drawn placeholder when there is no
 * usable image. A click on the button goes out as a signal without arguments, so a receiver reads
 * the state from the card.
 */
#include "ui/widgets/save_state_card.h"

#include "ui/theme/label_color.h"
#include "ui/theme/launcher_theme.h"
#include "ui/theme/text_floor.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/page_header.h"
#include "ui/widgets/wrapped_label.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vrek::launcher {

namespace {

constexpr int kPictureWidth = 128;
constexpr int kPictureHeight = 96;

QString frameText(quint64 frame) { return SaveStateCard::tr("frame %1").arg(frame); }

}  // namespace

QPixmap saveStatePlaceholder(quint64 frame, qreal ratio, bool dark)
{
    const qreal w = kPictureWidth;
    const qreal h = kPictureHeight;
    // The pixmap is sized in device pixels, 192 by 144 at a ratio of 1.5. Setting the ratio before
    // the painter opens lets all the drawing below use 128 by 96 units.
    QPixmap pixmap(int(std::lround(w * ratio)), int(std::lround(h * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, QColor(dark ? "#2A2D34" : "#E3E6EC"));
    gradient.setColorAt(1, QColor(dark ? "#1B1C21" : "#CFD3DB"));
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(0, 0, w, h), 6, 6);

    painter.setBrush(QColor(dark ? "#3A3D46" : "#B8BDC7"));
    const qreal cx = w / 2;
    const qreal cy = h / 2;
    // Two bars of 44 by 6, centred across the picture at heights 30 and 42, which leaves the lower
    // part to the caption.
    painter.drawRoundedRect(QRectF(cx - 22, cy - 18, 44, 6), 3, 3);
    painter.drawRoundedRect(QRectF(cx - 22, cy - 6, 44, 6), 3, 3);

    painter.setFont(shownFont(LauncherTheme::Caption));
    painter.setPen(QColor(dark ? "#A1A6B2" : "#5E6470"));
    painter.drawText(QRectF(0, 0, w, h - 6), Qt::AlignHCenter | Qt::AlignBottom,
                     frame != 0 ? frameText(frame) : SaveStateCard::tr("no picture"));
    return pixmap;
}

QString saveStateDetails(const SaveState& state)
{
    QStringList parts;
    if (state.time.isValid())
        parts.append(state.time.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    if (state.frame != 0)
        parts.append(frameText(state.frame));
    constexpr qint64 kMiB = 1024 * 1024;
    // From 1 MiB up the size has one decimal: 1572864 bytes read 1.5 MB. Below that, whole KB are
    // rounded down, so 1048575 bytes read 1023 KB. The size is added in either case, so the line
    // is never empty.
    if (state.size >= kMiB)
        parts.append(
            QCoreApplication::translate("FileSizes", "%1 MB").arg(double(state.size) / double(kMiB), 0, 'f', 1));
    else
        parts.append(QCoreApplication::translate("FileSizes", "%1 KB").arg(state.size / 1024));
    return parts.join(QStringLiteral(" \u00b7 "));
}

SaveStateCard::SaveStateCard(const SaveState& state, QWidget* parent)
    : QWidget(parent),
      m_entry(state),
      m_thumbnailLabel(new QLabel(this)),
      m_nameLabel(new ElidedLabel(Qt::ElideMiddle, this)),
      m_detailsLabel(new WrappedLabel(saveStateDetails(state), this)),
      m_resumeButton(new FlatButton(tr("Resume"), FlatButton::Primary, this))
{
    const LauncherTheme& theme = LauncherTheme::instance();
    // 128 is the picture's height of 96 plus the 16 pixel margins above and below it.
    setMinimumHeight(128);
    setAccessibleName(tr("Save state %1").arg(m_entry.name));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);

    m_thumbnailLabel->setFixedSize(kPictureWidth, kPictureHeight);
    m_thumbnailLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_thumbnailLabel, 0, Qt::AlignTop);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(4);
    // The name is the file's: shown as written, never read as markup, and shortened in the
    // middle rather than pushing "Resume" out of the card.
    m_nameLabel->setText(m_entry.name);
    m_detailsLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setFont(theme.font(LauncherTheme::Heading));
    m_detailsLabel->setFont(theme.font(LauncherTheme::Body));
    m_detailsLabel->setWordWrap(true);
    text->addWidget(m_nameLabel);
    text->addWidget(m_detailsLabel);
    text->addStretch();
    // The text takes all the spare width, which keeps the button at the right edge.
    layout->addLayout(text, 1);

    m_resumeButton->setAccessibleName(tr("Resume %1").arg(m_entry.name));
    layout->addWidget(m_resumeButton, 0, Qt::AlignVCenter);
    connect(m_resumeButton, &FlatButton::clicked, this, &SaveStateCard::resumeRequested);

    loadPicture();
    applyColors();
    connect(&theme, &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
}

void SaveStateCard::loadPicture()
{
    const qreal ratio = devicePixelRatioF();
    // An empty thumbnail and one that QImage cannot load both end as a null image, so they share
    // the placeholder branch.
    const QImage image = m_entry.thumbnail.isEmpty() ? QImage() : QImage(m_entry.thumbnail);
    if (image.isNull()) {
        m_placeholder = true;
        m_thumbnailLabel->setPixmap(saveStatePlaceholder(m_entry.frame, ratio, LauncherTheme::instance().isDark()));
        return;
    }
    m_placeholder = false;
    const QSize size(int(std::lround(kPictureWidth * ratio)), int(std::lround(kPictureHeight * ratio)));
    // Scaled to cover the whole picture area, with the excess cut off by the fixed-size, centred
    // label. A 640 by 448 image at ratio 1 becomes 137 by 96, and about 9 columns are lost, split
    // between the two sides.
    QPixmap pixmap = QPixmap::fromImage(image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    // Without the ratio the label would take the device pixels for logical ones and show the
    // picture too large on a scaled screen.
    pixmap.setDevicePixelRatio(ratio);
    m_thumbnailLabel->setPixmap(pixmap);
}

void SaveStateCard::applyColors()
{
    setLabelColor(m_nameLabel, LauncherTheme::Text);
    setLabelColor(m_detailsLabel, LauncherTheme::TextMuted);
}

void SaveStateCard::paintEvent(QPaintEvent*)
{
    const LauncherTheme& theme = LauncherTheme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.color(LauncherTheme::Border), 1));
    painter.setBrush(theme.color(LauncherTheme::Surface));
    // The half pixel inset puts the centre of the 1 pixel border on pixel centres, so the straight
    // edges stay sharp and inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

}  // namespace vrek::launcher
