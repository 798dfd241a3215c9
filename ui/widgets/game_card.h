#pragma once

#include <QWidget>

class QLabel;

namespace vrek::launcher {

class FlatButton;
class GeneratedArtwork;
class LauncherApp;
class ProgressPanel;

// Said by the card and the setup page when the game folder shows a build that did not end.
QString unfinishedBuildText();

// One library disc: its picture, summary, state in words and the one action it offers; a
// build of it shows its progress and Stop, a running game Stop. In its selectable form (the setup page) the action row
// is hidden and the card is picked by click or key.
class GameCard : public QWidget {
    Q_OBJECT

public:
    // A row across the page (the setup flow's chosen disc) or a tile of the library's grid,
    // its cover on top.
    enum class Form { Row, Tile };

    GameCard(LauncherApp& app, const QString& isoPath, QWidget* parent = nullptr, Form form = Form::Row);

    void refresh();
    void setSelectable(bool value);
    void setSelected(bool value);
    // Asks to be chosen, as a click on the selectable card does; a disc that cannot be
    // prepared is never chosen.
    void pick();
    // Whether the card offers "Remove from the list" (its button and its context menu).
    bool isRemovable() const;

    QString path() const { return m_isoPath; }
    bool isSelectable() const { return m_selectable; }
    bool isSelected() const { return m_selected; }
    QLabel* status() const { return m_statusLabel; }
    QLabel* summary() const { return m_summaryLabel; }
    // A tile's second summary line, the disc's file name; hidden in a row, whose summary
    // ends with it.
    QLabel* fileName() const { return m_fileLabel; }
    QLabel* note() const { return m_noteLabel; }
    QLabel* verdictBadge() const { return m_badge; }
    FlatButton* action() const { return m_actionButton; }
    // The card's last stop for Tab.
    FlatButton* lastButton() const { return m_lastButton; }
    FlatButton* stopButton() const { return m_stopButton; }
    FlatButton* removeButton() const { return m_removeButton; }
    ProgressPanel* progress() const { return m_progress; }
    FlatButton* steamAction() const { return m_steamButton; }
    QLabel* steamResult() const { return m_steamResult; }

Q_SIGNALS:
    void actionRequested();
    void selectRequested();
    void removeRequested();

protected:
    void connectNotify(const QMetaMethod& signal) override;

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
    void layOutTile();
    void layOutActionRow();
    FlatButton* m_lastButton = nullptr;
    void followBuilds();
    void requestAction();
    void requestStop();
    bool isBuilding() const;
    Status statusFor(int state) const;
    QString noteText(int state) const;
    bool isUsable() const;
    void applyColors();
    void addToSteam();

    LauncherApp& m_app;
    QString m_isoPath;
    QLabel* m_titleLabel;
    QLabel* m_summaryLabel;
    QLabel* m_fileLabel;
    QLabel* m_badge;
    QLabel* m_statusLabel;
    QLabel* m_noteLabel;
    FlatButton* m_actionButton;
    FlatButton* m_stopButton;
    FlatButton* m_removeButton;
    ProgressPanel* m_progress;
    FlatButton* m_steamButton;
    QLabel* m_steamResult;  // what the last "Add to Steam" did
    int m_steamColor;
    QWidget* m_actionRow;
    GeneratedArtwork* m_artwork;
    int m_statusColor;
    int m_shownState = -1;
    bool m_hovered = false;
    bool m_selectable = false;
    bool m_selected = false;
    Form m_form;
};

// "%1 s", "%1 min" or "%1 h %2 min" for the time a running game has been played.
QString runningTimeText(qint64 seconds);
// An image's size for the card: megabytes under a gigabyte, else gigabytes with two decimals.
QString imageSizeText(qint64 bytes);

}  // namespace vrek::launcher
