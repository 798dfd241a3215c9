#include "ui/widgets/generated_artwork.h"

#include "ui/theme/launcher_theme.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrek::launcher {

QString artworkInitials(const QString& name)
{
    QString initials;
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        if (initials.size() == 2)
            break;
        // Skipping empty parts above guarantees that front() has a character to read. A word
        // starting with a symbol adds nothing, so "Salt & Pepper" gives "SP".
        if (word.front().isLetterOrNumber())
            initials += word.front().toUpper();
    }
    return initials.isEmpty() ? QStringLiteral("?") : initials;
}

GeneratedArtwork::GeneratedArtwork(const QString& nameText, const QString& seedText, int sizePixels, QWidget* parent)
    : QWidget(parent), m_name(nameText), m_seed(seedText), m_side(sizePixels)
{
    setFixedSize(m_side, m_side);
    connect(&LauncherTheme::instance(), &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
}

void GeneratedArtwork::makeCover()
{
    m_cover = true;
    setMinimumSize(m_side, m_side);
    // The constructor fixed both dimensions; lifting the maximum width is what lets a layout
    // stretch the cover, while the height stays at m_side.
    setMaximumSize(QWIDGETSIZE_MAX, m_side);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    update();
}

QPixmap GeneratedArtwork::render(bool dark, qreal ratio) const
{
    const qreal d = m_side;
    // A cover is as wide as its tile; the band and the initials follow its height.
    const qreal w = m_cover ? qMax(width(), m_side) : m_side;
    QPixmap pixmap(int(std::floor(w * ratio)), int(std::floor(d * ratio)));
    // Set before the painter opens, so that painting uses logical units: at ratio 1.5 a side of
    // 132 has 198 device pixels but is still drawn as 132.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintArtwork(painter, QSizeF(w, d), m_name, m_seed, dark, 8);
    return pixmap;
}

void paintArtwork(QPainter& painter, const QSizeF& size, const QString& name, const QString& seed, bool dark,
                  qreal radius)
{
    using R = LauncherTheme::Role;
    // The scheme's colours straight from the table: a theme object per paint would hook
    // into the application's events every time a card is drawn.
    const auto color = [dark](R role) { return LauncherTheme::colorFor(role, dark); };
    const qreal w = size.width();
    const qreal h = size.height();
    // The band's width and the text follow the shorter side, its length the longer one;
    // on a square both are the card's side.
    const qreal side = qMin(w, h);
    const qreal reach = qMax(w, h);

    painter.setRenderHint(QPainter::Antialiasing);
    const QByteArray hash = QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Sha1);
    const int b0 = static_cast<unsigned char>(hash.at(0));
    const int b1 = static_cast<unsigned char>(hash.at(1));

    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, w, h), radius, radius);
    painter.setClipPath(clip);
    painter.fillRect(QRectF(0, 0, w, h), color(R::AccentSoft));

    painter.save();
    // The band's centre falls between 0.35 and 0.64 of the width, and its tilt between 20 and 59
    // degrees. For example, b1 = 47 gives 17, so 0.52 * w.
    painter.translate((double(b1 % 30) / 100.0 + 0.35) * w, h / 2);
    painter.rotate((b0 % 40) + 20);
    // Reaching 1.5 times the longer side each way from the centre keeps the band's ends outside
    // the clip at every tilt.
    painter.fillRect(QRectF(-0.18 * side, -1.5 * reach, 0.36 * side, 3 * reach), color(R::Surface));
    painter.fillRect(QRectF(0.18 * side, -1.5 * reach, qMax(3.0, 3.0 * side / 132.0), 3 * reach), color(R::Accent));
    // Undoes the shift and tilt so the initials are upright and centred; the clip, set before
    // save(), stays.
    painter.restore();

    QFont font = LauncherTheme::instance().font(LauncherTheme::Title);
    // Rounds down, so a side of 132 gives 44; the minimum of 1 is there because Qt rejects a point
    // size of zero.
    font.setPointSize(qMax(1, int(std::floor(0.34 * side))));
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(color(R::TextFaint));
    painter.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, artworkInitials(name));
}

namespace {

QByteArray artworkPng(const QSize& size, const QString& name, const QString& seed, qreal radius)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        // Steam's own pages are dark.
        paintArtwork(painter, QSizeF(size), name, seed, true, radius);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace

SteamArtwork steamArtwork(const QString& name, const QString& seed)
{
    SteamArtwork artwork;
    // Steam rounds its capsules itself; the icon keeps the card's corners.
    artwork.wide = artworkPng(SteamArtwork::kWide, name, seed, 0);
    artwork.portrait = artworkPng(SteamArtwork::kPortrait, name, seed, 0);
    artwork.hero = artworkPng(SteamArtwork::kHero, name, seed, 0);
    // Scales the 8-pixel corner of a 132-pixel card, so an icon 264 wide would get 16.
    artwork.icon = artworkPng(SteamArtwork::kIcon, name, seed, 8.0 * SteamArtwork::kIcon.width() / 132.0);
    return artwork;
}

void GeneratedArtwork::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, render(LauncherTheme::instance().isDark(), devicePixelRatioF()));
}

}  // namespace vrek::launcher
