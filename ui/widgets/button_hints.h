#pragma once

#include <QList>
#include <QWidget>

namespace vrek::launcher {

// One controller button and what it does where the player is: "A", "Select".
struct ButtonHint {
    QString button;
    QString action;
};

// The row along the window's bottom edge that names what the controller's buttons do: each
// button drawn as a small badge from the theme, then its action. The actions are its
// owner's words: after a change of language it asks for them again (languageChanged).
class ButtonHints : public QWidget {
    Q_OBJECT

public:
    explicit ButtonHints(QWidget* parent = nullptr);

    void setHints(const QList<ButtonHint>& hints);
    QList<ButtonHint> hints() const { return m_hints; }
    // The row as one line, the A and B buttons as their circled letters: "Ⓐ Select  Ⓑ Back".
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void languageChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QList<ButtonHint> m_hints;
};

}  // namespace vrek::launcher
