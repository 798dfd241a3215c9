#pragma once

#include <QWidget>

class QLabel;

namespace vrek::launcher {

class FlatButton;

// An invitation in an empty list, or an error in its error tone.
class EmptyState : public QWidget {
    Q_OBJECT

public:
    enum Tone { Normal = 0, Error = 1 };

    EmptyState(const QString& title, const QString& text, const QString& primaryText, const QString& quietText,
               QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& text);
    void setTone(int value);
    int toneValue() const { return tone; }

    QLabel* title() const { return titleLabel; }
    QLabel* text() const { return textLabel; }
    FlatButton* primary() const { return primaryButton; }
    FlatButton* quiet() const { return quietButton; }

Q_SIGNALS:
    void primaryClicked();
    void quietClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColors();

    QLabel* titleLabel;
    QLabel* textLabel;
    QWidget* icon;
    FlatButton* primaryButton;
    FlatButton* quietButton;
    int tone = Normal;
};

}  // namespace vrek::launcher
