#pragma once

#include <QStringList>
#include <QWidget>

namespace vrek::launcher {

// A row of mutually exclusive segments of equal width, chosen by click or arrow keys.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    void setOptions(const QStringList& labels, const QStringList& values);
    QString value() const;
    // Selects the first option with exactly this value; unknown values change nothing.
    void setValue(const QString& value);

    int currentIndex() const { return m_current; }
    int hoveredIndex() const { return m_hovered; }
    int count() const { return int(m_values.size()); }
    QStringList optionLabels() const { return m_labels; }
    QStringList optionValues() const { return m_values; }
    int segmentWidth() const;
    // Picks a segment as a click on it does (emits valueChanged when it changes).
    void select(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void valueChanged(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int hitTest(int x) const;

    QStringList m_labels;
    QStringList m_values;
    int m_current = -1;
    int m_hovered = -1;
};

}  // namespace vrek::launcher
