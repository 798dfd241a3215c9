/*
 * Draws a square picture from two strings: the SHA-1 hash of the seed places and tilts a band, and
 * the name supplies the initials laid over it. Nothing is cached between paints, since the same
 * inputs lead to the same layout: paintEvent calls render with the current scheme and pixel ratio,
 * and a theme change merely asks for a repaint.
 */
#include "ui/widgets/generated_artwork.h"

#include "ui/theme/launcher_theme.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrek::launcher {

QString artworkInitials(const QString& name)
{
    QString initials;
    // Empty parts must be skipped, because front() below may not be called on the empty word a
    // double space would give.
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        if (initials.size() == 2)
            break;
        // A word starting with a sign is passed over without using up a place: "Tales (Disc 2)"
        // gives "T2".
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

QPixmap GeneratedArtwork::render(bool dark, qreal ratio) const
{
    using R = LauncherTheme::Role;
    // The scheme's colours straight from the table: a theme object per paint would hook
    // into the application's events every time a card is drawn.
    const auto color = [dark](R role) { return LauncherTheme::colorFor(role, dark); };
    const qreal d = m_side;
    const int devicePixels = int(std::floor(d * ratio));
    QPixmap pixmap(devicePixels, devicePixels);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QByteArray hash = QCryptographicHash::hash(m_seed.toUtf8(), QCryptographicHash::Sha1);
    const int b0 = static_cast<unsigned char>(hash.at(0));
    const int b1 = static_cast<unsigned char>(hash.at(1));

    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, d, d), 8, 8);
    painter.setClipPath(clip);
    painter.fillRect(QRectF(0, 0, d, d), color(R::AccentSoft));

    // Saved after the clip is set, so restore() undoes the shift and tilt for the text but keeps
    // the rounded corners.
    painter.save();
    // The remainders bound the result: the band's centre lies at 0.35 to 0.64 of the side and its
    // tilt is 20 to 59 degrees. A second byte of 200 leaves 20, hence 0.55.
    painter.translate((double(b1 % 30) / 100.0 + 0.35) * d, d / 2);
    painter.rotate((b0 % 40) + 20);
    // Three sides long, so the band's ends stay outside the clip at each of these angles.
    painter.fillRect(QRectF(-0.18 * d, -1.5 * d, 0.36 * d, 3 * d), color(R::Surface));
    painter.fillRect(QRectF(0.18 * d, -1.5 * d, 3, 3 * d), color(R::Accent));
    painter.restore();

    QFont font = LauncherTheme::instance().font(LauncherTheme::Title);
    font.setPointSize(qMax(1, int(std::floor(0.34 * d))));
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(color(R::TextFaint));
    painter.drawText(QRectF(0, 0, d, d), Qt::AlignCenter, artworkInitials(m_name));
    return pixmap;
}

void GeneratedArtwork::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, render(LauncherTheme::instance().isDark(), devicePixelRatioF()));
}

}  // namespace vrek::launcher
