#pragma once

#include <QAbstractButton>

namespace vrek::launcher {

// An on/off switch drawn from the theme; no animation, so a test sees the new state at once.
class SwitchControl : public QAbstractButton {
    Q_OBJECT

public:
    explicit SwitchControl(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace vrek::launcher
