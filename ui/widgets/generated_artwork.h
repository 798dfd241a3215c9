#pragma once

#include <QPixmap>
#include <QWidget>

namespace vrek::launcher {

// A cover picture made from the disc: a tilted band placed by a hash of the seed, with
// the game's initials.
class GeneratedArtwork : public QWidget {
    Q_OBJECT

public:
    GeneratedArtwork(const QString& name, const QString& seed, int size, QWidget* parent = nullptr);

    // The picture for either scheme, at the given device pixel ratio.
    QPixmap render(bool dark, qreal ratio) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QString m_seed;
    int m_side;
};

// Up to two upper-case initials of the name's words, or "?".
QString artworkInitials(const QString& name);

}  // namespace vrek::launcher
