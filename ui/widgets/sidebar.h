#pragma once

#include <QStringList>
#include <QWidget>

namespace vrek::launcher {

class FlatButton;

// The page list on the left of the window, with the game's name, the versions and the
// game folder. Its own words follow a change of language; the ones it is given are given
// again by its owner (setTexts).
class Sidebar : public QWidget {
    Q_OBJECT

public:
    Sidebar(const QString& title, const QString& versionLine, const QStringList& pages, QWidget* parent = nullptr);

    // The game's name, the version line and the page names, in a new language.
    void setTexts(const QString& title, const QString& versionLine, const QStringList& pages);
    void setCurrentIndex(int index);
    void setFolder(const QString& path, bool gameFolder = true);
    int currentIndex() const { return m_current; }
    int hoveredIndex() const { return m_hovered; }
    QString folderPath() const { return m_folder; }
    QString folderLine() const;
    // The version line as painted: whole on one line, or broken before the engine.
    QStringList versionLines() const;
    // The page whose item holds the point, or -1.
    int itemAt(const QPoint& point) const;
    QRect itemRect(int index) const;
    QStringList pageNames() const { return m_pages; }
    // Picks a page as a click on its item does (emits selected when it changes).
    void select(int index);
    FlatButton* open() const { return m_openButton; }

Q_SIGNALS:
    void selected(int index);
    void openRequested();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // One line of text the sidebar paints: the title, the version (one or two lines), the folder.
    struct Line {
        QRect area;
        int font;
        QString text;
    };
    void paintItems(QPainter& painter) const;
    QList<Line> lines() const;
    int textWidth() const;
    void showOwnTexts();
    void placeOpenButton();

    QString m_title;
    QString m_versionLine;
    QString m_folder;
    QStringList m_pages;
    bool m_isGameFolder = true;
    int m_current = 0;
    int m_hovered = -1;
    FlatButton* m_openButton;
};

}  // namespace vrek::launcher
