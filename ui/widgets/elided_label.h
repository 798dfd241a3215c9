#pragma once

#include <QLabel>

namespace vrek::launcher {

// A one-line label that may be narrower than its text: what does not fit is shown as "…"
// instead of widening the layout (long disc file names, long game names). text() stays whole
// and is the tool tip while it is shortened.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

    // Whether the text is shown shortened at the label's current width.
    bool isElided() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode m_mode;
};

}  // namespace vrek::launcher
