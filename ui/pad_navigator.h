#pragma once

#include "ui/widgets/button_hints.h"
#include "ui/widgets/spatial_focus.h"

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QTimer;

namespace vrek::launcher {

class LauncherApp;
class MainWindow;

// What a game controller does in the window, whatever reads the controller: directions
// move the focus between the controls of what is in front (a menu, a dialog, a sheet, the
// setup flow or the current page), and the buttons select, go back, switch pages, play and
// switch to full screen. While it is in use the focus ring stays in sight and the hint row
// names the buttons; the mouse or a key hands the window back to them.
class PadNavigator : public QObject {
    Q_OBJECT

public:
    enum Button { A, B, Start, Guide, LeftShoulder, RightShoulder };

    PadNavigator(LauncherApp& app, MainWindow& window, ButtonHints& hints);

    // A direction pressed: one move now, and more while it is held.
    void pressDirection(FocusDirection direction);
    // Every held direction let go (the button, the stick back in its dead zone, the pad gone).
    void releaseDirection();
    void pressButton(Button button);

    bool isInUse() const { return m_inUse; }
    // Leaves the controller's mode, as the mouse or keyboard does.
    void stopUsing();
    bool isRepeating() const;
    // What the row names for where the focus is now.
    QList<ButtonHint> currentHints() const;
    // The row named again (after a move, or in another language).
    void refreshHints();

    // Delays of the held-direction repeat: before the first repeat, then between repeats.
    static constexpr int kRepeatDelayMs = 400;
    static constexpr int kRepeatIntervalMs = 110;

Q_SIGNALS:
    void inUseChanged(bool inUse);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool windowInFront() const;
    QWidget* scope() const;
    QWidget* openSheetPanel() const;
    void startUsing();
    void move(FocusDirection direction);
    void activate();
    void back();
    void switchPage(int step);
    void playFocused();
    void sendKey(QWidget* target, int key);
    void focusFirst(QWidget* within);

    LauncherApp& m_app;
    MainWindow& m_window;
    ButtonHints& m_hints;
    QTimer* m_repeat;
    FocusDirection m_held = FocusDirection::Up;
    bool m_holding = false;
    bool m_inUse = false;
};

}  // namespace vrek::launcher
