/*
 * Turns controller directions and buttons into focus moves, clicks and synthetic key events. A
 * press first checks windowInFront(), then calls startUsing(), and is then carried out within
 * scope(), the topmost layer at that moment; the scope is worked out anew on each call, so a press
 * that opens or closes something is noticed by the next one. m_inUse decides whether the hint row
 * shows, while m_held and m_holding feed the repeat timer. An application-wide event filter ends
 * the mode on the player's own keyboard or mouse input.
 */
#include "ui/pad_navigator.h"

#include "app/disc_state.h"
#include "app/launcher_app.h"
#include "ui/main_window.h"
#include "ui/pages/setup_page.h"
#include "ui/widgets/disc_list.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/game_card.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/sheet_overlay.h"
#include "ui/widgets/switch_control.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace vrek::launcher {

namespace {

// The walk starts at the widget itself, so a focused card finds itself. Null gives null, which
// lets callers pass the focus widget unchecked.
template <typename T>
T* enclosing(QWidget* widget)
{
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* found = qobject_cast<T*>(w))
            return found;
    }
    return nullptr;
}

bool isHorizontal(FocusDirection direction)
{
    return direction == FocusDirection::Left || direction == FocusDirection::Right;
}

// Clicks once the controller's events of this round are handled: a button may open a menu
// that runs until it closes, and the round is not left half-read meanwhile.
void clickLater(QAbstractButton* button)
{
    // With the button as context object, a button deleted before the event loop gets here takes
    // its pending click with it.
    QTimer::singleShot(0, button, [button] {
        if (button->isEnabled() && button->isVisible())
            button->click();
    });
}

}  // namespace

PadNavigator::PadNavigator(LauncherApp& app, MainWindow& window, ButtonHints& hints)
    : QObject(&window), m_app(app), m_window(window), m_hints(hints), m_repeat(new QTimer(this))
{
    // Single-shot because two waits are in play: pressDirection() starts it with 400 ms, the
    // handler with 110 ms. A direction held for 700 ms moves at about 0, 400, 510 and 620 ms.
    m_repeat->setSingleShot(true);
    connect(m_repeat, &QTimer::timeout, this, [this] {
        if (!m_holding)
            return;
        move(m_held);
        // Started even if the direction was let go while move() ran; the next timeout then stops
        // at the m_holding check.
        m_repeat->start(kRepeatIntervalMs);
    });
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (m_inUse)
            refreshHints();
    });
    connect(&hints, &ButtonHints::languageChanged, this, &PadNavigator::refreshHints);
    qApp->installEventFilter(this);
}

// Controller input reaches the window only while one of its windows is in front: a player
// in the game, or in another program, does not also steer the launcher behind it.
bool PadNavigator::windowInFront() const
{
    return QApplication::activePopupWidget() != nullptr || QApplication::activeWindow() != nullptr;
}

// Hidden sheets are found too, hence the visibility test. The search runs backwards, so of two
// visible sheets the one found last wins.
QWidget* PadNavigator::openSheetPanel() const
{
    const QList<SheetOverlay*> sheets = m_window.findChildren<SheetOverlay*>();
    for (auto it = sheets.crbegin(); it != sheets.crend(); ++it) {
        if ((*it)->isVisible())
            return (*it)->panelWidget();
    }
    return nullptr;
}

// The order matters: a popup opened from a sheet has to come before that sheet, and the sheet
// before the setup flow or page behind it. back() goes through the layers in the same order.
QWidget* PadNavigator::scope() const
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* panel = openSheetPanel())
        return panel;
    if (m_window.isSetupShown())
        return m_window.setup();
    return m_window.shell();
}

void PadNavigator::startUsing()
{
    if (!m_inUse) {
        m_inUse = true;
        Q_EMIT inUseChanged(true);
    }
    QWidget* within = scope();
    QWidget* focused = QApplication::focusWidget();
    // A popup is left alone, since move() and activate() can send keys to the popup itself. In the
    // shell the search begins in the current page, so the focus lands on its content before the
    // controls around it.
    if (QApplication::activePopupWidget() == nullptr && (focused == nullptr || !within->isAncestorOf(focused)))
        focusFirst(within == m_window.shell() ? m_window.currentPageWidget() : within);
    refreshHints();
}

void PadNavigator::stopUsing()
{
    // Done even when the mode is already off, so no repeat outlives this call.
    releaseDirection();
    if (!m_inUse)
        return;
    m_inUse = false;
    refreshHints();
    Q_EMIT inUseChanged(false);
}

bool PadNavigator::isRepeating() const { return m_holding && m_repeat->isActive(); }

// A page with nothing to focus falls back to the whole scope. If that has nothing either, the
// focus stays as it is.
void PadNavigator::focusFirst(QWidget* within)
{
    QWidget* first = nextFocusInDirection(within, nullptr, FocusDirection::Down);
    if (first == nullptr && within != scope())
        first = nextFocusInDirection(scope(), nullptr, FocusDirection::Down);
    if (first != nullptr) {
        first->setFocus(Qt::TabFocusReason);
        if (auto* area = enclosing<QScrollArea>(first))
            area->ensureWidgetVisible(first);
    }
}

// A new direction replaces the held one and begins the 400 ms wait again, so turning from Right to
// Down does not inherit the quick repeat.
void PadNavigator::pressDirection(FocusDirection direction)
{
    if (!windowInFront())
        return;
    startUsing();
    m_held = direction;
    m_holding = true;
    move(direction);
    m_repeat->start(kRepeatDelayMs);
}

void PadNavigator::releaseDirection()
{
    m_holding = false;
    m_repeat->stop();
}

void PadNavigator::sendKey(QWidget* target, int key)
{
    if (target == nullptr)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    // The press may delete its target, for instance by closing a menu; the guard then turns null
    // and the release is skipped.
    QPointer<QWidget> guard(target);
    QApplication::sendEvent(target, &press);
    if (guard)
        QApplication::sendEvent(target, &release);
}

void PadNavigator::move(FocusDirection direction)
{
    if (!windowInFront())
        return;
    // Indexed by the enum's value, so this order has to match that of FocusDirection.
    static const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
    const int key = keys[int(direction)];
    QWidget* focused = QApplication::focusWidget();
    if (QWidget* popup = QApplication::activePopupWidget()) {
        sendKey(focused != nullptr && popup->isAncestorOf(focused) ? focused : popup, key);
        return;
    }
    QWidget* within = scope();
    if (focused == nullptr || !within->isAncestorOf(focused)) {
        // Reached when the focus is lost between moves, as in a repeat after a sheet opened. The
        // first control takes the focus and this move ends there.
        focusFirst(within);
        return;
    }
    // A control with a value takes left and right until its value can go no further.
    if (isHorizontal(direction)) {
        const bool forward = direction == FocusDirection::Right;
        if (auto* segments = qobject_cast<SegmentedControl*>(focused)) {
            const int before = segments->currentIndex();
            sendKey(segments, key);
            if (segments->currentIndex() != before)
                return;
        } else if (auto* slider = qobject_cast<QAbstractSlider*>(focused)) {
            // Comparing the value before and after the key shows whether the control used it. A
            // slider at its maximum of 100 still reads 100 after Right, so the code runs on to the
            // focus search.
            const int before = slider->value();
            sendKey(slider, key);
            if (slider->value() != before)
                return;
        } else if (auto* toggle = qobject_cast<SwitchControl*>(focused)) {
            // Right means on and Left means off: Right clicks a switch that is off, and a second
            // Right, finding it on, moves the focus.
            if (toggle->isChecked() != forward) {
                toggle->click();
                return;
            }
        }
    } else if (auto* area = qobject_cast<QAbstractScrollArea*>(focused)) {
        // A long text scrolls first; at its end the focus moves on.
        QScrollBar* bar = area->verticalScrollBar();
        const int before = bar->value();
        // setValue() clamps to the bar's range. With a single step of 20, Down at 50 asks for 110;
        // if the maximum is 90 the bar stops there and the press is spent, and the next Down
        // leaves the area.
        bar->setValue(before + (direction == FocusDirection::Down ? 3 : -3) * bar->singleStep());
        if (bar->value() != before)
            return;
    }
    // The library's grid moves as its arrow keys do, between tiles and inside a tile; past the
    // grid's edge the page's controls around it take the move.
    QWidget* next = nullptr;
    if (auto* grid = enclosing<DiscList>(focused))
        next = grid->neighbour(focused, direction);
    if (next == nullptr)
        next = nextFocusInDirection(within, focused, direction);
    if (next != nullptr) {
        next->setFocus(Qt::TabFocusReason);
        if (auto* area = enclosing<QScrollArea>(next))
            area->ensureWidgetVisible(next, 24, 24);
    }
}

void PadNavigator::activate()
{
    QWidget* focused = QApplication::focusWidget();
    if (QWidget* popup = QApplication::activePopupWidget()) {
        sendKey(focused != nullptr && popup->isAncestorOf(focused) ? focused : popup, Qt::Key_Return);
        return;
    }
    QWidget* within = scope();
    if (focused == nullptr || !within->isAncestorOf(focused) || !focused->isEnabled())
        return;
    if (auto* button = qobject_cast<QAbstractButton*>(focused)) {
        clickLater(button);
        return;
    }
    // A library card does what its one button offers (Play, Set up, Remove).
    if (auto* card = qobject_cast<GameCard*>(focused); card != nullptr && !card->isSelectable()) {
        if (card->action() != nullptr && card->action()->isVisible())
            clickLater(card->action());
        // Returns even without a visible action, so such a card is not sent the Space key below.
        return;
    }
    // Text fields are optional: A never opens a keyboard the player may not have.
    if (qobject_cast<QLineEdit*>(focused) != nullptr)
        return;
    sendKey(focused, Qt::Key_Space);
}

void PadNavigator::back()
{
    if (QWidget* popup = QApplication::activePopupWidget()) {
        sendKey(popup, Qt::Key_Escape);
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        sendKey(modal, Qt::Key_Escape);
        return;
    }
    if (QWidget* panel = openSheetPanel()) {
        sendKey(panel->parentWidget(), Qt::Key_Escape);
        return;
    }
    if (m_window.isSetupShown()) {
        // While the leave button is hidden or disabled, clickLater() drops the click and B does
        // nothing here.
        if (auto* leave = m_window.setup()->findChild<FlatButton*>(QStringLiteral("setup_leave")))
            clickLater(leave);
    }
}

void PadNavigator::switchPage(int step)
{
    if (scope() != m_window.shell())
        return;
    // Adding PageCount keeps the left operand from going negative. If there were four pages, a
    // step of -1 from page 0 would give (0 - 1 + 4) % 4 = 3, and a step of 1 from page 3 would
    // give 0.
    const int page = (m_window.currentPage() + step + MainWindow::PageCount) % MainWindow::PageCount;
    m_window.showPage(page);
    focusFirst(m_window.currentPageWidget());
}

void PadNavigator::playFocused()
{
    if (scope() != m_window.shell())
        return;
    GameCard* card = enclosing<GameCard>(QApplication::focusWidget());
    // The card's button may also offer Set up or Remove, so Start goes on only when the disc is
    // Ready.
    if (card == nullptr || m_app.discState(card->path()) != DiscState::Ready)
        return;
    FlatButton* action = card->action();
    if (action != nullptr && action->isVisible())
        clickLater(action);
}

void PadNavigator::pressButton(Button button)
{
    if (!windowInFront())
        return;
    startUsing();
    switch (button) {
    case A:
        activate();
        break;
    case B:
        back();
        break;
    case Start:
        playFocused();
        break;
    case Guide:
        m_window.setFullScreen(!m_window.isFullScreenChosen());  // as F11 does
        break;
    case LeftShoulder:
        switchPage(-1);
        break;
    case RightShoulder:
        switchPage(1);
        break;
    }
    // Needed besides the focusChanged connection, since a button can change the scope or page
    // without moving the focus.
    refreshHints();
}

QList<ButtonHint> PadNavigator::currentHints() const
{
    // The buttons are named as the pad prints them, in every language.
    QList<ButtonHint> hints;
    if (QApplication::activePopupWidget() != nullptr)
        return {{QStringLiteral("A"), tr("Choose")}, {QStringLiteral("B"), tr("Close")}};
    QWidget* within = scope();
    QWidget* focused = QApplication::focusWidget();
    // These are the controls whose value move() changes with left and right; the two places have
    // to agree.
    const bool valueControl = qobject_cast<SegmentedControl*>(focused) != nullptr ||
                              qobject_cast<QAbstractSlider*>(focused) != nullptr ||
                              qobject_cast<SwitchControl*>(focused) != nullptr;
    hints.append({QStringLiteral("A"), tr("Select")});
    if (valueControl)
        hints.append({QStringLiteral("\u25c0 \u25b6"), tr("Change")});
    if (within == m_window.shell()) {
        GameCard* card = enclosing<GameCard>(focused);
        if (card != nullptr && m_app.discState(card->path()) == DiscState::Ready)
            hints.append({QStringLiteral("Start"), tr("Play")});
        hints.append({QStringLiteral("LB RB"), tr("Pages")});
    } else {
        auto* leave =
            m_window.isSetupShown() ? m_window.setup()->findChild<FlatButton*>(QStringLiteral("setup_leave")) : nullptr;
        // Within the setup flow B is named only while the leave button is visible, matching what
        // back() can do there.
        if (within != m_window.setup() || (leave != nullptr && leave->isVisible()))
            hints.append({QStringLiteral("B"), tr("Back")});
    }
    return hints;
}

void PadNavigator::refreshHints()
{
    if (m_inUse)
        m_hints.setHints(currentHints());
    m_hints.setVisible(m_inUse);
}

// A key or the mouse from the player takes the window back from the controller. Only the
// system's own input counts: the controller's keys are sent, never spontaneous.
bool PadNavigator::eventFilter(QObject* watched, QEvent* event)
{
    if (m_inUse && event->spontaneous()) {
        // Mouse movement is not listed, so nudging the mouse leaves the controller in use.
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            stopUsing();
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the key or click that ended the mode still reaches its
    // widget.
    return QObject::eventFilter(watched, event);
}

}  // namespace vrek::launcher
