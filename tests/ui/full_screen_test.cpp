// Full screen on a screen the size of a handheld's (1280 by 800, offscreen).
#include "ui_fixture.h"

#include "app/launcher_app.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QJsonObject>
#include <QScreen>
#include <QTest>

using namespace vrek::launcher;
using vrek::test::storedWindow;
using vrek::test::UiFixture;

class TestFullScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCOMPARE(QApplication::primaryScreen()->size(), QSize(1280, 800)); }

    // F11 switches to full screen and back, on the shell and on the setup flow alike; each
    // choice is kept at once, with the size the window returns to, and the next window
    // opens as it was left.
    void f11TogglesFullScreenAndIsKept()
    {
        UiFixture fx;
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
            QCOMPARE(storedWindow(fx).value(QStringLiteral("width")).toInt(), 1200);
            main.showSetup(QString());
            QTest::keyClick(&main, Qt::Key_F11);
            QTRY_VERIFY(!main.isFullScreen());
            QTRY_COMPARE(main.size(), QSize(1200, 700));
            QCOMPARE(storedWindow(fx).value(QStringLiteral("fullscreen")).toBool(), false);
            QTest::keyClick(&main, Qt::Key_F11);
            QTRY_COMPARE(main.size(), QSize(1280, 800));
            QVERIFY(main.close());
        }
        const QJsonObject window = storedWindow(fx);
        QCOMPARE(window.value(QStringLiteral("fullscreen")).toBool(), true);
        QCOMPARE(window.value(QStringLiteral("width")).toInt(), 1200);
        QCOMPARE(window.value(QStringLiteral("height")).toInt(), 700);
        MainWindow again(fx.load());
        again.show();
        QTRY_VERIFY(again.isFullScreen());
        QTRY_COMPARE(again.size(), QSize(1280, 800));
        // Opened in full screen, it still returns to its own size.
        QVERIFY(again.close());
        QCOMPARE(storedWindow(fx).value(QStringLiteral("width")).toInt(), 1200);
        QCOMPARE(storedWindow(fx).value(QStringLiteral("height")).toInt(), 700);
    }
};

QTEST_MAIN(TestFullScreen)
#include "full_screen_test.moc"
