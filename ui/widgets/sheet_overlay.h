/*
 * Covers a widget with a dimming child that holds a centred panel, and keeps clicks and Tab there
 * from open() until close(). An event filter on the covered widget keeps both the same size.
 * open() remembers focus held outside the sheet, and close() hands it back before emitting closed.
 */
#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace vrek::launcher {

class FlatButton;

// A modal sheet: a panel drawn over the covered widget on a dimmed backdrop.
class SheetOverlay : public QWidget {
    Q_OBJECT

public:
    SheetOverlay(const QString& title, QWidget* content, QWidget* covered);

    void addButton(FlatButton* button);
    void setEscapeButton(FlatButton* button);
    void setPanelWidth(int width);
    void setTitle(const QString& title);
    void open();
    void close();

    QWidget* panelWidget() const { return m_panel; }
    QLabel* title() const { return m_titleLabel; }

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void placePanel();
    QWidget* nextInPanel(QWidget* start, bool next) const;

    QWidget* m_covered;
    QWidget* m_panel;
    QLabel* m_titleLabel;
    QWidget* m_content;
    QHBoxLayout* m_buttonRow;
    QPointer<FlatButton> m_escapeButton;
    QPointer<QWidget> m_focusBefore;
    // An upper limit, since placePanel() also keeps 64 pixels of the width free: a 600 pixel wide
    // overlay gets a 536 pixel panel.
    int m_panelWidth = 640;
};

}  // namespace vrek::launcher
