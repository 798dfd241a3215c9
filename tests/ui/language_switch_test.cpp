#include "ui_fixture.h"

#include "app/launcher_app.h"
#include "description/language.h"
#include "disc/disc_identity.h"
#include "tests/support/committed_translation.h"
#include "tests/support/sample_discs.h"
#include "ui/main_window.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/setup_page.h"
#include "ui/widgets/sidebar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace vrek::launcher;
using vrek::test::UiFixture;

namespace {

QString sampleDisc() { return vrek::test::sampleDiscFolder() + QStringLiteral("/korvane-sample.iso"); }

// The German file's finished translation of a window text.
QString german(const char* context, const char* source)
{
    return vrek::test::committedGerman(QStringLiteral("vrek::launcher::%1").arg(QLatin1String(context)),
                                       QString::fromUtf8(source));
}

// Every text a player sees in the window: its title, the sidebar's items and lines, and each
// shown label's and button's text and accessible name.
QStringList visibleTexts(MainWindow& window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList texts{window.windowTitle()};
    if (window.pageList()->isVisible())
        texts << window.pageList()->pageNames() << window.pageList()->versionLines();
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            texts << edit->placeholderText();
        texts << w->accessibleName();
    }
    texts.removeAll(QString());
    texts.sort();
    return texts;
}

// The name of the widget, or of the nearest one above it inside area.
QString namedAbove(QWidget* widget, QWidget* area)
{
    for (QWidget* w = widget; w != nullptr && w != area; w = w->parentWidget()) {
        if (!w->objectName().isEmpty())
            return w->objectName();
    }
    return {};
}

void showOnSetup(MainWindow& window)
{
    window.show();
    window.showSetup(sampleDisc());
    window.setup()->finishBuilding();
}

void switchTo(LauncherApp& app, MainWindow& window, const QString& code)
{
    const QStringList before = window.pageList()->pageNames();
    QVERIFY(app.setLanguageChoice(code));
    // The window follows with a queued call.
    QTRY_VERIFY(window.pageList()->pageNames() != before);
    QCoreApplication::processEvents();
}

}  // namespace

class TestLanguageSwitch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { installLanguage(QStringLiteral("en")); }

    // A window made under German reads the German file's words, in the sidebar and the setup flow.
    void windowAndSetupInGerman()
    {
        UiFixture fx;
        LauncherApp& app = fx.load();
        QVERIFY(app.setLanguageChoice(QStringLiteral("de")));
        MainWindow window(app);
        showOnSetup(window);
        QVERIFY(!german("MainWindow", "Save States").isEmpty());
        QCOMPARE(window.pageList()->pageNames(),
                 QStringList({german("MainWindow", "Games"), german("MainWindow", "Save States"),
                              german("MainWindow", "Settings"), german("MainWindow", "About")}));
        SetupPage& setup = *window.setup();
        QCOMPARE(setup.findChild<QAbstractButton*>(QStringLiteral("setup_build"))->text(),
                 german("BuildPanel", "Build the game"));
        QCOMPARE(setup.findChild<QLineEdit*>(QStringLiteral("setup_disc_path"))->accessibleName(),
                 german("DiscSection", "Disc image"));
        QCOMPARE(setup.findChild<QAbstractButton*>(QStringLiteral("setup_leave"))->text(),
                 german("SetupPage", "Not now"));
        QCOMPARE(setup.findChild<QLineEdit*>(QStringLiteral("setup_disc_path"))->placeholderText(),
                 german("DiscSection", "Drop your disc image here, or choose it\u2026"));

        // The game description's own words follow too: its German name on the window.
        QCOMPARE(window.windowTitle(), QStringLiteral("Korvane-Beispiel"));
    }

    // A switch at run time leaves the window as a window made in that language would be, on
    // the setup flow and on the pages, there and back; the disc chosen stays chosen.
    void switchingRetranslatesEveryVisibleText()
    {
        UiFixture fx;
        LauncherApp& app = fx.load();
        MainWindow window(app);
        showOnSetup(window);
        const QString disc = window.setup()->chosenDisc().path;
        for (const QString& code : {QStringLiteral("de"), QStringLiteral("en")}) {
            switchTo(app, window, code);
            QCOMPARE(window.setup()->chosenDisc().path, disc);
            QVERIFY(window.isSetupShown());
            MainWindow fresh(app);
            showOnSetup(fresh);
            // The disc images found are listed once a search in the background ends.
            QTRY_COMPARE(visibleTexts(window), visibleTexts(fresh));

            window.setup()->findChild<QAbstractButton*>(QStringLiteral("setup_leave"))->click();
            fresh.setup()->findChild<QAbstractButton*>(QStringLiteral("setup_leave"))->click();
            for (int page = 0; page < MainWindow::PageCount; ++page) {
                window.showPage(page);
                fresh.showPage(page);
                QTRY_COMPARE(visibleTexts(window), visibleTexts(fresh));
            }
            window.showSetup(disc);
        }
    }

    // The control the player was on (the language chooser, on the settings page) has the
    // keyboard again on the page made anew.
    void focusStaysWhereThePlayerWas()
    {
        UiFixture fx;
        fx.options.gameFolder = fx.gameFolder();
        LauncherApp& app = fx.load();
        MainWindow window(app);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.showPage(MainWindow::Settings);
        SettingsPage* before = window.settings();
        QWidget* chooser = nullptr;
        for (QWidget* w : before->findChildren<QWidget*>()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && !namedAbove(w, before).isEmpty()) {
                chooser = w;
                break;
            }
        }
        QVERIFY(chooser != nullptr);
        const QString name = namedAbove(chooser, before);
        const QByteArray kind = chooser->metaObject()->className();
        chooser->setFocus();
        QCOMPARE(QApplication::focusWidget(), chooser);
        // Watched rather than compared: the new page may well be made where the old one was.
        const QPointer<SettingsPage> old(before);
        switchTo(app, window, QStringLiteral("de"));
        QVERIFY(old.isNull());
        QVERIFY(window.settings() != nullptr);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused != nullptr);
        QCOMPARE(namedAbove(focused, window.settings()), name);
        QCOMPARE(QByteArray(focused->metaObject()->className()), kind);
    }
};

QTEST_MAIN(TestLanguageSwitch)
#include "language_switch_test.moc"
