#include "ui/widgets/accessibility.h"

#include "ui/widgets/flat_button.h"
#include "ui/widgets/game_card.h"
#include "ui/widgets/progress_panel.h"
#include "ui/widgets/save_state_card.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/sheet_overlay.h"
#include "ui/widgets/sidebar.h"
#include "ui/widgets/switch_control.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMap>

#include <algorithm>

namespace vrek::launcher {

namespace {

using A = QAccessible;

const char* const kHeadingLevel = "accessible_heading_level";
const char* const kListName = "accessible_list_name";

// Names and descriptions the widget was given win; the interfaces only fill in what is unset.
QString given(const QWidget* widget, A::Text t)
{
    if (t == A::Name)
        return widget->accessibleName();
    if (t == A::Description)
        return widget->accessibleDescription();
    // Any other kind of text, such as a value, counts as unset, which sends the caller on to its
    // own answer.
    return {};
}

// --- Buttons -------------------------------------------------------------------------------

// A flat button: a push button, a toggle when checkable, or a button that opens a menu of
// choices, whose value is the choice shown on it.
class FlatButtonAccessible : public QAccessibleWidget {
public:
    explicit FlatButtonAccessible(FlatButton* button) : QAccessibleWidget(button, A::Button) {}

    FlatButton* button() const { return static_cast<FlatButton*>(widget()); }

    // A button that opens a menu of choices is read as what it is, a chooser with a value.
    A::Role role() const override { return button()->opensMenu() ? A::ComboBox : A::Button; }

    A::State state() const override
    {
        // The base class supplies the general flags, such as disabled and focused; the button's
        // own are laid over them.
        A::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        s.hasPopup = button()->opensMenu();
        return s;
    }

    QString text(A::Text t) const override
    {
        const QString own = given(widget(), t);
        // The choice shown is the value; a bridge without a value for combo boxes reads the
        // description, so it starts with the choice too, then the help: "2x. Renders at…".
        if (button()->opensMenu() && t == A::Value)
            return button()->text();
        if (button()->opensMenu() && t == A::Description)
            return own.isEmpty() ? button()->text() : button()->text() + QStringLiteral(". ") + own;
        if (!own.isEmpty() || t == A::Description)
            return own;
        if (t == A::Name)
            return button()->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        if (!widget()->isEnabled())
            return {};
        // Focus too: a reader's "grab focus" must reach the button, not only press it.
        return QStringList{button()->opensMenu() ? showMenuAction() : pressAction()}
               << QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (!widget()->isEnabled())
            return;
        if (name == pressAction() || name == showMenuAction())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

// No switch role exists: a check box whose description says it is a switch, read as
// "Vertical sync, check box, checked, switch, on".
class SwitchAccessible : public QAccessibleWidget {
public:
    explicit SwitchAccessible(SwitchControl* control) : QAccessibleWidget(control, A::CheckBox) {}

    SwitchControl* control() const { return static_cast<SwitchControl*>(widget()); }

    A::State state() const override
    {
        A::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = control()->isChecked();
        return s;
    }

    QString text(A::Text t) const override
    {
        const QString own = given(widget(), t);
        // What it is first, then its help: "switch. Waits for the screen…".
        if (t == A::Description)
            return own.isEmpty() ? QCoreApplication::translate("Accessibility", "switch")
                                 : QCoreApplication::translate("Accessibility", "switch. %1").arg(own);
        if (!own.isEmpty())
            return own;
        if (t == A::Value)
            return control()->isChecked() ? QCoreApplication::translate("Accessibility", "on")
                                          : QCoreApplication::translate("Accessibility", "off");
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return widget()->isEnabled() ? QStringList{toggleAction(), pressAction()} << QAccessibleWidget::actionNames()
                                     : QStringList{};
    }

    void doAction(const QString& name) override
    {
        if (!widget()->isEnabled())
            return;
        if (name == toggleAction() || name == pressAction())
            control()->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

// --- Controls made of painted items --------------------------------------------------------

class ItemAccessible;

// A widget whose items (the segments, the pages of the page list) are painted, not widgets:
// each becomes a child interface of its own, before the widget's real child widgets.
class ItemsAccessible : public QAccessibleWidget {
public:
    ItemsAccessible(QWidget* widget, A::Role role, A::Role itemRole)
        : QAccessibleWidget(widget, role), m_itemRole(itemRole)
    {
    }
    ~ItemsAccessible() override;

    // What a subclass supplies, read from the widget at the moment of the call. Item indices run
    // from 0 to itemCount() - 1. currentItem() may lie outside that range; then no item is marked
    // current or reported as focused.
    virtual int itemCount() const = 0;
    virtual QString itemName(int index) const = 0;
    virtual QRect itemRect(int index) const = 0;
    virtual int currentItem() const = 0;
    virtual void pressItem(int index) = 0;
    // Segments are checked like radio buttons; pages are selected like tabs.
    virtual void markCurrent(A::State& state) const = 0;

    A::Role itemRole() const { return m_itemRole; }
    QWidget* host() const { return widget(); }

    A::State itemState(int index) const
    {
        // Starts empty instead of copying the host's state, so that flags which describe the whole
        // control do not show up on every item.
        A::State s;
        const A::State own = state();
        s.disabled = own.disabled;
        s.invisible = own.invisible;
        s.focusable = !own.disabled;
        if (index == currentItem()) {
            markCurrent(s);
            // Keyboard focus sits on the host widget, as the items are not widgets; the current
            // item reports it on the host's behalf.
            s.focused = widget()->hasFocus();
        }
        return s;
    }

    int childCount() const override { return itemCount() + QAccessibleWidget::childCount(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0)
            return nullptr;
        // Painted items take the first indices and real child widgets follow. With 3 items,
        // child(2) is the last item and child(3) is the base class's child 0. announceCurrentItem
        // relies on this order when it passes an item index as the child index.
        if (index < itemCount())
            return item(index);
        return QAccessibleWidget::child(index - itemCount());
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Searching the interfaces made so far is enough, since a client can only hold an item
        // that item() has handed out. An item whose index now lies past the end, because the list
        // shrank, is answered with -1.
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < itemCount() ? it.key() : -1;
        }
        const int index = QAccessibleWidget::indexOfChild(child);
        // The base class's -1 must pass through unshifted: with 3 items it would otherwise become
        // 2, the index of a real item.
        return index < 0 ? -1 : index + itemCount();
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Qt asks in screen coordinates, while itemRect() is relative to the widget.
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < itemCount(); ++i) {
            if (itemRect(i).contains(local))
                return item(i);
        }
        return QAccessibleWidget::childAt(x, y);
    }

    QAccessibleInterface* focusChild() const override
    {
        const int current = currentItem();
        // The range check lets a control with no current item fall back to the base class instead
        // of creating an interface for index -1.
        if (widget()->hasFocus() && current >= 0 && current < itemCount())
            return item(current);
        return QAccessibleWidget::focusChild();
    }

private:
    QAccessibleInterface* item(int index) const;

    A::Role m_itemRole;
    // Item index to the id of its registered interface. Mutable because Qt's const queries fill it
    // through item(). Entries stay when the item count shrinks and are reused if it grows again.
    mutable QMap<int, QAccessible::Id> m_items;
};

// One painted item, known just by its owner and index; every answer about it is fetched from the
// owner. The raw owner pointer holds because the owner's destructor deletes its items.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemAccessible(ItemsAccessible* owner, int index) : m_owner(owner), m_index(index) {}

    // An item outlives a shrinking list: with the count down from 4 to 3, the interface for index
    // 3 stays registered but reports itself invalid.
    bool isValid() const override { return m_owner->isValid() && m_index < m_owner->itemCount(); }
    // There is no QObject behind a painted item, so Qt cannot tie the interface's lifetime to one;
    // the owner has to delete it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_owner->window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return m_owner; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(A::Text t) const override { return t == A::Name ? m_owner->itemName(m_index) : QString(); }
    void setText(A::Text, const QString&) override {}
    A::Role role() const override { return m_owner->itemRole(); }
    A::State state() const override { return m_owner->itemState(m_index); }

    QRect rect() const override
    {
        const QRect local = m_owner->itemRect(m_index);
        // Accessibility rectangles are in screen coordinates, so the corner is mapped and the size
        // kept.
        return {m_owner->host()->mapToGlobal(local.topLeft()), local.size()};
    }

    void* interface_cast(A::InterfaceType type) override
    {
        // The cast is needed before the pointer becomes void*: with two base classes, the action
        // interface does not start at the same address as the object.
        return type == A::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return state().disabled ? QStringList{} : QStringList{pressAction()}; }

    void doAction(const QString& name) override
    {
        if (name == pressAction() && !state().disabled)
            m_owner->pressItem(m_index);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    ItemsAccessible* m_owner;
    int m_index;
};

// Defined after ItemAccessible, like item() below, which needs the complete type to construct one.
ItemsAccessible::~ItemsAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(id);
}

// Returns the same interface for an index each time, registering it on the first request. Clients
// may hold on to it and compare pointers, and indexOfChild depends on that identity.
QAccessibleInterface* ItemsAccessible::item(int index) const
{
    auto it = m_items.find(index);
    if (it == m_items.end()) {
        auto* self = const_cast<ItemsAccessible*>(this);
        it = m_items.insert(index, QAccessible::registerAccessibleInterface(new ItemAccessible(self, index)));
    }
    return QAccessible::accessibleInterface(it.value());
}

// A row of mutually exclusive segments: a group of radio buttons.
class SegmentedAccessible : public ItemsAccessible {
public:
    explicit SegmentedAccessible(SegmentedControl* control) : ItemsAccessible(control, A::Grouping, A::RadioButton) {}

    SegmentedControl* control() const { return static_cast<SegmentedControl*>(widget()); }

    int itemCount() const override { return control()->count(); }
    // value() gives an empty string for an index out of range, so the control's value is empty
    // when no segment is current.
    QString itemName(int index) const override { return control()->optionLabels().value(index); }
    int currentItem() const override { return control()->currentIndex(); }
    void pressItem(int index) override { control()->select(index); }

    QRect itemRect(int index) const override
    {
        const int w = control()->segmentWidth();
        // Segments lie side by side inside a margin of 2 pixels. With segments 80 wide in a
        // control 36 high, index 1 gives x = 82, y = 2, width 80 and height 32. This has to match
        // how the control paints itself.
        return {2 + index * w, 2, w, control()->height() - 4};
    }

    void markCurrent(A::State& state) const override
    {
        state.checkable = true;
        state.checked = true;
    }

    QString text(A::Text t) const override
    {
        if (t == A::Value)
            return itemName(currentItem());
        return QAccessibleWidget::text(t);
    }
};

// The page list: a column of tabs, the current page selected.
class SidebarAccessible : public ItemsAccessible {
public:
    explicit SidebarAccessible(Sidebar* sidebar) : ItemsAccessible(sidebar, A::PageTabList, A::PageTab) {}

    Sidebar* sidebar() const { return static_cast<Sidebar*>(widget()); }

    int itemCount() const override { return int(sidebar()->pageNames().size()); }
    QString itemName(int index) const override { return sidebar()->pageNames().value(index); }
    QRect itemRect(int index) const override { return sidebar()->itemRect(index); }
    int currentItem() const override { return sidebar()->currentIndex(); }
    void pressItem(int index) override { sidebar()->select(index); }

    void markCurrent(A::State& state) const override
    {
        state.selectable = true;
        state.selected = true;
    }

    QString text(A::Text t) const override
    {
        const QString own = given(widget(), t);
        if (!own.isEmpty())
            return own;
        // The versions and the game folder are painted text; they are the list's description.
        if (t == A::Description)
            return (sidebar()->versionLines() << sidebar()->folderLine()).join(QStringLiteral(". "));
        return QAccessibleWidget::text(t);
    }
};

// --- Cards and sheets ----------------------------------------------------------------------

// The text a card shows, in reading order, as the card's description.
QString shownText(const QList<const QLabel*>& labels)
{
    QStringList parts;
    for (const QLabel* label : labels) {
        if (label == nullptr || !label->isVisibleTo(label->parentWidget()))
            continue;
        QString text = label->text().trimmed();
        // Sentences keep their own full stop; a line without one gets it, never a second.
        while (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.isEmpty() ? QString() : parts.join(QStringLiteral(". ")) + QLatin1Char('.');
}

// A disc of the library: an item of the list of discs, selectable in the setup page's form.
class GameCardAccessible : public QAccessibleWidget {
public:
    explicit GameCardAccessible(GameCard* card) : QAccessibleWidget(card, A::ListItem) {}

    GameCard* card() const { return static_cast<GameCard*>(widget()); }

    A::State state() const override
    {
        A::State s = QAccessibleWidget::state();
        s.selectable = card()->isSelectable();
        // A selection left on a card that is not selectable is not reported.
        s.selected = card()->isSelectable() && card()->isSelected();
        return s;
    }

    QString text(A::Text t) const override
    {
        const QString own = given(widget(), t);
        if (!own.isEmpty() || t != A::Description)
            return own.isEmpty() ? QAccessibleWidget::text(t) : own;
        return shownText(
            {card()->verdictBadge(), card()->summary(), card()->fileName(), card()->status(), card()->note()});
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (card()->isSelectable())
            names << pressAction();
        if (card()->isRemovable())
            names << showMenuAction();
        // The base class's actions, such as setting the focus, stay available after the card's
        // own; doAction passes them back to it.
        return names << QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name == pressAction())
            card()->pick();
        else if (name == showMenuAction())
            QCoreApplication::postEvent(widget(),
                                        new QContextMenuEvent(QContextMenuEvent::Keyboard, widget()->rect().center(),
                                                              widget()->mapToGlobal(widget()->rect().center())));
        else
            QAccessibleWidget::doAction(name);
    }
};

// A save state: an item of the list of states, whose one action is its "Resume" button.
class SaveStateCardAccessible : public QAccessibleWidget {
public:
    explicit SaveStateCardAccessible(SaveStateCard* card) : QAccessibleWidget(card, A::ListItem) {}

    QString text(A::Text t) const override
    {
        const QString own = given(widget(), t);
        if (!own.isEmpty() || t != A::Description)
            return own.isEmpty() ? QAccessibleWidget::text(t) : own;
        // The details label is the description unless the widget was given one.
        return static_cast<SaveStateCard*>(widget())->details()->text();
    }
};

// A sheet over the window: a modal dialog named by its title.
class SheetAccessible : public QAccessibleWidget {
public:
    explicit SheetAccessible(SheetOverlay* sheet) : QAccessibleWidget(sheet, A::Dialog) {}

    A::State state() const override
    {
        A::State s = QAccessibleWidget::state();
        s.modal = true;
        return s;
    }

    QString text(A::Text t) const override
    {
        const QString own = given(widget(), t);
        if (own.isEmpty() && t == A::Name)
            return static_cast<SheetOverlay*>(widget())->title()->text();
        return own.isEmpty() ? QAccessibleWidget::text(t) : own;
    }
};

// The bar of a progress panel: a progress bar whose value is the fraction done, named by
// the panel's title.
class ProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    ProgressBarAccessible(QWidget* bar, ProgressPanel* panel) : QAccessibleWidget(bar, A::ProgressBar), m_panel(panel)
    {
    }

    void* interface_cast(A::InterfaceType type) override
    {
        if (type == A::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(A::Text t) const override
    {
        if (t == A::Name)
            return m_panel->title()->text();
        if (t == A::Value)
            return m_panel->isIndeterminate() ? QCoreApplication::translate("Accessibility", "working")
                                              : QCoreApplication::translate("Accessibility", "%1%").arg(percent());
        if (t == A::Description)
            return m_panel->detail()->text();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return percent(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    int percent() const
    {
        if (m_panel->isIndeterminate() || m_panel->totalValue() <= 0)
            return 0;
        return int(std::clamp<qint64>(qint64(m_panel->doneValue()) * 100 / m_panel->totalValue(), 0, 100));
    }

    ProgressPanel* m_panel;
};

// A title: its text, read as a heading of its level.
class HeadingAccessible : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QLabel* label) : QAccessibleWidget(label, A::Heading) {}

    QString text(A::Text t) const override
    {
        const QString own = given(widget(), t);
        if (own.isEmpty() && t == A::Name)
            return static_cast<QLabel*>(widget())->text();
        return own.isEmpty() ? QAccessibleWidget::text(t) : own;
    }

    QStringList actionNames() const override { return {}; }
};

// A plain container of cards: a list, named.
class CardListAccessible : public QAccessibleWidget {
public:
    explicit CardListAccessible(QWidget* container) : QAccessibleWidget(container, A::List) {}

    QString text(A::Text t) const override
    {
        const QString own = given(widget(), t);
        if (own.isEmpty() && t == A::Name)
            return widget()->property(kListName).toString();
        return own.isEmpty() ? QAccessibleWidget::text(t) : own;
    }
};

// Compares with the full class name, namespace included, as the meta-object gives it.
template <typename Widget>
bool is(const QString& key)
{
    return key == QLatin1String(Widget::staticMetaObject.className());
}

QAccessibleInterface* launcherAccessible(const QString& key, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (is<FlatButton>(key))
        return new FlatButtonAccessible(static_cast<FlatButton*>(widget));
    if (is<SwitchControl>(key))
        return new SwitchAccessible(static_cast<SwitchControl*>(widget));
    if (is<SegmentedControl>(key))
        return new SegmentedAccessible(static_cast<SegmentedControl*>(widget));
    if (is<Sidebar>(key))
        return new SidebarAccessible(static_cast<Sidebar*>(widget));
    if (is<GameCard>(key))
        return new GameCardAccessible(static_cast<GameCard*>(widget));
    if (is<SaveStateCard>(key))
        return new SaveStateCardAccessible(static_cast<SaveStateCard*>(widget));
    if (is<SheetOverlay>(key))
        return new SheetAccessible(static_cast<SheetOverlay*>(widget));
    if (key == QLatin1String("QLabel") && widget->property(kHeadingLevel).isValid())
        return new HeadingAccessible(static_cast<QLabel*>(widget));
    if (key == QLatin1String("QWidget") && widget->property(kListName).isValid())
        return new CardListAccessible(widget);
    if (key == QLatin1String("QWidget")) {
        auto* panel = qobject_cast<ProgressPanel*>(widget->parentWidget());
        if (panel != nullptr && panel->bar() == widget)
            return new ProgressBarAccessible(widget, panel);
    }
    return nullptr;
}

}  // namespace

// Qt keeps the interface it first makes for an object, so a widget queried before this call would
// keep its stock one.
void installAccessibility()
{
    // Qt keeps one entry per factory, so a second call changes nothing.
    QAccessible::installFactory(&launcherAccessible);
}

void announceCurrentItem(QWidget* widget, int index, int previous)
{
    if (!QAccessible::isActive() || index < 0)
        return;
    A::State changed;
    changed.checked = true;
    changed.selected = true;
    // The old item first: a segment unchecked, then the new one checked, as radio buttons do.
    if (previous >= 0 && previous != index) {
        QAccessibleStateChangeEvent old(widget, changed);
        old.setChild(previous);
        QAccessible::updateAccessibility(&old);
    }
    QAccessibleStateChangeEvent state(widget, changed);
    state.setChild(index);
    QAccessible::updateAccessibility(&state);
    if (widget->hasFocus()) {
        QAccessibleEvent focus(widget, A::Focus);
        focus.setChild(index);
        QAccessible::updateAccessibility(&focus);
    }
}

// An interface made before the mark (a label announces its text as it is set) would keep
// the old role; it is let go, to be made again by the factory.
void forgetInterface(QWidget* widget, A::Role wanted)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (iface != nullptr && iface->role() != wanted)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void markHeading(QLabel* label, int level)
{
    label->setProperty(kHeadingLevel, level);
    forgetInterface(label, A::Heading);
}

void markList(QWidget* container, const QString& name)
{
    container->setProperty(kListName, name);
    forgetInterface(container, A::List);
}

void announceStatus(QWidget* label)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent name(label, A::NameChanged);
    QAccessible::updateAccessibility(&name);
}

void announceSelected(QWidget* widget)
{
    if (!QAccessible::isActive())
        return;
    // Also right for a deselection: the bit marks the flag as changed, and the listener reads the
    // new value from the card's state().
    A::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace vrek::launcher
