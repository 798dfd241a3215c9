/*
 * Checks the launcher's colours, fonts, palette, style sheet and drawing style against fixed
 * values, contrast ratios and single pixels. main() first builds a theme with no application and
 * keeps the answer, then runs the slots, with init() forcing the light scheme before each. Tests
 * that call setDark() or watch changed() use a LauncherTheme of their own, while the font and
 * drawing tests compare with the shared instance(). A theme change is sent at once but read later
 * from the event queue, so a test that expects a reaction has to wait for it.
 */
#include "ui/theme/apply_theme.h"
#include "ui/theme/launcher_style.h"
#include "ui/theme/launcher_theme.h"
#include "ui/theme/system_scheme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOption>
#include <QTest>

using namespace vrek::launcher;
using R = LauncherTheme::Role;

namespace {

// Set in main() before the QApplication exists; by the time the slots run there is one, and the
// case can no longer be made.
bool lightWithoutApplication = false;

// The event is delivered before this returns, but the theme only queues its read of the scheme.
// Callers must let the event loop run before they look at the result.
void sendThemeChange()
{
    QEvent event(QEvent::ThemeChange);
    QCoreApplication::sendEvent(qApp, &event);
}

QColor pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

}  // namespace

class TestTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each data row too, so a scheme forced by one test, such as dark in
    // followsSystemSwitch(), does not reach the next.
    void init() { forceScheme(QStringLiteral("light")); }
    // Scheme reads are queued; none may land in the next test.
    void cleanup() { QCoreApplication::processEvents(); }

    void startsLightWithoutApplication() { QVERIFY(lightWithoutApplication); }

    void colourRoles_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("light");
        QTest::addColumn<QString>("dark");
        // Indexed by the role's number: the rows must stand in the order of the enum, with one for
        // each value below RoleCount. The first column only names the row, so a swapped pair fails
        // as a wrong colour under that name.
        const char* rows[][3] = {
            {"Window", "#F3F4F6", "#141518"},     {"SidebarFill", "#E9EBEF", "#1B1C21"},
            {"Surface", "#FFFFFF", "#22242A"},    {"SurfaceRaised", "#FFFFFF", "#2A2D34"},
            {"Border", "#D9DCE2", "#33363E"},     {"Text", "#15171B", "#F0F1F4"},
            {"TextMuted", "#5E6470", "#A1A6B2"},  {"TextFaint", "#828895", "#717784"},
            {"Accent", "#B54619", "#F06B3C"},     {"OnAccent", "#FFFFFF", "#141518"},
            {"AccentSoft", "#FBE9E0", "#3A251C"}, {"Success", "#28784B", "#4CC27B"},
            {"Warning", "#926019", "#E0A43A"},    {"Danger", "#C0392B", "#EA6E5F"},
        };
        for (int role = 0; role < LauncherTheme::RoleCount; ++role)
            QTest::newRow(rows[role][0]) << role << rows[role][1] << rows[role][2];
    }

    void colourRoles()
    {
        QFETCH(int, role);
        QFETCH(QString, light);
        QFETCH(QString, dark);
        LauncherTheme theme;
        theme.setDark(false);
        QCOMPARE(theme.color(R(role)), QColor(light));
        // colorName() gives lower case, so "#F3F4F6" from the table is expected as "#f3f4f6".
        QCOMPARE(theme.colorName(R(role)), light.toLower());
        // The same object is switched over, so a colour kept from the light scheme would show
        // here.
        theme.setDark(true);
        QCOMPARE(theme.color(R(role)), QColor(dark));
        QCOMPARE(theme.colorName(R(role)), dark.toLower());
    }

    // Where each text colour is drawn: normal-size text needs 4.5:1, large text (the artwork's
    // initials) 3:1. Disabled text is exempt; it is drawn in the faint colour.
    void textContrast_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("minimum");
        // Each scheme gets 36 rows: 6 text colours on these 5 surfaces make 30, then come 3 button
        // states, the badge and 2 for the initials. For the button, lighter(100) leaves the accent
        // as it is, 108 brightens it, and 90 darkens it because a factor below 100 works the other
        // way.
        const R surfaces[] = {R::Window, R::SidebarFill, R::Surface, R::SurfaceRaised, R::AccentSoft};
        const R texts[] = {R::Text, R::TextMuted, R::Accent, R::Success, R::Warning, R::Danger};
        const QMetaEnum roles = QMetaEnum::fromType<LauncherTheme::Role>();
        for (const bool dark : {false, true}) {
            const char* scheme = dark ? "dark" : "light";
            auto c = [dark](R role) { return LauncherTheme::colorFor(role, dark); };
            for (const R text : texts)
                for (const R surface : surfaces)
                    QTest::addRow("%s %s on %s", scheme, roles.valueToKey(text), roles.valueToKey(surface))
                        << dark << c(text) << c(surface) << 4.5;
            // A primary button at rest, hovered and pressed.
            for (const int factor : {100, 108, 90})
                QTest::addRow("%s button text on accent %d", scheme, factor)
                    << dark << c(R::OnAccent) << c(R::Accent).lighter(factor) << 4.5;
            // The badge's fill is no role but has its own function, so it cannot be one of the
            // surfaces above.
            QTest::addRow("%s badge", scheme) << dark << c(R::Warning) << LauncherTheme::badgeFillFor(dark) << 4.5;
            for (const R surface : {R::AccentSoft, R::Surface})
                QTest::addRow("%s artwork initials on %s", scheme, roles.valueToKey(surface))
                    << dark << c(R::TextFaint) << c(surface) << 3.0;
        }
    }

    void textContrast()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QFETCH(double, minimum);
        const double ratio = LauncherTheme::contrastRatio(text, background);
        // The comparison uses the full ratio and the message only two decimals: 4.496 fails
        // against 4.5 although it prints as 4.50:1.
        QVERIFY2(ratio >= minimum, qPrintable(QStringLiteral("%1 on %2: %3:1").arg(text.name(), background.name()).arg(ratio, 0, 'f', 2)));
    }

    // Weights are on the scale of Qt 6, where 400 is Normal, 500 Medium and 600 DemiBold. Mono is
    // tested apart, as its family depends on the machine.
    void fontRoles_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("weight");
        QTest::newRow("Title") << int(LauncherTheme::Title) << 28 << 600;
        QTest::newRow("Heading") << int(LauncherTheme::Heading) << 17 << 600;
        QTest::newRow("Body") << int(LauncherTheme::Body) << 13 << 400;
        QTest::newRow("BodyStrong") << int(LauncherTheme::BodyStrong) << 13 << 500;
        QTest::newRow("Caption") << int(LauncherTheme::Caption) << 11 << 400;
    }

    void fontRoles()
    {
        QFETCH(int, role);
        QFETCH(int, pixels);
        QFETCH(int, weight);
        const QFont font = LauncherTheme::instance().font(LauncherTheme::FontRole(role));
        QCOMPARE(font.pixelSize(), pixels);
        QCOMPARE(int(font.weight()), weight);
    }

    void monoFontIsFixedPitch()
    {
        const QFont mono = LauncherTheme::instance().font(LauncherTheme::Mono);
        QCOMPARE(mono.pixelSize(), 12);
        QCOMPARE(mono.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    }

    void forcedSchemeEmitsOnceAndStopsFollowing()
    {
        LauncherTheme theme;
        // The spy is attached before the first switch: light to dark counts once, and the repeated
        // setDark(true) must add nothing.
        QSignalSpy spy(&theme, &LauncherTheme::changed);
        theme.setDark(true);
        theme.setDark(true);
        QCOMPARE(spy.count(), 1);
        sendThemeChange();
        // Nothing is expected to happen, so there is no condition to poll for. The wait gives a
        // queued read time to land; if the theme still followed the system, it would go back to
        // the light scheme forced by init().
        QTest::qWait(20);
        QCOMPARE(spy.count(), 1);
        QVERIFY(theme.isDark());
    }

    void followsSystemSwitch()
    {
        LauncherTheme theme;
        QVERIFY(!theme.isDark());
        QSignalSpy spy(&theme, &LauncherTheme::changed);
        // Forcing the scheme does not by itself tell the theme; the events below make it read
        // again. Both are sent before the event loop runs, so they share one queued read and
        // changed() comes once.
        forceScheme(QStringLiteral("dark"));
        sendThemeChange();
        sendThemeChange();  // one burst, one read
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(theme.colorName(R::Window), QStringLiteral("#141518"));
        sendThemeChange();  // unchanged scheme still announces
        QTRY_COMPARE(spy.count(), 2);
        QVERIFY(theme.isDark());
    }

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    void readsSchemeFromForeignPalette()
    {
        forceScheme(QString());
        const QPalette before = QApplication::palette();
        LauncherTheme theme;
        QSignalSpy spy(&theme, &LauncherTheme::changed);
        QPalette foreign;
        // Grey 30 behind text of grey 230 is plainly dark, and neither is a colour of the
        // launcher, so the palette counts as someone else's.
        foreign.setColor(QPalette::Window, QColor(30, 30, 30));
        foreign.setColor(QPalette::WindowText, QColor(230, 230, 230));
        QApplication::setPalette(foreign);
        // One signal or several will do: the test asks that the change is noticed, not how often
        // it is announced.
        QTRY_VERIFY(spy.count() >= 1);
        QVERIFY(theme.isDark());
        QApplication::setPalette(before);
    }

    void ownPaletteDoesNotHideTheSystem()
    {
        forceScheme(QString());
        // Read before the palette is replaced, as the answer to compare with. On a light system
        // this is false, so the dark palette goes in with window colour #141518; the second
        // reading must still be false and that colour must still be installed.
        const bool system = systemSchemeIsDark();
        QApplication::setPalette(launcherPalette(!system));
        // The installed palette says the opposite; the system's answer must still come
        // through, and the installed palette must stay.
        QCOMPARE(systemSchemeIsDark(), system);
        QCOMPARE(QApplication::palette().color(QPalette::Window), LauncherTheme::colorFor(R::Window, !system));
    }
#endif

    void paletteRoles()
    {
        // In the dark scheme Base takes the Surface colour, Highlight the accent even in an
        // inactive window, Dark the border colour, and disabled button text the faint one.
        const QPalette palette = launcherPalette(true);
        QCOMPARE(palette.color(QPalette::Active, QPalette::Base), QColor("#22242A"));
        QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight), QColor("#F06B3C"));
        QCOMPARE(palette.color(QPalette::Active, QPalette::HighlightedText), QColor("#141518"));
        QCOMPARE(palette.color(QPalette::Active, QPalette::Dark), QColor("#33363E"));
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::ButtonText), QColor("#717784"));
        QCOMPARE(palette.color(QPalette::Active, QPalette::ButtonText), QColor("#F0F1F4"));
        QVERIFY(paletteLooksDark(palette));
        QVERIFY(!paletteLooksDark(launcherPalette(false)));
    }

    void styleSheetIsFilledInOnePass()
    {
        LauncherTheme theme;
        theme.setDark(false);
        const QString sheet = launcherStyleSheet(theme);
        // Start and end are compared word for word, so a rule lost or moved at either end fails. A
        // "%" left anywhere would be a place that was not filled.
        QVERIFY(
            sheet.startsWith(QStringLiteral("QScrollArea { border: none; background: transparent; }"
                                            "QScrollArea > QWidget > QWidget { background: transparent; }")));
        QVERIFY(sheet.contains(QStringLiteral("QLineEdit:focus { border: 2px solid #b54619; }")));
        QVERIFY(
            sheet.endsWith(QStringLiteral("QMainWindow, QDialog { background: #f3f4f6; }"
                                          "QLabel { background: transparent; }")));
        QVERIFY(!sheet.contains(QLatin1Char('%')));
        // Finds a capital among a colour's digits: "#F3F4F6" matches at "#F", "#b54619" not at
        // all.
        QVERIFY(!sheet.contains(QRegularExpression(QStringLiteral("#[0-9a-f]*[A-F]"))));
        QVERIFY(!sheet.contains(QStringLiteral("QScrollBar::handle:horizontal:hover")));
    }

    void styleOverrides()
    {
        LauncherStyle style;
        QCOMPARE(style.pixelMetric(QStyle::PM_DefaultFrameWidth), 0);
        QCOMPARE(style.pixelMetric(QStyle::PM_ScrollBarExtent), 12);
        QCOMPARE(style.pixelMetric(QStyle::PM_MenuHMargin), 4);
        QCOMPARE(style.pixelMetric(QStyle::PM_MenuPanelWidth), 1);
        QCOMPARE(style.styleHint(QStyle::SH_Widget_Animate), 0);
        QCOMPARE(style.styleHint(QStyle::SH_ScrollBar_Transient), 0);

        QImage image(40, 20, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels. The checks for untouched places need a known start.
        image.fill(Qt::transparent);
        QStyleOption option;
        option.rect = image.rect();
        {
            // The block ends the painter before the pixel is read and before the next one begins,
            // since an image takes one painter at a time.
            QPainter painter(&image);
            style.drawPrimitive(QStyle::PE_Frame, &option, &painter);
        }
        QCOMPARE(pixel(image, 0, 10), QColor(Qt::transparent));
        {
            QPainter painter(&image);
            style.drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter);
        }
        // The focus ring must colour the edge and leave the middle, 20 pixels in, as it was.
        QCOMPARE(pixel(image, 1, 10), LauncherTheme::instance().color(R::Accent));
        QCOMPARE(pixel(image, 20, 10), QColor(Qt::transparent));
    }

    void lineEditBorderFollowsFocus()
    {
        QWidget window;
        auto* edit = new QLineEdit(&window);
        // A second field gives the focus somewhere else to be, so that the first can be grabbed at
        // rest.
        auto* other = new QLineEdit(&window);
        other->move(0, 60);
        window.resize(200, 120);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        applyTheme();
        const QColor accent = LauncherTheme::instance().color(R::Accent);
        QVERIFY(edit->height() >= 30);
        other->setFocus();
        QImage plain = edit->grab().toImage();
        const int middle = plain.height() / 2;
        // At rest the border is one pixel wide: column 0 has its colour and column 1 is already
        // the field's surface. With focus it is two wide, so both columns must show the accent.
        QCOMPARE(pixel(plain, 0, middle), LauncherTheme::instance().color(R::Border));
        QCOMPARE(pixel(plain, 1, middle), LauncherTheme::instance().color(R::Surface));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QImage focused = edit->grab().toImage();
        QCOMPARE(pixel(focused, 0, middle), accent);
        QCOMPARE(pixel(focused, 1, middle), accent);
    }

    void scrollAreasHaveNoFrame()
    {
        applyTheme();
        QScrollArea area;
        auto* inner = new QWidget;
        // 1000 high in an area of 200 forces the vertical bar to appear; 100 wide leaves room
        // beside it.
        inner->setMinimumSize(100, 1000);
        area.setWidget(inner);
        area.resize(200, 200);
        area.show();
        QTRY_VERIFY(area.verticalScrollBar()->isVisible());
        QCOMPARE(area.frameWidth(), 0);
        QCOMPARE(area.verticalScrollBar()->width(), 12);
    }
};

int main(int argc, char** argv)
{
    // Dark is forced first, so that a light theme on the next line can only come from the lack of
    // an application. Both lines must stay above the QApplication.
    forceScheme(QStringLiteral("dark"));
    lightWithoutApplication = !LauncherTheme().isDark();
    QApplication application(argc, argv);
    TestTheme test;
    return QTest::qExec(&test, argc, argv);
}

#include "theme_test.moc"
