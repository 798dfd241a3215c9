#pragma once

#include <QWidget>

class QLabel;

namespace vrek::launcher {

class FlatButton;
class GeneratedArtwork;
class LauncherApp;

// One library disc: its picture, summary, state in words and the one action it offers.
// In its selectable form (the setup page) the action row is hidden and the card is picked
// by click or key.
class GameCard : public QWidget {
    Q_OBJECT

public:
    GameCard(LauncherApp& app, const QString& isoPath, QWidget* parent = nullptr);

    void refresh();
    void setSelectable(bool value);
    void setSelected(bool value);
    // Asks to be chosen, as a click on the selectable card does; a disc that cannot be
    // prepared is never chosen.
    void pick();
    // Whether the card offers "Remove from the list" on its context menu.
    bool isRemovable() const;

    QString path() const { return m_isoPath; }
    bool isSelectable() const { return m_selectable; }
    bool isSelected() const { return m_selected; }
    QLabel* status() const { return m_statusLabel; }
    QLabel* summary() const { return m_summaryLabel; }
    QLabel* note() const { return m_noteLabel; }
    QLabel* notSupportedBadge() const { return m_badge; }
    FlatButton* action() const { return m_actionButton; }

Q_SIGNALS:
    void actionRequested();
    void selectRequested();
    void removeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Status {
        QString text;
        int color;
        QString button;
        int kind;
        bool enabled;
    };
    void layOut();
    void followBuilds();
    void requestAction();
    Status statusFor(int state) const;
    QString noteText(int state) const;
    bool isUsable() const;
    void applyColors();

    LauncherApp& m_app;
    QString m_isoPath;
    QLabel* m_titleLabel;
    QLabel* m_summaryLabel;
    QLabel* m_badge;
    QLabel* m_statusLabel;
    QLabel* m_noteLabel;
    FlatButton* m_actionButton;
    QWidget* m_actionRow;
    GeneratedArtwork* m_artwork;
    int m_statusColor;
    int m_shownState = -1;
    bool m_hovered = false;
    bool m_building = false;
    bool m_buildFailed = false;
    bool m_selectable = false;
    bool m_selected = false;
};

// "%1 s", "%1 min" or "%1 h %2 min" for the time a running game has been played.
QString runningTimeText(qint64 seconds);

}  // namespace vrek::launcher
