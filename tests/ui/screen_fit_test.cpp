// The window on one screen size and scale factor (set by the test's environment): it fits
// the screen, and every control of every page can be scrolled into view inside it.
#include "ui_fixture.h"

#include "app/launcher_app.h"
#include "ui/main_window.h"
#include "ui/pages/setup_page.h"
#include "ui/theme/apply_theme.h"
#include "ui/widgets/sidebar.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

using namespace vrek::launcher;
using vrek::test::UiFixture;

namespace {

// Every scroll area around the widget brings it into view, innermost first. Returns how much
// of it can be seen at most: what the smallest of their views holds.
QSize scrollIntoView(QWidget* widget)
{
    // Each enclosing scroll area can only narrow this. A widget with no scroll area around it is
    // limited by the window itself.
    QSize room = widget->window()->size();
    for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            // The whole widget, not only its text cursor as ensureWidgetVisible would.
            const QRect inside(widget->mapTo(area->widget(), QPoint()), widget->size());
            // ensureVisible takes a point and a margin on each side, so the centre with half the
            // size covers the whole rectangle. A 200x40 widget at 100,500 has its centre at
            // 199,519 and asks for 99 to 299 across and 499 to 539 down.
            area->ensureVisible(inside.center().x(), inside.center().y(), inside.width() / 2, inside.height() / 2);
            room = room.boundedTo(area->viewport()->size());
        }
    }
    // Pending scroll and layout events are handled here, because the caller reads the widget's
    // visible region straight afterwards.
    QCoreApplication::processEvents();
    // The smaller value is taken in each direction separately: a 900x50 widget in a 600x400
    // viewport gives 600x50, so it must show its full height but not its full width.
    return widget->size().boundedTo(room);
}

// Pages 0 to 3, then the setup flow on the ready disc.
void showPage(MainWindow& window, const UiFixture& fx, int page)
{
    // PageCount is one past the last index showPage takes and serves here as the number of the
    // setup flow. The loops below therefore run up to and including it.
    if (page == MainWindow::PageCount)
        window.showSetup(fx.root() + QStringLiteral("/korvane.iso"));
    else
        window.showPage(page);
    QCoreApplication::processEvents();
}

QString describe(const QWidget* widget)
{
    // The object name is the fallback that lets a failure message still identify a control without
    // an accessible name.
    const QString text = widget->accessibleName().isEmpty() ? widget->objectName() : widget->accessibleName();
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(widget->metaObject()->className()), text);
}

}  // namespace

// Each test makes its own fixture and window and walks all pages. One scrolls to the controls
// itself, the other only presses keys and relies on the window to do the scrolling.
class ScreenFitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyTheme(); }

    void everyControlCanBeReached()
    {
        // Declared before the window, so that it is destroyed after it: the window is built from
        // what load returns.
        UiFixture fx;
        fx.writeReadyDisc();
        MainWindow window(fx.load());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect screen = window.screen()->availableGeometry();
        const QString where = QStringLiteral("screen %1x%2 (logical), scale %3")
                                  .arg(screen.width())
                                  .arg(screen.height())
                                  .arg(qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")));

        // A minimum larger than the screen could not be cured by resizing, so it is checked apart
        // from the size the window happens to open with.
        QVERIFY2(window.minimumWidth() <= screen.width() && window.minimumHeight() <= screen.height(),
                 qPrintable(where));
        // frameGeometry counts the title bar and borders too, which geometry would leave out.
        QVERIFY2(screen.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1: window at %2,%3 %4x%5")
                                .arg(where)
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())));

        for (int page = 0; page <= MainWindow::PageCount; ++page) {
            showPage(window, fx, page);
            // Counts the controls really examined. If the filter below skipped everything, the
            // loop would pass without testing anything, so zero fails the page.
            int checked = 0;
            for (QWidget* widget : window.findChildren<QWidget*>()) {
                // The policy is a set of flags: StrongFocus contains TabFocus and passes,
                // ClickFocus does not. isVisibleTo leaves out the controls of pages that are not
                // showing.
                if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(&window) ||
                    widget->inherits("QScrollBar"))
                    continue;
                const QSize whole = scrollIntoView(widget);
                const QRect shown = widget->visibleRegion().boundingRect();
                // One pixel less than asked is accepted in each direction, so a 200x40 control
                // must show at least 199x39.
                QVERIFY2(shown.width() >= whole.width() - 1 && shown.height() >= whole.height() - 1,
                         qPrintable(QStringLiteral("%1, page %2: %3 shows %4x%5 of %6x%7")
                                        .arg(where)
                                        .arg(page)
                                        .arg(describe(widget))
                                        .arg(shown.width())
                                        .arg(shown.height())
                                        .arg(widget->width())
                                        .arg(widget->height())));
                // The visible region is in the widget's own coordinates and the screen in global
                // ones, so the corner is mapped before they are compared.
                const QRect global(widget->mapToGlobal(shown.topLeft()), shown.size());
                QVERIFY2(screen.contains(global), qPrintable(QStringLiteral("%1, page %2: %3 is off the screen")
                                                                 .arg(where)
                                                                 .arg(page)
                                                                 .arg(describe(widget))));
                ++checked;
            }
            QVERIFY2(checked > 0, qPrintable(QStringLiteral("page %1 has no control").arg(page)));
        }
    }

    // Tab and Backtab through every page: each control the keyboard lands on is in view,
    // whole where it fits, so that its ring can be seen.
    void keyboardFocusIsAlwaysInView()
    {
        UiFixture fx;
        fx.writeReadyDisc();
        MainWindow window(fx.load());
        window.show();
        // Without an active window the application has no focus widget, and every step below
        // starts from that widget.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        for (int page = 0; page <= MainWindow::PageCount; ++page) {
            showPage(window, fx, page);
            window.pageList()->setFocus();
            // Backtab starts from wherever the Tab steps ended, so it goes back over the controls
            // from the other direction.
            for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
                for (int step = 0; step < 40; ++step) {
                    QWidget* from = QApplication::focusWidget();
                    QVERIFY(from != nullptr);
                    QTest::keyClick(from, key);
                    QCoreApplication::processEvents();
                    QWidget* now = QApplication::focusWidget();
                    QVERIFY(now != nullptr);
                    const QRect shown = now->visibleRegion().boundingRect();
                    // At most 200x60 has to show. A 120x32 button must be seen whole, while a
                    // 900x300 text area passes with a 200x60 part in view.
                    const QSize whole = now->size().boundedTo(QSize(200, 60));
                    QVERIFY2(shown.width() >= whole.width() && shown.height() >= whole.height(),
                             qPrintable(QStringLiteral("page %1, %2 %3: shows %4x%5 of %6x%7")
                                            .arg(page)
                                            .arg(key == Qt::Key_Tab ? "Tab to" : "Backtab to")
                                            .arg(describe(now))
                                            .arg(shown.width())
                                            .arg(shown.height())
                                            .arg(now->width())
                                            .arg(now->height())));
                }
            }
        }
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ScreenFitTest test;
    // qExec returns the number of failed tests, so the process ends with zero only when all
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "screen_fit_test.moc"
