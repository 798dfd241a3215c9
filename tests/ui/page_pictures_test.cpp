// Real windows under Xvfb: the setup page in each of its states and the settings, save
// states and about pages, in the light and the dark scheme. The pictures are kept in
// the build folder (page-pictures) for a person to look at; here they are checked to be
// neither blank nor cut off.
#include "page_fixture.h"

#include "app/launcher_app.h"
#include "library/game_folder.h"
#include "library/prepared_record.h"
#include "runners/prepare_runner.h"
#include "setup_controls.h"
#include "ui/pages/about_page.h"
#include "ui/pages/save_states_page.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/setup_page.h"
#include "ui/theme/apply_theme.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/flat_button.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

using namespace vrek::launcher;
using namespace vrek::test;

namespace {

// Walks the launcher's pages through their states and saves a grab of the screen for each, once
// per colour scheme. A scheme has one LauncherApp, while each block opens a window of its own. The
// setup steps depend on their order: a prepare run that hangs is stopped, started again and then
// declared finished by the test, and the later pages are shown with what that left behind.
const QSize kPageSize(1040, 860);

// VREK_BINARY_DIR must be a string literal, since it is joined to the rest of the path at compile
// time.
QString pictureFolder() { return QStringLiteral(VREK_BINARY_DIR "/tests/ui/page-pictures"); }

// Distinct colours in a coarse grid over the picture: a blank or one-colour window has few.
int colourCount(const QImage& image)
{
    // Every third pixel each way is enough to tell a page from an empty window: 1040 by 860 gives
    // 347 * 287, or 99589, samples instead of 894400.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

// One top-level window showing one page the size it has beside the sidebar.
class PageWindow {
public:
    explicit PageWindow(const QString& scheme) : m_scheme(scheme)
    {
        window.setWindowTitle(QStringLiteral("page pictures"));
        window.resize(kPageSize);
        // The window is the parent and deletes the sheet, so the plain pointer is valid as long as
        // the window is.
        sheet = new DetailsSheet(&window);
    }

    // The page must already be a child of `window`, which owns it; otherwise showing the window
    // would not show the page. The pointer comes back with its own type, so a page can be made and
    // shown in one expression.
    template <typename Page>
    Page* show(Page* page)
    {
        page->resize(kPageSize);
        window.show();
        return page;
    }

    void picture(const QString& name)
    {
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Exposure is already true for the second and later pictures of a window, so this pause is
        // what gives a click or signal time to be painted.
        QTest::qWait(150);
        const QImage image = window.screen()->grabWindow(window.winId()).toImage();
        // The grab is in device pixels: at a ratio of 2 a whole window is 2080 by 1720. A window
        // that did not get its full size differs here.
        QCOMPARE(image.size(), kPageSize * window.devicePixelRatio());
        QVERIFY2(colourCount(image) > 40, qPrintable(name));
        const QString path = QStringLiteral("%1/%2-%3.png").arg(pictureFolder(), name, m_scheme);
        QVERIFY(image.save(path));
    }

    QWidget window;
    DetailsSheet* sheet = nullptr;

private:
    QString m_scheme;
};

}  // namespace

class PagePicturesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Skipping in initTestCase skips the whole test class.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs a real display (xvfb-run)");
        QVERIFY(!sampleDiscFolder().isEmpty());
        QDir().mkpath(pictureFolder());
    }

    void pages_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void pages()
    {
        QFETCH(bool, dark);
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Set before any widget is made, so the pages are drawn in the chosen scheme from the
        // start.
        LauncherTheme::instance().setDark(dark);
        applyTheme();

        UiFixture launcher;
        // The run does not end by itself, which leaves progress, stopping and finishing to the
        // test.
        launcher.options.prepare.fakePrepare = QStringLiteral("hang");
        const QString disc = launcher.home() + QStringLiteral("/Discs/korvane-sample.iso");
        // QFile::copy makes no folders, so this one has to exist first.
        QDir().mkpath(launcher.home() + QStringLiteral("/Discs"));
        QVERIFY(QFile::copy(sampleDiscFolder() + QStringLiteral("/korvane-sample.iso"), disc));
        LauncherApp& app = launcher.load();

        {
            PageWindow w(scheme);
            auto* page = w.show(new SetupPage(app, *w.sheet, &w.window));
            page->open(QString());
            w.picture(QStringLiteral("setup-empty"));
            QMimeData drag;
            drag.setUrls({QUrl::fromLocalFile(disc)});
            QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &drag, Qt::LeftButton, Qt::NoModifier);
            // sendEvent delivers at once, so the hover can be checked on the next line.
            QApplication::sendEvent(page, &enter);
            QVERIFY(page->isDropHover());
            w.picture(QStringLiteral("setup-drop"));
            QDragLeaveEvent leave;
            // Ends the drag, or the drop hover would still be there in the next picture.
            QApplication::sendEvent(page, &leave);
            page->open(disc);
            w.picture(QStringLiteral("setup-idle"));
            QTest::mouseClick(controls(*page).advanced(), Qt::LeftButton);
            w.picture(QStringLiteral("setup-advanced"));
            // A second click folds the advanced part away again before the build starts.
            QTest::mouseClick(controls(*page).advanced(), Qt::LeftButton);
            QTest::mouseClick(controls(*page).build(), Qt::LeftButton);
            // Emitted by the test, so the picture does not depend on how far a real run has come.
            Q_EMIT app.runner().progress(0.42, 75, QStringLiteral("Making the game for this computer"));
            w.picture(QStringLiteral("setup-building"));
            controls(*page).scrollArea()->verticalScrollBar()->setValue(0);
            w.picture(QStringLiteral("setup-building-card"));
            QTest::mouseClick(controls(*page).stop(), Qt::LeftButton);
            w.picture(QStringLiteral("setup-failed"));
            // Starts a second run, which hangs like the first until the test ends it.
            QTest::mouseClick(controls(*page).tryAgain(), Qt::LeftButton);
            const QString program = app.gameFolder().folder() + QStringLiteral("/korvane");
            // The finished signal should name a program that exists, so a small script is written
            // first.
            QVERIFY(writeFile(program, "#!/bin/sh\n"));
            Q_EMIT app.runner().finished(program);
            w.picture(QStringLiteral("setup-ready"));
            // Announcing the result did not end the hanging run, so it is cancelled before the
            // window closes and the other pages use the same app.
            app.runner().cancel();
        }
        {
            PageWindow w(scheme);
            auto* page = w.show(new SettingsPage(app, &w.window));
            w.picture(QStringLiteral("settings"));
            QScrollBar* bar = page->findChild<QScrollArea*>()->verticalScrollBar();
            bar->setValue(bar->maximum());
            w.picture(QStringLiteral("settings-folders"));
        }
        {
            const QString states = app.gameFolder().saveStatesFolder();
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            QImage shot(64, 48, QImage::Format_RGB32);
            shot.fill(QColor(70, 110, 160));
            QVERIFY(writeFile(states + QStringLiteral("/korvane-240.ps2st"), QByteArray(1600000, 's')));
            QVERIFY(writeFile(states + QStringLiteral("/korvane-240.ps2st.meta"),
                              "frame=240\nwall_ms=" + QByteArray::number(now) + "\n"));
            QVERIFY(shot.save(states + QStringLiteral("/korvane-240.ps2st.png")));
            QVERIFY(writeFile(states + QStringLiteral("/korvane-120.ps2st"), QByteArray(90000, 's')));
            QVERIFY(writeFile(states + QStringLiteral("/korvane-120.ps2st.meta"),
                              "frame=120\nwall_ms=" + QByteArray::number(now - 86400000) + "\n"));
            // Three kinds of state in one picture: with details and a picture, with details alone,
            // and this one with neither. The second is dated 86400000 ms, one day, before the
            // first.
            QVERIFY(writeFile(states + QStringLiteral("/quick.ps2st"), QByteArray(4000, 's')));
            PageWindow w(scheme);
            w.show(new SaveStatesPage(app, &w.window));
            w.picture(QStringLiteral("save-states"));
        }
        {
            PageWindow w(scheme);
            w.show(new AboutPage(app, *w.sheet, &w.window));
            w.picture(QStringLiteral("about"));
        }
        // The theme is shared by the process and would otherwise stay dark.
        LauncherTheme::instance().setDark(false);
    }
};

QTEST_MAIN(PagePicturesTest)
#include "page_pictures_test.moc"
