/*
 * Declares the message shown in place of a list's content, with its tone and its buttons' signals.
 */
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

    // An empty quietText hides the second button.
    EmptyState(const QString& title, const QString& text, const QString& primaryText, const QString& quietText,
               QWidget* parent = nullptr);

    // Changes the words only; a caller that turns an invitation into an error sets the tone as
    // well.
    void setTexts(const QString& title, const QString& text);
    // Any value other than Error is painted like Normal.
    void setTone(int value);
    int toneValue() const { return m_tone; }

    QLabel* title() const { return m_titleLabel; }
    QLabel* text() const { return m_textLabel; }
    FlatButton* primary() const { return m_primaryButton; }
    FlatButton* quiet() const { return m_quietButton; }

Q_SIGNALS:
    void primaryClicked();
    void quietClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColors();

    QLabel* m_titleLabel;
    QLabel* m_textLabel;
    // Paints nothing itself; it holds the place where paintEvent draws the icon.
    QWidget* m_icon;
    FlatButton* m_primaryButton;
    FlatButton* m_quietButton;
    int m_tone = Normal;
};

}  // namespace vrek::launcher
