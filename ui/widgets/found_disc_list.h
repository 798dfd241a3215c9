#pragma once

#include "disc/disc_identity.h"

#include <QAbstractButton>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace vrek::launcher {

class DiscScanner;
class GameDescription;

// One disc image found on this computer: its file name, its folder and its verdict, picked
// like a button (click, Space, Return or a controller's A).
class FoundDiscRow : public QAbstractButton {
    Q_OBJECT

public:
    FoundDiscRow(const DiscIdentity& disc, const QString& shownFolder, QWidget* parent = nullptr);

    const DiscIdentity& disc() const { return m_disc; }
    // The verdict in words: what the launcher makes of the image.
    QString verdictText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    DiscIdentity m_disc;
    QString m_folder;
};

// The disc images found in the usual places, each with its verdict, so that a disc can be
// chosen without the file dialog or a keyboard. The look runs on a thread; rows join as the
// images are judged.
class FoundDiscList : public QWidget {
    Q_OBJECT

public:
    FoundDiscList(const GameDescription& description, QWidget* parent = nullptr);

    // Looks again in `places`, unless a look is running. `home` shortens the folders shown.
    void refresh(const QStringList& places, const QString& home);
    bool isLooking() const;
    // Rows join the Tab order after `widget` (the control above the list), in their order.
    void setTabStart(QWidget* widget) { m_tabStart = widget; }
    // The last row, or the control the rows follow when there are none.
    QWidget* lastTabStop() const;
    QList<FoundDiscRow*> rows() const { return m_rows; }
    QLabel* note() const { return m_note; }

Q_SIGNALS:
    void chosen(const QString& path);
    // A look ended and every row it found is in place.
    void lookFinished();

private:
    void add(const DiscIdentity& disc);
    void clearRows();

    const GameDescription& m_description;
    DiscScanner* m_scanner;
    QVBoxLayout* m_rowsLayout;
    QLabel* m_note;
    QList<FoundDiscRow*> m_rows;
    QWidget* m_tabStart = nullptr;
    QString m_home;
};

}  // namespace vrek::launcher
