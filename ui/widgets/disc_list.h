#pragma once

#include "ui/widgets/spatial_focus.h"

#include <QList>
#include <QWidget>

namespace vrek::launcher {

class EmptyState;
class FlatButton;
class GameCard;
class LauncherApp;

// The library's discs as cards, supported ones first; accepts dropped disc images.
class DiscList : public QWidget {
    Q_OBJECT

public:
    DiscList(LauncherApp& app, QWidget* parent = nullptr);

    void rebuild();
    void refreshCards();
    void showError(const QString& message);
    // Asks before it takes the disc off the list.
    void askToRemove(const QString& isoPath);

    const QList<GameCard*>& cardList() const { return m_cards; }
    EmptyState* empty() const { return m_emptyState; }
    QWidget* cardsContainer() const { return m_cardsBox; }
    bool isDropHovered() const { return m_dropHover; }
    // Tiles per row of the grid for the width it has now.
    int columnCount() const { return m_columns; }
    // Where a move from a tile or one of its buttons lands: a button of the same tile that
    // way, else the nearest tile that way; nullptr at the grid's edge or from outside it.
    QWidget* neighbour(QWidget* from, FocusDirection direction) const;

Q_SIGNALS:
    void actionRequested(const QString& isoPath);
    void addRequested();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Which disc's card held the keyboard focus, and whether on its action button.
    struct FocusSpot {
        QString path;
        bool onAction = false;
    };

    void setDropHover(bool value);
    void showEmptyState(bool shown);
    FocusSpot focusSpot() const;
    void restoreFocus(const FocusSpot& spot);
    int widestTile() const;
    int columnsFor(int width) const;
    void placeCards();
    void reflow();

    LauncherApp& m_app;
    QWidget* m_cardsBox;
    EmptyState* m_emptyState;
    QList<GameCard*> m_cards;
    FlatButton* m_addButton;
    bool m_dropHover = false;
    int m_columns = 1;
};

struct ErrorTexts {
    QString title;
    QString text;
};
// The first sentence becomes the title when the message has a ". " after its first
// character; otherwise "That did not work" above the whole message.
ErrorTexts splitErrorMessage(const QString& message);

}  // namespace vrek::launcher
