#pragma once

#include "library/steam_shortcuts.h"

#include <QPixmap>
#include <QWidget>

class QPainter;

namespace vrek::launcher {

// A cover picture made from the disc: a tilted band placed by a hash of the seed, with
// the game's initials.
class GeneratedArtwork : public QWidget {
    Q_OBJECT

public:
    GeneratedArtwork(const QString& name, const QString& seed, int size, QWidget* parent = nullptr);

    // A cover across the width of a tile: as high as the size given, as wide as the tile.
    void makeCover();

    // The picture for either scheme, at the given device pixel ratio.
    QPixmap render(bool dark, qreal ratio) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QString m_seed;
    int m_side;
    bool m_cover = false;
};

// The picture on any rectangle: on a square of the card's side, the card's own.
void paintArtwork(QPainter& painter, const QSizeF& size, const QString& name, const QString& seed, bool dark,
                  qreal radius);
// The picture in the sizes of Steam's grid folder, in the dark scheme.
SteamArtwork steamArtwork(const QString& name, const QString& seed);

// Up to two upper-case initials of the name's words, or "?".
QString artworkInitials(const QString& name);

}  // namespace vrek::launcher
