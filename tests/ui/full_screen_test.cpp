// Full screen on a screen the size of a handheld's (1280 by 800, offscreen); the walk over
// every page also runs on a television's (1920 by 1080).
#include "ui_fixture.h"

#include "app/launcher_app.h"
#include "ui/main_window.h"
#include "ui/pages/about_page.h"
#include "ui/pages/games_page.h"
#include "ui/pages/setup_page.h"
#include "ui/theme/apply_theme.h"
#include "ui/theme/launcher_theme.h"
#include "ui/theme/text_floor.h"
#include "ui/widgets/confirm_sheet.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/game_card.h"
#include "ui/widgets/settings_row.h"
#include "ui/widgets/sheet_overlay.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace vrek::launcher;
using vrek::test::storedWindow;
using vrek::test::UiFixture;

namespace {

// Names a widget in a problem line by class, object name and text, the text cut to 60 characters
// so that a long paragraph stays readable. A widget that is neither label nor button gets empty
// quotes.
QString describe(const QWidget* w)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    // One arg() call with three values replaces the markers in a single pass, so a "%1" inside a
    // widget's own text stays as it is.
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QLatin1String(w->metaObject()->className()), w->objectName(), text.left(60));
}

// The scroll area whose viewport shows `w`, if any: what lies beyond it is reached by scrolling.
const QAbstractScrollArea* scrolledBy(const QWidget* w)
{
    // Climbs until the parent is a scroll area with the climbed widget as its viewport; with
    // nested areas the innermost wins. A widget that is not a window has a parent, so
    // parentWidget() is not null in here. An area's own scroll bars are not under its viewport, so
    // they are measured against an outer area or the window.
    for (const QWidget* p = w; !p->isWindow(); p = p->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
            area && area->viewport() == p)
            return area;
    }
    return nullptr;
}

QString clipped(const QSize& need, const QWidget* w)
{
    // describe() goes in last: chained arg() calls fill the lowest marker left, so a marker inside
    // the widget's text could otherwise take one of the numbers.
    return QStringLiteral("clipped (needs %1x%2, has %3x%4): %5")
        .arg(need.width())
        .arg(need.height())
        .arg(w->width())
        .arg(w->height())
        .arg(describe(w));
}

// Where a label or button cannot show its text at its size (and neither wraps nor shortens
// it with a tool tip), where text is smaller than the body font, and where a control lies
// outside its window or a window outside the screen.
QStringList problemsIn(QWidget* top)
{
    QStringList problems;
    // QFontInfo tells the pixel size of the font in use, so fonts set in points and fonts set in
    // pixels can be compared.
    const int body = QFontInfo(LauncherTheme::instance().font(LauncherTheme::Body)).pixelSize();
    const QRect screen = top->screen()->geometry();
    if (!screen.contains(top->frameGeometry()))
        problems << QStringLiteral("off the screen: %1 at %2,%3 %4x%5")
                        .arg(describe(top))
                        .arg(top->x())
                        .arg(top->y())
                        .arg(top->width())
                        .arg(top->height());
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* w : std::as_const(widgets)) {
        // findChildren() also returns children that are windows of their own, such as a dialog
        // parented to the main window. They are left out here and looked at by a call with that
        // window as `top`.
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0 || w->window() != top)
            continue;
        const auto* label = qobject_cast<QLabel*>(w);
        const auto* button = qobject_cast<QAbstractButton*>(w);
        // A menu counts as text although it is neither label nor button. Its entries are actions,
        // not widgets, so the checks of width further down do not see them.
        const bool text = (label && !label->text().isEmpty()) || (button && !button->text().isEmpty()) ||
                          qobject_cast<QMenu*>(w) != nullptr;
        if (text && QFontInfo(w->font()).pixelSize() < body)
            problems << QStringLiteral("small text (%1 px): %2").arg(QFontInfo(w->font()).pixelSize()).arg(describe(w));
        const QRect inTop(w->mapTo(top, QPoint(0, 0)), w->size());
        const QAbstractScrollArea* area = scrolledBy(w);
        // Outside a scroll area a widget must lie wholly within the window. Inside one, lying
        // above or below the viewport is accepted, and so is lying beside it while a horizontal
        // scroll bar is visible, since scrolling reaches it.
        if (area == nullptr) {
            if (!top->rect().contains(inTop))
                problems << QStringLiteral("outside its window: %1").arg(describe(w));
        } else if (!area->horizontalScrollBar()->isVisible()) {
            const QRect port(area->viewport()->mapTo(top, QPoint(0, 0)), area->viewport()->size());
            if (inTop.left() < port.left() || inTop.right() > port.right())
                problems << QStringLiteral("cut off at the side of its scroll area: %1").arg(describe(w));
        }
        if (label && !label->text().isEmpty() && label->pixmap().isNull()) {
            if (qobject_cast<const ElidedLabel*>(label) != nullptr)
                continue;  // shortens its text and shows the whole as its tool tip
            // A wrapping label needs its minimum width and, at the width it has, the height its
            // lines then take. A label on one line needs its whole size hint.
            const QSize need = label->wordWrap()
                                   ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
                                   : label->sizeHint();
            if (need.width() > label->width() || need.height() > label->height())
                problems << clipped(need, w);
        } else if (button && !button->text().isEmpty()) {
            // A button narrower than its hint has lost padding, not yet text, so both widths must
            // be too large. With a hint of 120 and a width of 100, text 90 wide passes and text
            // 110 wide is reported.
            const QSize need = button->sizeHint();
            const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
            if ((need.width() > button->width() && textWidth > button->width()) ||
                button->fontMetrics().height() > button->height())
                problems << clipped(need, w);
        }
    }
    return problems;
}

// A page may finish building right after its first paint (the setup page's settings rows):
// painted once and settled, it is looked at as the player sees it.
void settle(QWidget* top)
{
    // grab() paints the widget at once, which sets off the work a page puts off until its first
    // paint. The pass before it delivers waiting show and layout events; the two after it run what
    // the paint queued and what that queued in turn.
    QCoreApplication::processEvents();
    top->grab();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

}  // namespace

// Each test builds its own UiFixture and MainWindow. What outlives them is the process-wide
// LauncherTheme, which the walk over the pages sets and from which the expected font sizes are
// read.
class TestFullScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // When initTestCase() fails, Qt Test runs none of the tests.
        // f11TogglesFullScreenAndIsKept() compares with 1280 by 800 outright, so it belongs to the
        // smaller of the two screens.
        const QSize screen = QApplication::primaryScreen()->size();
        QVERIFY2(screen == QSize(1280, 800) || screen == QSize(1920, 1080),
                 "run on deck-screen.json or tv-screen.json");
    }

    // Every page, sheet, menu and message box in full screen, in both schemes: no text is cut
    // off or smaller than the body text, nothing lies outside the window or the screen.
    void everythingFitsInFullScreen_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void everythingFitsInFullScreen()
    {
        QFETCH(QString, scheme);
        // The scheme is set and applied before the window exists, so every widget is built under
        // it.
        LauncherTheme::instance().setDark(scheme == QLatin1String("dark"));
        applyTheme();
        UiFixture fx;
        const QString ready = fx.writeReadyDisc();
        // 11 + 12 * 15 + 8 = 199 characters: long enough to strain each place that shows a file
        // name, and still under the 255 bytes common file systems allow for one.
        const QString longName =
            fx.makeFile(QStringLiteral("moved-away-") + QStringLiteral("korvane-sample-").repeated(12) +
                        QStringLiteral("copy.iso"));
        const QString modified = fx.makeFile(QStringLiteral("korvane-modified.iso"));
        // A disc in ~/Games that is not in the library gives the setup page something to find and
        // list.
        QDir().mkpath(fx.home() + QStringLiteral("/Games"));
        QFile::copy(modified, fx.home() + QStringLiteral("/Games/found-on-the-handheld.iso"));
        // One ready disc, one with the very long name and one marked as modified with a note, so
        // the tiles show different texts. The ready disc comes first, and the steps below reach it
        // as card_0.
        QJsonArray games{UiFixture::disc(ready, QStringLiteral("supported"), UiFixture::boot()),
                         UiFixture::disc(longName, QStringLiteral("supported"), UiFixture::boot()),
                         UiFixture::disc(modified, QStringLiteral("modified"), QString(),
                                         QStringLiteral("This disc image was changed after it was made."))};
        fx.writeLauncherJson({{QStringLiteral("game_folder"), fx.gameFolder()},
                              {QStringLiteral("current_disc"), ready},
                              {QStringLiteral("games"), games},
                              {QStringLiteral("window"), QJsonObject{{"fullscreen", true}}}});
        MainWindow main(fx.load());
        main.show();
        // The stored choice alone brings full screen here; no call asks for it. State and size
        // arrive through the event loop, so both are waited for before anything is measured.
        QTRY_VERIFY(main.isFullScreen());
        QTRY_COMPARE(main.size(), QApplication::primaryScreen()->size());
        QApplication::setActiveWindow(&main);

        QStringList problems;
        // Gathers problems instead of stopping at the first, so one run lists them for all scenes,
        // each with the scene's name in front.
        const auto look = [&](const QString& scene, QWidget* top) {
            settle(top);
            for (const QString& problem : problemsIn(top))
                problems << scene + QStringLiteral(": ") + problem;
        };
        // Names for the problem lines, indexed by page number: they must stand in the order of
        // MainWindow's pages, and a new page needs an entry here, as the loop runs to PageCount.
        const char* pages[] = {"games", "save states", "settings", "about"};
        for (int page = 0; page < MainWindow::PageCount; ++page) {
            main.showPage(page);
            look(QLatin1String(pages[page]), &main);
        }
        main.showPage(MainWindow::Games);
        main.details()->showText(QStringLiteral("[    0.00] $ curl --fail --location release-index.json\n"));
        look(QStringLiteral("details sheet"), &main);
        // Each scene closes what it opened, or the next one would be measured with a sheet still
        // over it.
        main.details()->sheet()->close();

        // The sheet that asks before a disc leaves the list.
        auto* remove = main.games()
                           ->findChild<GameCard*>(QStringLiteral("card_0"))
                           ->findChild<QAbstractButton*>(QStringLiteral("card_remove"));
        QVERIFY(remove != nullptr);
        remove->click();
        SheetOverlay* sheet = nullptr;
        // The search stands inside the condition, so each try looks again and an early null does
        // not stick.
        QTRY_VERIFY((sheet = main.findChild<SheetOverlay*>()) != nullptr && sheet->isVisible());
        look(QStringLiteral("remove sheet"), &main);
        sheet->close();
        settle(&main);

        main.showPage(MainWindow::About);
        auto* forget = main.about()->findChild<QAbstractButton*>(QStringLiteral("about_forget"));
        QVERIFY(forget != nullptr);
        forget->click();
        look(QStringLiteral("forget sheet"), &main);
        // Closes whatever overlays are left, so the setup scenes start uncovered.
        for (SheetOverlay* open : main.findChildren<SheetOverlay*>())
            open->close();

        main.showSetup(QString());
        // Its settings rows come right after its first paint.
        QTRY_VERIFY(!main.setup()->findChildren<SettingsRow*>().isEmpty());
        look(QStringLiteral("setup"), &main);
        main.showSetup(ready);
        look(QStringLiteral("setup with a disc"), &main);
        main.showPage(MainWindow::Games);

        // Menus and message boxes are windows of their own: looked at while open, then closed.
        const auto lookAtPopup = [&](const QString& scene, const std::function<void()>& open) {
            // The timer is set before open(), because a menu that runs its own event loop keeps
            // open() from returning until it closes. If open() returns at once, waiting for `seen`
            // runs the loop until the timer fires, and keeps the locals it refers to alive
            // meanwhile.
            bool seen = false;
            QTimer::singleShot(50, &main, [&] {
                QWidget* popup = QApplication::activePopupWidget();
                QVERIFY(popup != nullptr);
                for (const QString& problem : problemsIn(popup))
                    problems << scene + QStringLiteral(": ") + problem;
                seen = true;
                QApplication::activePopupWidget()->close();
            });
            open();
            QTRY_VERIFY(seen);
        };
        GameCard* card = main.games()->findChild<GameCard*>(QStringLiteral("card_0"));
        lookAtPopup(QStringLiteral("card menu"), [card] {
            // A context menu asked for by keyboard carries no mouse position, so the card's centre
            // serves for both points. sendEvent() delivers at once, which lets the event live on
            // the stack.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, card->rect().center(),
                                    card->mapToGlobal(card->rect().center()));
            QCoreApplication::sendEvent(card, &event);
        });

        // Unlike exec(), open() returns straight away, so the box can be looked at without a
        // timer. Closing it deletes it; the pointer must not be used after that.
        auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Update"),
                                    QStringLiteral("The launcher is up to date."), QMessageBox::Ok, &main);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        QTRY_VERIFY(box->isVisible());
        look(QStringLiteral("message box"), box);
        box->close();

        // Text the widgets paint themselves takes its font from shownFont.
        const int body = QFontInfo(LauncherTheme::instance().font(LauncherTheme::Body)).pixelSize();
        // problemsIn() reads the fonts of labels, buttons and menus, not what a widget draws for
        // itself, so each font role is checked here. The window must still be in full screen for
        // shownFont() to give the raised sizes.
        for (int role = 0; role < LauncherTheme::FontRoleCount; ++role) {
            const int size = QFontInfo(shownFont(static_cast<LauncherTheme::FontRole>(role))).pixelSize();
            if (size < body)
                problems << QStringLiteral("theme font %1 is %2 px").arg(role).arg(size);
        }
        for (const QString& problem : std::as_const(problems))
            qWarning().noquote() << problem;
        QVERIFY2(problems.isEmpty(), "text cut off, too small or out of sight in full screen (listed above)");
    }

    // Full screen raises text a widget set below the body size and gives the widget its own
    // size back on leaving, also to one built while full screen was on.
    void smallTextGrowsInFullScreenOnly()
    {
        UiFixture fx;
        MainWindow main(fx.load());
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const LauncherTheme& theme = LauncherTheme::instance();
        const int body = QFontInfo(theme.font(LauncherTheme::Body)).pixelSize();
        const int caption = QFontInfo(theme.font(LauncherTheme::Caption)).pixelSize();
        // If both sizes were equal, the comparisons below would hold even with nothing raised.
        QVERIFY(caption < body);
        // The label belongs to the window and asks for the caption font outright, so a larger size
        // read back from it was put there by the launcher.
        const auto captionLabel = [&](const QString& text) {
            auto* label = new QLabel(text, &main);
            label->setFont(theme.font(LauncherTheme::Caption));
            label->show();
            return label;
        };
        QLabel* before = captionLabel(QStringLiteral("Shown before"));
        main.setFullScreen(true);
        QTRY_VERIFY(main.isFullScreen());
        QCOMPARE(QFontInfo(before->font()).pixelSize(), body);
        QLabel* during = captionLabel(QStringLiteral("Built in full screen"));
        QCOMPARE(QFontInfo(during->font()).pixelSize(), body);
        QCOMPARE(QFontInfo(shownFont(LauncherTheme::Caption)).pixelSize(), body);
        main.setFullScreen(false);
        QTRY_VERIFY(!main.isFullScreen());
        // Both labels must return to the caption size they asked for. The second never had it on
        // show, so its own size has to be remembered from when it was built.
        QCOMPARE(QFontInfo(before->font()).pixelSize(), caption);
        QCOMPARE(QFontInfo(during->font()).pixelSize(), caption);
        QCOMPARE(QFontInfo(shownFont(LauncherTheme::Caption)).pixelSize(), caption);
    }

    // F11 switches to full screen and back, on the shell and on the setup flow alike; each
    // choice is kept at once, with the size the window returns to, and the next window
    // opens as it was left.
    void f11TogglesFullScreenAndIsKept()
    {
        UiFixture fx;
        // Neither side matches the 1280 by 800 screen, so a stored size shows whether it came from
        // the window or from full screen.
        fx.writeLauncherJson({{QStringLiteral("window"), QJsonObject{{"width", 1200}, {"height", 700}}}});
        {
            MainWindow main(fx.load());
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main));
            QApplication::setActiveWindow(&main);
            QVERIFY(QTest::qWaitForWindowActive(&main));
            QVERIFY(!main.isFullScreen());
            QTest::keyClick(&main, Qt::Key_F11);
            QTRY_VERIFY(main.isFullScreen());
            QTRY_COMPARE(main.size(), QSize(1280, 800));
            QCOMPARE(storedWindow(fx).value(QStringLiteral("fullscreen")).toBool(), true);
            // Still 1200 while the window is 1280 wide: the size to return to is kept, not the
            // present one.
            QCOMPARE(storedWindow(fx).value(QStringLiteral("width")).toInt(), 1200);
            // With the setup flow in front, the same key must still reach the window.
            main.showSetup(QString());
            QTest::keyClick(&main, Qt::Key_F11);
            QTRY_VERIFY(!main.isFullScreen());
            QTRY_COMPARE(main.size(), QSize(1200, 700));
            QCOMPARE(storedWindow(fx).value(QStringLiteral("fullscreen")).toBool(), false);
            QTest::keyClick(&main, Qt::Key_F11);
            QTRY_COMPARE(main.size(), QSize(1280, 800));
            // Closed in full screen, so the values read next are those that closing left behind.
            QVERIFY(main.close());
        }
        const QJsonObject window = storedWindow(fx);
        QCOMPARE(window.value(QStringLiteral("fullscreen")).toBool(), true);
        QCOMPARE(window.value(QStringLiteral("width")).toInt(), 1200);
        QCOMPARE(window.value(QStringLiteral("height")).toInt(), 700);
        // A second load from the same fixture, after the first window has gone out of scope.
        MainWindow again(fx.load());
        again.show();
        QTRY_VERIFY(again.isFullScreen());
        QTRY_COMPARE(again.size(), QSize(1280, 800));
        // Opened in full screen, it still returns to its own size.
        QVERIFY(again.close());
        // This window was never shown at 1200 by 700, so the numbers can only have been carried
        // over from what was stored.
        QCOMPARE(storedWindow(fx).value(QStringLiteral("width")).toInt(), 1200);
        QCOMPARE(storedWindow(fx).value(QStringLiteral("height")).toInt(), 700);
    }
};

// Builds the main() that runs the test slots with a QApplication. The .moc include after it is
// needed because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestFullScreen)
#include "full_screen_test.moc"
