#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QString>

#include <array>

namespace vrek::launcher {

// A word-wrapped label that remembers its last heights. Layouts ask a wrapped label for its
// height at the same few widths many times while a page is shown and switched to, and
// QLabel shapes the whole text again for every question.
class WrappedLabel : public QLabel {
    Q_OBJECT

public:
    explicit WrappedLabel(const QString& text, QWidget* parent = nullptr);
    explicit WrappedLabel(QWidget* parent = nullptr);

    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Everything besides the width that changes how the text breaks.
    struct Shape {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        int alignment = 0;
        int format = 0;
        bool wrap = false;
        bool operator==(const Shape&) const = default;
    };
    struct Entry {
        int width = -1;
        int height = 0;
    };

    Shape currentShape() const;
    bool sameShape() const;

    mutable Shape m_cachedShape;
    mutable bool m_shapeKnown = false;
    mutable std::array<Entry, 4> m_heights{};
    mutable int m_nextSlot = 0;
    mutable QSize m_cachedMinimum;
};

}  // namespace vrek::launcher
