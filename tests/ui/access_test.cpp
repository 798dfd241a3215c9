// Everyone can reach every control: long paths and names never push a control out of the
// window, Tab goes through each page in reading order and never stops where nothing is
// drawn, every focus ring stands out 3:1 from its control and its page, and the
// accessibility tree names every control with its right role and state.
#include "ui_fixture.h"

#include "app/launcher_app.h"
#include "library/game_folder.h"
#include "library/launcher_data.h"
#include "ui/main_window.h"
#include "ui/pages/about_page.h"
#include "ui/pages/save_states_page.h"
#include "ui/pages/setup_page.h"
#include "ui/theme/apply_theme.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/game_card.h"
#include "ui/widgets/progress_panel.h"
#include "ui/widgets/save_state_card.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/settings_row.h"
#include "ui/widgets/sheet_overlay.h"
#include "ui/widgets/sidebar.h"
#include "ui/widgets/switch_control.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHelpEvent>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace vrek::launcher;
using vrek::test::UiFixture;
using R = LauncherTheme::Role;

namespace {

// WCAG 2 relative luminance and contrast, written out here rather than taken from the theme.
double luminance(const QColor& c)
{
    // Undoes the screen encoding of one channel, from 0 to 1, before the channels are weighted.
    // The three weights add up to 1, so white gives 1 and black gives 0.
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// Gives the same ratio whichever colour comes first. It runs from 1 for equal colours to 21 for
// black and white: (1 + 0.05) / (0 + 0.05).
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The most frequent colour of the pixels `keep` accepts.
QColor commonest(const QImage& image, const QRect& area, const std::function<bool(int, int)>& keep)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (keep(x, y))
                ++counts[image.pixel(x, y)];
        }
    }
    QRgb best = 0;
    // Starting below zero lets the first colour counted become the best. When keep accepts no
    // pixel, best stays 0 and the result is opaque black, which is a valid colour, so a caller
    // must find out in another way that nothing matched.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    }
    // The alpha byte is dropped here, so the result is opaque and can go straight into contrast().
    return QColor::fromRgb(best);
}

// 46 characters, ending in a hyphen so that copies join into one name. Four copies make a disc
// file name of 196 characters and three a save state name of 152, both short enough for file
// systems that allow 255 bytes a name.
const QString kLongTail = QStringLiteral("a-folder-with-a-rather-long-name-that-goes-on-");

// A home-relative path of exactly `length` characters.
QString longPath(const QString& home, int length)
{
    QString path = home + QStringLiteral("/Games/");
    // Adds whole copies until the path is long enough, and the cut below then takes off what is
    // too much. The home path and "/Games/" must be shorter than length, or the cut would remove
    // part of them.
    while (path.size() < length)
        path += kLongTail;
    return path.left(length);
}

// A library with two discs (one with a long name) and a game folder of 200 characters, with
// two save states (one with a long name).
struct LongTextLibrary {
    UiFixture fx;
    QString folder;

    // Puts the folder, both discs and launcher.json on disk before load() makes the app. The save
    // states have to wait for load(), because the app is asked where they belong.
    LongTextLibrary()
    {
        folder = longPath(fx.root() + QStringLiteral("/home"), 200);
        QDir().mkpath(folder);
        const QString shortDisc = fx.makeFile(QStringLiteral("korvane.iso"));
        const QString longDisc =
            fx.makeFile(QStringLiteral("korvane-") + kLongTail.repeated(4) + QStringLiteral(".iso"));
        // The short disc is the current one, and the long name stands beside it as a second entry,
        // so the pages have to show both.
        fx.writeLauncherJson(
            {{QStringLiteral("game_folder"), folder},
             {QStringLiteral("current_disc"), shortDisc},
             {QStringLiteral("games"), QJsonArray{UiFixture::disc(shortDisc, "supported", UiFixture::boot()),
                                                  UiFixture::disc(longDisc, "supported", UiFixture::boot())}}});
    }

    LauncherApp& load()
    {
        LauncherApp& app = fx.load();
        // The states folder is taken from the app rather than spelled out here, so the files land
        // where the launcher itself looks.
        const QString states = app.gameFolder().saveStatesFolder();
        QDir().mkpath(states);
        for (const QString& name : {QStringLiteral("quick"), QStringLiteral("korvane-") + kLongTail.repeated(3)}) {
            QFile file(states + QLatin1Char('/') + name + QStringLiteral(".ps2st"));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(4000, 's'));
        }
        return app;
    }
};

// Lets queued shows, layouts and deferred deletions of rebuilt cards happen.
void settle() { QTest::qWait(20); }

// Keyboard focus goes to the active window, so tests that press keys or compare focus rings call
// this first. It waits until the window system has made the window active.
void activate(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// The widget's rectangle in the coordinates of its top-level window, so controls nested at
// different depths can be compared with the window's width.
QRect inWindow(const QWidget* widget) { return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()); }

// Strong focus includes the Tab bit, so the policy is tested as a mask and not for equality. A
// control scrolled out of view still counts as visible here and is expected to be reachable.
bool takesTab(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->isVisible() && widget->isEnabled();
}

// Reading order, decided where the two widgets' branches part: what a widget holds comes
// after it; of two branches side by side, left before right; otherwise top before bottom.
// (A control scrolled below the view still reads before the buttons under the scroll area.)
bool readsBefore(const QWidget* a, const QWidget* b)
{
    // A holder and what it holds have no branches to compare, so these two cases are settled
    // first. The climbs below rely on that, and on both widgets being in one window, since
    // otherwise they would run past the top parent.
    if (a->isAncestorOf(b))
        return true;
    if (b->isAncestorOf(a))
        return false;
    const QWidget* branchA = a;
    // Climbs from a until the parent also holds b. That parent is the nearest common one, and
    // branchA is its child on a's side.
    while (!branchA->parentWidget()->isAncestorOf(b))
        branchA = branchA->parentWidget();
    const QWidget* branchB = b;
    // Climbs from b to the child of the same parent, so the two geometries compared below are in
    // the same coordinates.
    while (branchB->parentWidget() != branchA->parentWidget())
        branchB = branchB->parentWidget();
    const QRect ra = branchA->geometry();
    const QRect rb = branchB->geometry();
    // Two branches count as side by side when they share about half the height of the lower one.
    // Rows 10 to 49 and 30 to 49 overlap by 19, at least 20 / 2, so left decides. Rows 0 to 39 and
    // 40 to 79 give -1, so top decides.
    const int overlap = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top());
    if (overlap >= std::min(ra.height(), rb.height()) / 2)
        return ra.left() < rb.left();
    // The comparison is strict, so a widget does not read before itself. Callers that compare a
    // stop with the whole list have to leave that stop out.
    return ra.top() < rb.top();
}

// Names a widget in a fault message by its class and accessible name, or by its object name when
// it has no accessible one.
QString describe(const QWidget* widget)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()),
             widget->accessibleName().isEmpty() ? widget->objectName() : widget->accessibleName());
}

// Presses Tab from the page's first control in the focus chain until the focus leaves the
// page or comes round again; every stop is returned in order. When Tab goes round within the
// page, the round starts at the control that reads first.
QList<QWidget*> tabThrough(QWidget* page)
{
    QList<QWidget*> stops;
    QWidget* first = nullptr;
    // The focus chain is a ring through the whole window, so the search starts after the page and
    // ends on coming back to it. It steps over widgets outside the page and those that cannot take
    // Tab.
    for (QWidget* w = page->nextInFocusChain(); w != page && first == nullptr; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && takesTab(w))
            first = w;
    }
    // A page without any control that takes Tab gives an empty list, which tabOrderFaults()
    // accepts.
    if (first == nullptr)
        return stops;
    first->setFocus(Qt::TabFocusReason);
    bool round = false;
    // The limit keeps the test from hanging. The usual ends are a widget met before, focus outside
    // the page, or no focus at all.
    for (int guard = 0; guard < 200; ++guard) {
        QWidget* now = QApplication::focusWidget();
        round = stops.contains(now);
        if (now == nullptr || !page->isAncestorOf(now) || round)
            break;
        stops.append(now);
        // A real key press is sent to the focused widget, so its own handling of Tab takes part
        // and not just the order of the chain.
        QTest::keyClick(now, Qt::Key_Tab);
    }
    // After a full round the start was merely the first in the chain, which need not be the first
    // on screen. The list is turned, not sorted, so a wrong order stays visible.
    if (round) {
        for (qsizetype i = 0; i < stops.size(); ++i) {
            const bool earliest = std::all_of(stops.cbegin(), stops.cend(), [&](const QWidget* other) {
                return other == stops.at(i) || readsBefore(stops.at(i), other);
            });
            if (earliest) {
                // With stops B, C, A, where A reads first, i is 2 and the list becomes A, B, C. If
                // no stop reads before all the others, the list stays as it was.
                std::rotate(stops.begin(), stops.begin() + i, stops.end());
                break;
            }
        }
    }
    return stops;
}

// What is wrong with the Tab stops of a page: a scroll area among them, a control never
// reached, or two stops out of reading order.
QStringList tabOrderFaults(QWidget* page)
{
    QStringList faults;
    const QList<QWidget*> stops = tabThrough(page);
    for (QWidget* stop : stops) {
        // A scroll area that takes Tab would be a stop where the user sees no control with a ring.
        if (qobject_cast<QScrollArea*>(stop))
            faults << QStringLiteral("a scroll area takes Tab");
    }
    // Looks the other way round: a visible, enabled control that should take Tab but is absent
    // from the stops was skipped. Scroll areas are left out because being skipped is right for
    // them.
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (takesTab(w) && !qobject_cast<QScrollArea*>(w) && !stops.contains(w))
            faults << QStringLiteral("never reached: ") + describe(w);
    }
    // Compares neighbours only, so one misplaced control gives one or two messages and not one for
    // every pair. Lists of no or one stop have nothing to compare.
    for (qsizetype i = 1; i < stops.size(); ++i) {
        if (!readsBefore(stops.at(i - 1), stops.at(i)))
            faults << QStringLiteral("%1 before %2").arg(describe(stops.at(i - 1)), describe(stops.at(i)));
    }
    return faults;
}

// --- Accessibility walk ------------------------------------------------------------------

struct Walk {
    // Faults are gathered and not raised at once, so one run of a test reports everything wrong in
    // a window.
    QStringList faults;
    QHash<QString, int> seen;  // roles of the custom controls met, by class

    void visit(QAccessibleInterface* iface, int depth = 0)
    {
        // The depth limit ends the walk if the tree should ever lead back into itself. A missing
        // interface is passed over without a fault.
        if (iface == nullptr || depth > 40)
            return;
        const QAccessible::State state = iface->state();
        // Leaves out the whole branch, so controls on hidden pages are neither checked nor counted
        // in seen.
        if (state.invisible)
            return;
        check(iface, state);
        for (int i = 0; i < iface->childCount(); ++i)
            visit(iface->child(i), depth + 1);
    }

    // Something counts as interactive if it can take focus or offers an action of its own. Painted
    // items are no widgets, so their actions may be the one sign that a user can press them.
    static bool interactive(QAccessibleInterface* iface, const QAccessible::State& state)
    {
        if (state.focusable)
            return true;
        QAccessibleActionInterface* actions = iface->actionInterface();
        if (actions == nullptr)
            return false;
        QStringList names = actions->actionNames();
        // Setting the focus does not make an object a control, so that action alone does not
        // count.
        names.removeAll(QAccessibleActionInterface::setFocusAction());
        return !names.isEmpty();
    }

    void fail(QAccessibleInterface* iface, const QString& what)
    {
        const QObject* object = iface->object();
        // A painted item has no object behind it, so it is reported under the class of the parent
        // that paints it.
        const QString who =
            object ? QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ') + object->objectName()
                   : QStringLiteral("item of ") +
                         QString::fromLatin1(iface->parent()->object()->metaObject()->className());
        faults << QStringLiteral("%1 \"%2\": %3").arg(who, iface->text(QAccessible::Name), what);
    }

    void expectRole(QAccessibleInterface* iface, std::initializer_list<QAccessible::Role> roles)
    {
        if (std::find(roles.begin(), roles.end(), iface->role()) == roles.end())
            fail(iface, QStringLiteral("role %1").arg(int(iface->role())));
    }

    // Applies the general rules to any object first, then the rules of the one custom class it
    // belongs to. The casts form one chain, so an object is counted under a single class.
    void check(QAccessibleInterface* iface, const QAccessible::State& state)
    {
        QObject* object = iface->object();
        if (interactive(iface, state)) {
            if (iface->text(QAccessible::Name).trimmed().isEmpty())
                fail(iface, QStringLiteral("no name"));
            // Client is the role Qt gives a plain widget, so finding it on something interactive
            // means nobody said what the control is.
            if (iface->role() == QAccessible::Client || iface->role() == QAccessible::NoRole)
                fail(iface, QStringLiteral("no role"));
        }
        // Disabled and enabled must be opposites. When the two are equal, both true or both false,
        // the tree and the widget disagree.
        if (auto* widget = qobject_cast<QWidget*>(object); widget && state.disabled == widget->isEnabled())
            fail(iface, QStringLiteral("disabled state is wrong"));
        if (iface->role() == QAccessible::Heading)
            ++seen[QStringLiteral("heading")];
        if (iface->role() == QAccessible::List)
            ++seen[QStringLiteral("list")];
        if (auto* button = qobject_cast<FlatButton*>(object)) {
            ++seen[QStringLiteral("button")];
            expectRole(iface, {button->opensMenu() ? QAccessible::ComboBox : QAccessible::Button});
            // What a player sees is what speech input and a screen reader's user say. A menu
            // chooser shows its value, and is named by its row's label.
            QString shown = button->text();
            if (shown.endsWith(QChar(0x2026)))  // "Change…" is said "Change"
                shown.chop(1);
            // The name may say more than the button shows but must contain it: "Change the game
            // folder" passes for a button that shows "Change…".
            if (!button->opensMenu() && !iface->text(QAccessible::Name).contains(shown))
                fail(iface, QStringLiteral("name does not contain the visible \"%1\"").arg(button->text()));
            // The choice has to be in the value and at the start of the description, because the
            // name of a menu chooser is its row's label.
            if (button->opensMenu() && (iface->text(QAccessible::Value) != button->text() ||
                                        !iface->text(QAccessible::Description).startsWith(button->text())))
                fail(iface, QStringLiteral("does not say its choice"));
            if (button->isCheckable() && state.checked != button->isChecked())
                fail(iface, QStringLiteral("checked state is wrong"));
        } else if (auto* control = qobject_cast<SwitchControl*>(object)) {
            ++seen[QStringLiteral("switch")];
            expectRole(iface, {QAccessible::CheckBox});
            if (!state.checkable || state.checked != control->isChecked())
                fail(iface, QStringLiteral("checked state is wrong"));
            if (!iface->text(QAccessible::Description).startsWith(QLatin1String("switch")) ||
                iface->text(QAccessible::Value) != (control->isChecked() ? QLatin1String("on") : QLatin1String("off")))
                fail(iface, QStringLiteral("does not say it is a switch, on or off"));
        } else if (auto* segments = qobject_cast<SegmentedControl*>(object)) {
            ++seen[QStringLiteral("segments")];
            expectRole(iface, {QAccessible::Grouping});
            // The last argument picks the state that marks the current item: segments are radio
            // buttons and use checked, pages are tabs and use selected.
            checkItems(iface, segments->count(), segments->currentIndex(), QAccessible::RadioButton, true);
        } else if (auto* sidebar = qobject_cast<Sidebar*>(object)) {
            ++seen[QStringLiteral("sidebar")];
            expectRole(iface, {QAccessible::PageTabList});
            checkItems(iface, int(sidebar->pageNames().size()), sidebar->currentIndex(), QAccessible::PageTab, false);
        } else if (auto* card = qobject_cast<GameCard*>(object)) {
            ++seen[QStringLiteral("card")];
            expectRole(iface, {QAccessible::ListItem});
            // A card outside a chooser must not claim to be selected, even if its own flag is set.
            if (state.selected != (card->isSelectable() && card->isSelected()))
                fail(iface, QStringLiteral("selected state is wrong"));
            if (iface->text(QAccessible::Description).isEmpty())
                fail(iface, QStringLiteral("says nothing of the disc"));
        } else if (qobject_cast<SaveStateCard*>(object)) {
            ++seen[QStringLiteral("state card")];
            expectRole(iface, {QAccessible::ListItem});
        } else if (qobject_cast<SheetOverlay*>(object)) {
            ++seen[QStringLiteral("sheet")];
            expectRole(iface, {QAccessible::Dialog});
            if (!state.modal || iface->text(QAccessible::Name).isEmpty())
                fail(iface, QStringLiteral("not a named modal dialog"));
        } else if (qobject_cast<QLineEdit*>(object)) {
            expectRole(iface, {QAccessible::EditableText});
        }
    }

    // Painted items: one child each, named, the current one checked (segments) or selected (pages).
    void checkItems(QAccessibleInterface* iface, int count, int current, QAccessible::Role role, bool checks)
    {
        int items = 0;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* item = iface->child(i);
            // Children with an object are real widgets, such as the sidebar's button for the game
            // folder. They are no options, so they are not counted here, and visit() reaches them
            // by itself.
            if (item == nullptr || item->object() != nullptr)
                continue;
            const QAccessible::State s = item->state();
            if (item->role() != role)
                fail(item, QStringLiteral("item role %1").arg(int(item->role())));
            if (item->text(QAccessible::Name).isEmpty())
                fail(item, QStringLiteral("item without a name"));
            // The count of painted items so far is the index of this one, as it is raised at the
            // end of the loop. A current index of -1 therefore expects no item to be marked.
            if ((checks ? bool(s.checked) : bool(s.selected)) != (items == current))
                fail(item, QStringLiteral("item %1 state is wrong").arg(items));
            const bool pressable = item->actionInterface() && !item->actionInterface()->actionNames().isEmpty();
            // An item must be either pressable or disabled. Equal values are a fault both ways:
            // true and true is a disabled item that still offers an action, false and false an
            // enabled one that offers none.
            if (pressable == bool(s.disabled))
                fail(item, s.disabled ? QStringLiteral("disabled item can be pressed")
                                      : QStringLiteral("item cannot be pressed"));
            ++items;
        }
        if (items != count)
            fail(iface, QStringLiteral("%1 items for %2 options").arg(items).arg(count));
    }
};

QStringList walk(QWidget& window, QHash<QString, int>* seen = nullptr)
{
    // Waits first, so that cards about to be deleted or laid out again are not walked in their old
    // state.
    settle();
    Walk w;
    w.visit(QAccessible::queryAccessibleInterface(&window));
    // Replaces the caller's counts and does not add to them, so a count after a call belongs to
    // that one walk. A caller that wants a total has to sum it up.
    if (seen)
        *seen = w.seen;
    return w.faults;
}

}  // namespace

class AccessTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests. The theme is shared by the whole program, so the tests that turn
    // it dark set it back to light when they are done with it.
    void initTestCase()
    {
        LauncherTheme::instance().setDark(false);
        applyTheme();
        installAccessibility();
    }

    void longTextStaysInside_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("minimum") << QSize(1024, 640);
        QTest::newRow("default") << QSize(1120, 720);
        QTest::newRow("large") << QSize(1560, 960);
    }

    // A 200-character game folder, a long disc name and a long save state name: every control
    // stays inside the window, and the shortened texts show themselves whole as tool tips.
    void longTextStaysInside()
    {
        QFETCH(QSize, size);
        LongTextLibrary library;
        LauncherApp& app = library.load();
        MainWindow window(app);
        window.resize(size);
        activate(window);
        for (int page = 0; page < MainWindow::PageCount; ++page) {
            window.showPage(page);
            // The page's cards and layouts are finished by queued events, and positions read
            // before then would be out of date.
            settle();
            QWidget* shown = window.currentPageWidget();
            for (QWidget* w : shown->findChildren<QWidget*>()) {
                if (!w->isVisible() || !(qobject_cast<FlatButton*>(w) || qobject_cast<SwitchControl*>(w) ||
                                         qobject_cast<SegmentedControl*>(w)))
                    continue;
                // right() is the last pixel inside a rectangle, so in a window 1024 wide a control
                // may end at 1023 at most.
                QVERIFY2(
                    inWindow(w).right() < window.width(),
                    qPrintable(
                        QStringLiteral("page %1: %2 ends at %3").arg(page).arg(describe(w)).arg(inWindow(w).right())));
            }
            // A short window scrolls; it never cuts the lines of a wrapped text.
            for (QLabel* label : shown->findChildren<QLabel*>()) {
                // Asks the label how tall its text is at the width it really got. A label lower
                // than that has lost lines, which its position alone would not show.
                if (label->isVisible() && label->wordWrap() && !label->text().isEmpty())
                    QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                             qPrintable(QStringLiteral("page %1: cut off: ").arg(page) + label->text().left(60)));
            }
            for (QScrollArea* area : shown->findChildren<QScrollArea*>())
                QVERIFY2(!area->horizontalScrollBar()->isVisible(),
                         qPrintable(QStringLiteral("page %1 scrolls sideways").arg(page)));
        }
        window.showPage(MainWindow::About);
        auto* path = qobject_cast<ElidedLabel*>(window.about()->gameFolderPath());
        QVERIFY(path != nullptr);
        // The 200-character path has to be shortened even in the largest window, while text()
        // still gives the whole path. The buttons checked below share the page with it and must
        // not be pushed out.
        QVERIFY(path->isElided());
        QCOMPARE(path->text(), app.data().displayPath(library.folder));
        QVERIFY(inWindow(window.about()->forget()).right() < window.width());
        QVERIFY(inWindow(window.about()->gameFolderOpen()).right() < window.width());
    }

    void tabFollowsReadingOrder()
    {
        LongTextLibrary library;
        LauncherApp& app = library.load();
        MainWindow window(app);
        window.resize(1120, 720);
        activate(window);
        for (int page = 0; page < MainWindow::PageCount; ++page) {
            window.showPage(page);
            settle();
            const QStringList faults = tabOrderFaults(window.currentPageWidget());
            QVERIFY2(faults.isEmpty(),
                     qPrintable(QStringLiteral("page %1: ").arg(page) + faults.join(QStringLiteral("; "))));
        }
        // The save states page: each Resume right after its card's text, before the page's buttons.
        window.showPage(MainWindow::SaveStates);
        settle();
        const QList<QWidget*> stops = tabThrough(window.currentPageWidget());
        // The library has two save states, so the first two stops are their Resume buttons, and at
        // least two more controls of the page must follow.
        QVERIFY(stops.size() >= 4);
        QVERIFY(qobject_cast<FlatButton*>(stops.at(0))->text() == QLatin1String("Resume"));
        QVERIFY(qobject_cast<FlatButton*>(stops.at(1))->text() == QLatin1String("Resume"));

        // The setup page is not among the pages counted by PageCount, so it gets its own pass.
        window.showSetup(app.currentDisc());
        settle();
        const QStringList faults = tabOrderFaults(window.setup());
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("setup: ") + faults.join(QStringLiteral("; "))));
    }

    void focusRingsStandOut_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Every kind of focusable control, drawn focused and not: the pixels that change are the
    // ring, and its colour stands out 3:1 from the control's own fill and from the page.
    void focusRingsStandOut()
    {
        QFETCH(bool, dark);
        LauncherTheme& theme = LauncherTheme::instance();
        // The scheme is set before any control is built, so all of them are made and drawn with
        // the same colours.
        theme.setDark(dark);
        applyTheme();
        UiFixture fx;
        const QString disc = fx.writeReadyDisc();
        LauncherApp& app = fx.load();

        QWidget host;
        host.setAutoFillBackground(true);
        host.resize(900, 700);
        // Gives a control its parent, position and natural size by hand, as the host has no
        // layout. It returns the widget so that it can be placed inside the list of cases.
        auto place = [&host](QWidget* w, int x, int y) {
            w->setParent(&host);
            w->move(x, y);
            w->resize(w->sizeHint().expandedTo(w->minimumSizeHint()));
            return w;
        };
        // Somewhere for the focus to rest while a control is pictured without it. It stands in the
        // far corner, so its own ring stays out of the other pictures.
        auto* other = place(new FlatButton(QStringLiteral("Elsewhere"), FlatButton::Quiet), 800, 650);
        auto* on = new SwitchControl;
        on->setChecked(true);
        auto* segments = new SegmentedControl;
        segments->setOptions({QStringLiteral("Vulkan"), QStringLiteral("OpenGL"), QStringLiteral("Software")},
                             {QStringLiteral("vulkan"), QStringLiteral("opengl"), QStringLiteral("software")});
        auto* edit = new QLineEdit(QStringLiteral("korvane.iso"));
        auto* card = new GameCard(app, disc);
        auto* log = new QPlainTextEdit(QStringLiteral("[    0.00] unpacked compiler"));
        log->setReadOnly(true);
        auto* sidebar = new Sidebar(QStringLiteral("Korvane"), QStringLiteral("Launcher"),
                                    {QStringLiteral("Games"), QStringLiteral("About")});
        struct Case {
            const char* name;
            QWidget* widget;
            QRect fillArea;  // where the control's own fill is, in its coordinates
        };
        // Each fill area is a patch meant to show the control's background and not its text or
        // knob. The switch that is off is sampled from x 24 on, because its knob is then on the
        // left.
        const QList<Case> cases = {
            {"primary button", place(new FlatButton(QStringLiteral("Play"), FlatButton::Primary), 10, 10),
             QRect(5, 5, 8, 8)},
            {"secondary button", place(new FlatButton(QStringLiteral("Change"), FlatButton::Secondary), 10, 60),
             QRect(5, 5, 8, 8)},
            {"quiet button", place(new FlatButton(QStringLiteral("Open"), FlatButton::Quiet), 10, 110),
             QRect(5, 5, 8, 8)},
            {"switch on", place(on, 10, 160), QRect(5, 5, 6, 6)},
            {"switch off", place(new SwitchControl, 10, 200), QRect(24, 5, 8, 6)},
            {"segments", place(segments, 10, 240), QRect(120, 5, 40, 6)},
            {"text field", place(edit, 10, 290), QRect(100, 3, 40, 4)},
            {"log view", place(log, 10, 340), QRect(150, 40, 40, 20)},
            {"card", place(card, 300, 10), QRect(200, 8, 40, 4)},
            {"page list", place(sidebar, 600, 10), QRect(20, 106, 60, 4)},
        };
        // These need more than their natural size. The text field, for one, is sampled from x 100
        // to 139, so it must be wider than that.
        edit->resize(240, edit->height());
        log->resize(260, 120);
        card->resize(560, 170);
        // At 560 wide the card would cover the sidebar, which starts at x 600. Below it the card
        // ends at x 859 and y 569, inside the host and clear of the button in the corner.
        card->move(300, 400);
        sidebar->resize(220, 300);
        activate(host);
        // Every case without and with the focus, side by side, kept for a person to look at.
        QImage sheet(QSize(host.width() * 2, host.height()), QImage::Format_RGB32);
        sheet.fill(theme.color(R::Window));
        QPainter painter(&sheet);
        for (const Case& c : cases) {
            // Takes the focus away first, so that the picture before is drawn without the
            // control's ring.
            other->setFocus();
            QTRY_VERIFY(other->hasFocus());
            // The margin of 3 pixels catches a ring drawn outside the control. It also puts the
            // page's colour at pixel (0, 0), and is the reason why the fill area is moved by (3,
            // 3) below.
            const QRect around = c.widget->geometry().adjusted(-3, -3, 3, 3);
            const QImage before = host.grab(around).toImage();
            c.widget->setFocus();
            QTRY_VERIFY(c.widget->hasFocus());
            const QImage after = host.grab(around).toImage();
            // The next steps compare the pictures pixel by pixel at the same coordinates, so the
            // sizes must agree.
            QCOMPARE(after.size(), before.size());
            painter.drawImage(around.topLeft(), before);
            painter.drawImage(around.topLeft() + QPoint(host.width(), 0), after);
            // The pixels that differ belong to the ring, along with a few blended ones at its
            // edges. Taking the commonest colour leaves those out.
            const QColor ring =
                commonest(after, after.rect(), [&](int x, int y) { return after.pixel(x, y) != before.pixel(x, y); });
            const QColor fill = commonest(before, c.fillArea.translated(3, 3), [](int, int) { return true; });
            const QColor page = QColor::fromRgb(before.pixel(0, 0));
            const QString what = QStringLiteral("%1: ring %2, fill %3, page %4")
                                     .arg(QLatin1String(c.name), ring.name(), fill.name(), page.name());
            // The comparison of the pictures is what proves there is a ring: with no changed
            // pixel, commonest() would still return a valid black.
            QVERIFY2(ring.isValid() && after != before, qPrintable(what + QStringLiteral(" (no ring)")));
            QVERIFY2(contrast(ring, fill) >= 3, qPrintable(what));
            QVERIFY2(contrast(ring, page) >= 3, qPrintable(what));
        }
        // Painting on the picture has to end before it is saved.
        painter.end();
        QDir().mkpath(QStringLiteral(VREK_BINARY_DIR "/tests/ui/focus-pictures"));
        sheet.save(QStringLiteral(VREK_BINARY_DIR "/tests/ui/focus-pictures/focus-%1.png")
                       .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        theme.setDark(false);
        applyTheme();
    }

    // The ring's colour, from the theme's own colours, against every fill a focusable control
    // has (resting, hovered or pressed) and against the page, in both schemes.
    void focusRingColoursStandOut()
    {
        for (bool dark : {false, true}) {
            // A theme of its own, so the shared one keeps its scheme and nothing has to be put
            // back afterwards.
            LauncherTheme theme;
            theme.setDark(dark);
            const QColor page = theme.color(R::Window);
            // lighter() with a factor below 100 darkens, so the second entry is a slightly darker
            // accent.
            const QList<QColor> fills = {theme.color(R::Accent),     theme.color(R::Accent).lighter(90),
                                         theme.color(R::Surface),    theme.color(R::SurfaceRaised),
                                         theme.color(R::AccentSoft), theme.color(R::Border),
                                         theme.color(R::TextFaint),  page,
                                         QColor(Qt::transparent)};
            for (const QColor& fill : fills) {
                const QColor ring = theme.focusRing(fill);
                // A control without a fill shows the page through it, so its ring is measured
                // against the page's colour.
                const QColor behind = fill.alpha() == 0 ? page : fill;
                const QString what =
                    QStringLiteral("%1: ring %2 on %3").arg(dark ? "dark" : "light", ring.name(), behind.name());
                QVERIFY2(contrast(ring, behind) >= 3, qPrintable(what));
                QVERIFY2(contrast(ring, page) >= 3, qPrintable(what));
            }
        }
    }

    // The tree of every page, the setup page and both kinds of sheet: no interactive object
    // without a name or with a wrong role or state.
    void accessibilityWalk()
    {
        LongTextLibrary library;
        LauncherApp& app = library.load();
        MainWindow window(app);
        window.resize(1120, 720);
        activate(window);
        QHash<QString, int> seen;
        QHash<QString, int> all;
        for (int page = 0; page < MainWindow::PageCount; ++page) {
            window.showPage(page);
            const QStringList faults = walk(window, &seen);
            QVERIFY2(faults.isEmpty(),
                     qPrintable(QStringLiteral("page %1: ").arg(page) + faults.join(QStringLiteral("; "))));
            // Sums the counts over the main pages. The check at the end uses this total, so the
            // walks of the sheets and of the setup page do not help a kind of control that no page
            // shows.
            for (auto it = seen.cbegin(); it != seen.cend(); ++it)
                all[it.key()] += it.value();
        }
        window.showPage(MainWindow::About);
        QTest::mouseClick(window.about()->forget(), Qt::LeftButton);
        QVERIFY(window.about()->forgetSheet() != nullptr);
        // The keyboard starts on the sheet's first button, which draws its ring, not on the backdrop.
        QTRY_COMPARE(qobject_cast<FlatButton*>(QApplication::focusWidget()) != nullptr, true);
        QCOMPARE(qobject_cast<FlatButton*>(QApplication::focusWidget())->text(), QStringLiteral("Cancel"));
        QStringList faults = walk(window, &seen);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        // The walk has just replaced the counts, so 1 means that exactly one dialog is in the tree
        // now.
        QCOMPARE(seen.value(QStringLiteral("sheet")), 1);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Dismisses the sheet before the next one opens, so the following count of 1 can only be
        // the details sheet.
        QApplication::sendEvent(window.about()->forgetSheet(), &escape);

        window.details()->showText(QStringLiteral("log"));
        faults = walk(window, &seen);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        QCOMPARE(seen.value(QStringLiteral("sheet")), 1);
        window.details()->sheet()->close();

        window.showSetup(app.currentDisc());
        faults = walk(window, &seen);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("setup: ") + faults.join(QStringLiteral("; "))));
        // The setup page's form of a card is selectable, and says whether it is the one chosen.
        GameCard card(app, app.currentDisc());
        card.setSelectable(true);
        card.setSelected(true);
        card.resize(600, 170);
        // The card has no parent and is shown as a window of its own, so walk() can start from it.
        card.show();
        faults = walk(card, &seen);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("selectable card: ") + faults.join(QStringLiteral("; "))));
        QCOMPARE(seen.value(QStringLiteral("card")), 1);
        // The walk met every kind of custom control.
        for (const char* kind : {"button", "switch", "segments", "sidebar", "card", "state card", "heading", "list"})
            QVERIFY2(all.value(QLatin1String(kind)) > 0, kind);
    }

    // "Vertical sync, switch, on": the switch's name, what it is, and its state, and the
    // actions a screen reader offers change it.
    void switchReadsAsASwitch()
    {
        SettingRowSpec spec;
        spec.key = QStringLiteral("vsync");
        spec.label = QStringLiteral("Vertical sync");
        spec.kind = QStringLiteral("switch");
        // Starting at "on" means the toggle below has to turn the switch off, which the row's
        // value, the spoken value and the checked state must all report.
        spec.default_ = QStringLiteral("on");
        SettingsRow row(spec);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(row.switchButton());
        QVERIFY(iface != nullptr);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Vertical sync"));
        QCOMPARE(iface->role(), QAccessible::CheckBox);
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("switch"));
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("on"));
        QVERIFY(iface->state().checked);
        // Goes through the interface as a screen reader would, without a click, and the row's own
        // value must follow.
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(row.value(), QStringLiteral("off"));
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("off"));
        QVERIFY(!iface->state().checked);
        row.setLocked(true);
        QVERIFY(iface->state().disabled);
        // A locked row must not only say that it is disabled but also offer no action, the same
        // rule checkItems() applies to painted items.
        QVERIFY(iface->actionInterface()->actionNames().isEmpty());
    }

    // A segment and a page of the page list are pressed through the tree as by a click.
    void paintedItemsCanBePressed()
    {
        SegmentedControl segments;
        segments.setOptions({QStringLiteral("4:3"), QStringLiteral("16:9")},
                            {QStringLiteral("4_3"), QStringLiteral("16_9")});
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&segments);
        QCOMPARE(iface->childCount(), 2);
        QCOMPARE(iface->child(1)->text(QAccessible::Name), QStringLiteral("16:9"));
        // Child and index must lead back to each other, since a screen reader uses both directions
        // to find its place.
        QCOMPARE(iface->indexOfChild(iface->child(1)), 1);
        iface->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The value is the stored key of the option, 16_9, and not the shown label 16:9.
        QCOMPARE(segments.value(), QStringLiteral("16_9"));
        QVERIFY(iface->child(1)->state().checked);
        QVERIFY(!iface->child(0)->state().checked);

        Sidebar sidebar(QStringLiteral("Korvane"), QStringLiteral("Launcher"),
                        {QStringLiteral("Games"), QStringLiteral("About")});
        sidebar.resize(220, 640);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&sidebar);
        QCOMPARE(list->childCount(), 3);  // two pages and "Open"
        QCOMPARE(list->child(2)->text(QAccessible::Name), QStringLiteral("Open the game folder"));
        QCOMPARE(list->indexOfChild(list->child(2)), 2);
        int picked = -1;
        // Records what the sidebar announces, so the test sees that pressing through the tree
        // sends the same signal as choosing a page.
        connect(&sidebar, &Sidebar::selected, this, [&picked](int index) { picked = index; });
        list->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(picked, 1);
        QVERIFY(list->child(1)->state().selected);
        const QRect item = list->child(1)->rect();
        // An accessible rectangle is in screen coordinates and itemRect() is not, so only the
        // sizes are compared. childAt() below takes screen coordinates too, so the rectangle's
        // centre can be passed as it is.
        QCOMPARE(item.size(), sidebar.itemRect(1).size());
        QCOMPARE(list->childAt(item.center().x(), item.center().y()), list->child(1));
    }

    // The version line with the engine is shown whole (on two lines when one is too short),
    // and a game name too long for the sidebar is shortened in the middle.
    void sidebarShowsTheEngineWhole()
    {
        const QString line = QStringLiteral("Launcher win-test-7 \u00b7 engine 0123abc");
        Sidebar sidebar(QStringLiteral("Korvane"), line, {QStringLiteral("Games")});
        sidebar.resize(220, 640);
        const QFontMetrics metrics(LauncherTheme::instance().font(LauncherTheme::Caption));
        const QStringList lines = sidebar.versionLines();
        // Putting the lines together with the separator must give the original text, whether it
        // was split or not. That shows that nothing was shortened or lost.
        QCOMPARE(lines.join(QStringLiteral(" \u00b7 ")), line);
        for (const QString& part : lines)
            QVERIFY2(metrics.horizontalAdvance(part) <= 220 - 32, qPrintable(part));
        const QImage picture = sidebar.grab().toImage();
        // Something is painted on the second line exactly when there is one.
        const QColor fill = LauncherTheme::instance().color(R::SidebarFill);
        bool painted = false;
        // Looks for any pixel that is not the sidebar's fill in the band of the second line, y 72
        // to 83. The columns 16 to 203 are the same 188 pixels, 220 - 32, that each line may fill.
        for (int x = 16; x < 204 && !painted; ++x) {
            for (int y = 72; y < 84 && !painted; ++y)
                painted = QColor(picture.pixel(x, y)) != fill;
        }
        QCOMPARE(painted, lines.size() == 2);

        // The folder line is shortened in the middle and shows itself whole as a tool tip.
        const QString folder = QStringLiteral("/srv/games/") + kLongTail.repeated(3) + QStringLiteral("korvane");
        sidebar.setFolder(folder);
        sidebar.show();
        // A point on the folder line, worked out upwards from the bottom edge: the height of the
        // Open button and 26 pixels more.
        const QPoint onFolder(40, sidebar.height() - sidebar.open()->height() - 26);
        // The tool tip event is made by hand, so the test needs neither a moving pointer nor the
        // usual delay.
        QHelpEvent help(QEvent::ToolTip, onFolder, sidebar.mapToGlobal(onFolder));
        QApplication::sendEvent(&sidebar, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(folder), qPrintable(QToolTip::text()));
        // A tool tip is shared by the whole program, so it is closed before another test can meet
        // it.
        QToolTip::hideText();
    }

    void disabledTextFieldIsDimmed()
    {
        QWidget host;
        host.setAutoFillBackground(true);
        auto* edit = new QLineEdit(QStringLiteral("/home/player/Discs/korvane.iso"), &host);
        edit->resize(300, 32);
        host.resize(320, 40);
        activate(host);
        // Returns the highest contrast between any pixel of the field and its background, which is
        // that of the darkest or lightest part of the text. The background is read near the right
        // end, and 4 pixels are left out on each side so that the frame does not count.
        auto strongest = [edit] {
            const QImage image = edit->grab().toImage();
            const QColor background = QColor::fromRgb(image.pixel(image.width() - 6, image.height() / 2));
            double most = 1;
            for (int y = 4; y < image.height() - 4; ++y) {
                for (int x = 4; x < image.width() - 4; ++x)
                    most = std::max(most, contrast(QColor::fromRgb(image.pixel(x, y)), background));
            }
            return most;
        };
        // Measured before the field is disabled, from the same widget with the same text, so the
        // state is the only difference between the two numbers.
        const double enabled = strongest();
        edit->setEnabled(false);
        const double disabled = strongest();
        QVERIFY2(enabled > 10, qPrintable(QString::number(enabled)));
        // The faint text colour, well below the enabled text.
        QVERIFY2(disabled < 4, qPrintable(QString::number(disabled)));
    }

    // A menu button draws an arrow, and its menu marks the current choice.
    void menuButtonMarksTheChoice()
    {
        SettingRowSpec spec;
        spec.key = QStringLiteral("resolution");
        spec.label = QStringLiteral("Internal resolution");
        spec.kind = QStringLiteral("choice");
        for (int i = 1; i <= 7; ++i)
            spec.choices.append({QStringLiteral("%1x").arg(i), QStringLiteral("%1x (%2p)").arg(i).arg(i * 360), {}});
        spec.default_ = QStringLiteral("3x");
        QWidget host;
        auto* row = new SettingsRow(spec, &host);
        host.resize(700, 80);
        activate(host);
        FlatButton* button = row->menu();
        QVERIFY(button->opensMenu());
        const int text = button->fontMetrics().horizontalAdvance(button->text());
        // Requires 48 pixels beyond the text, so that the arrow has room and does not run into the
        // label.
        QVERIFY(button->sizeHint().width() >= text + 36 + 12);
        // The arrow: text-coloured pixels right of the text.
        const QImage picture = button->grab().toImage();
        const QColor ink = LauncherTheme::instance().color(R::Text);
        int arrow = 0;
        // Scans 14 columns near the right edge and leaves out 10 rows at the top and bottom, away
        // from the border. A contrast below 2 counts a pixel as text-coloured, which lets slightly
        // blended ones in.
        for (int x = button->width() - 24; x < button->width() - 10; ++x) {
            for (int y = 10; y < button->height() - 10; ++y)
                arrow += contrast(QColor::fromRgb(picture.pixel(x, y)), ink) < 2;
        }
        QVERIFY2(arrow >= 4, qPrintable(QString::number(arrow)));

        QList<QPair<QString, bool>> marks;
        // Must be queued before the click. The menu is open while the click is still being
        // handled, so the timer is what reads the entries and closes it.
        QTimer::singleShot(0, this, [&marks] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Without an open menu the list stays empty, and the size check after the click
            // reports it.
            if (menu == nullptr)
                return;
            for (QAction* action : menu->actions())
                marks.append({action->data().toString(), action->isChecked()});
            QDir().mkpath(QStringLiteral(VREK_BINARY_DIR "/tests/ui/focus-pictures"));
            menu->grab().save(QStringLiteral(VREK_BINARY_DIR "/tests/ui/focus-pictures/menu.png"));
            // Closing the menu lets the click below return.
            menu->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(marks.size(), 7);
        for (const auto& [value, checked] : marks)
            QCOMPARE(checked, value == QLatin1String("3x"));
    }

    // The off switch stands out from its page, and its knob from its track, in both schemes.
    void offSwitchIsVisible_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void offSwitchIsVisible()
    {
        QFETCH(bool, dark);
        LauncherTheme& theme = LauncherTheme::instance();
        theme.setDark(dark);
        applyTheme();
        QWidget host;
        host.setAutoFillBackground(true);
        auto* control = new SwitchControl(&host);
        control->resize(control->sizeHint());
        control->move(10, 10);
        host.resize(80, 50);
        activate(host);
        const QImage picture = host.grab().toImage();
        // The control stands at (10, 10), so these are its points (36, 13) and (13, 13): the bare
        // track on the right and the knob, which rests on the left when the switch is off.
        const QColor track = QColor::fromRgb(picture.pixel(10 + 36, 10 + 13));
        const QColor knob = QColor::fromRgb(picture.pixel(10 + 13, 10 + 13));
        const QColor page = QColor::fromRgb(picture.pixel(2, 2));
        // Put back before the checks, because a failed check leaves the test at once and would
        // otherwise hand a dark theme to the next one.
        theme.setDark(false);
        applyTheme();
        QVERIFY2(contrast(track, page) >= 3, qPrintable(track.name() + QLatin1Char(' ') + page.name()));
        QVERIFY2(contrast(knob, track) >= 3, qPrintable(knob.name() + QLatin1Char(' ') + track.name()));
    }

    // Build leaves the keyboard on Stop, straight from the button that went away, and the
    // end of the build on Play, with a progress bar whose value a screen reader can read.
    // (The events a screen reader hears need a live bridge: the AT-SPI walk listens to them.)
    void buildMovesTheKeyboardToTheNextAction()
    {
        UiFixture fx;
        const QString disc = fx.writeReadyDisc();
        // Set before load(), so the app is made with a fake preparation and the test needs no real
        // build.
        fx.options.prepare.fakePrepare = QStringLiteral("ok:0.5");
        MainWindow window(fx.load());
        window.resize(1120, 720);
        activate(window);
        window.showSetup(disc);
        auto* build = window.setup()->findChild<FlatButton*>(QStringLiteral("setup_build"));
        auto* stop = window.setup()->findChild<FlatButton*>(QStringLiteral("setup_stop"));
        auto* play = window.setup()->findChild<FlatButton*>(QStringLiteral("setup_play"));
        QVERIFY(build && stop && play && build->isEnabled());
        build->setFocus();
        QTRY_VERIFY(build->hasFocus());
        // Collects every widget that gets the focus from here on, nulls included, so a short
        // detour on the way to Stop would show up as an extra entry.
        QList<QWidget*> focused;
        QMetaObject::Connection track = connect(qApp, &QApplication::focusChanged, this,
                                                [&focused](QWidget*, QWidget* now) { focused.append(now); });
        QTest::keyClick(build, Qt::Key_Return);
        // Checked without waiting: the focus has to move while the key press is being handled, or
        // the keyboard would for a moment rest on a button that has gone.
        QCOMPARE(QApplication::focusWidget(), stop);
        // The sidebar appears beside the flow as the build starts; the focus goes nowhere else.
        QCOMPARE(focused, QList<QWidget*>{stop});
        auto* bar = window.setup()->findChild<ProgressPanel*>(QStringLiteral("setup_progress"))->bar();
        QAccessibleInterface* barFace = QAccessible::queryAccessibleInterface(bar);
        QCOMPARE(barFace->role(), QAccessible::ProgressBar);
        QVERIFY(barFace->valueInterface() != nullptr);
        // The build runs on after the key press, so this waits until Play appears. The focus and
        // the bar's value must be right as soon as it does.
        QTRY_VERIFY(play->isVisible());
        QCOMPARE(QApplication::focusWidget(), play);
        QCOMPARE(barFace->valueInterface()->currentValue().toInt(), 100);
        QCOMPARE(barFace->text(QAccessible::Name), QStringLiteral("Your game is ready"));
        // The recorder writes to a local list that is destroyed before the window, whose closing
        // may move the focus once more. Cutting the connection keeps it from writing to a list
        // that is gone.
        disconnect(track);
    }
};

QTEST_MAIN(AccessTest)
#include "access_test.moc"
