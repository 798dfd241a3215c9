#pragma once

#include <QAbstractButton>

class QPainter;

namespace vrek::launcher {

// The launcher's only push button: flat, rounded, coloured by kind from the theme.
class FlatButton : public QAbstractButton {
    Q_OBJECT

public:
    enum Kind { Primary = 0, Secondary = 1, Quiet = 2 };

    FlatButton(const QString& text, int kind, QWidget* parent = nullptr);

    int kindValue() const { return m_kind; }
    bool isLarge() const { return m_large; }
    bool isHovered() const { return m_hovered; }
    void setKind(int value);
    void setLarge(bool value);
    // A button that opens a menu of choices draws a down arrow after its text and tells
    // assistive technology that it opens a menu.
    void setOpensMenu(bool value);
    bool opensMenu() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Colors {
        QColor fill;
        QColor outline;
        QColor text;
    };
    Colors colors() const;
    void paintArrow(QPainter& painter, const QRectF& frame, const QColor& color) const;

    int m_kind = Primary;
    bool m_hovered = false;
    bool m_large = false;
    bool m_menu = false;
};

}  // namespace vrek::launcher
