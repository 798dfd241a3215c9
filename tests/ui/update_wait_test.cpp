// The start-up update check answers seconds after the window opened. A build or a game the
// player started meanwhile is never undone by it: the continuation leaves a running build's
// page alone, and a newer release is offered only once the build or the game is over.
#include "tests/support/update_world.h"
#include "ui_fixture.h"

#include "app/launcher_app.h"
#include "entry/window_startup.h"
#include "library/game_process.h"
#include "setup_controls.h"
#include "ui/main_window.h"
#include "ui/pages/setup_page.h"
#include "ui/theme/system_scheme.h"
#include "ui/update_prompt.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/progress_panel.h"
#include "update/self_updater.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

using namespace vrek::launcher;
using vrek::test::UiFixture;
using vrek::test::UpdateWorld;

namespace {

// The release API answers every request this late: long after the player pressed a button.
const QStringList kSlowApi{QStringLiteral("--delay"), QStringLiteral("1")};

void serveReleases(UpdateWorld& world, bool newer)
{
    QJsonArray releases{world.release(QStringLiteral("v1.0"), {})};
    if (newer) {
        const QString name = world.assetName(QStringLiteral("v2.0"));
        const QByteArray content = world.makeZip(QStringLiteral("new"));
        world.serveAsset(name, content);
        world.serveAsset(name + QStringLiteral(".sha256"), vrek::test::sha256Hex(content));
        releases.prepend(world.release(QStringLiteral("v2.0"), {name, name + QStringLiteral(".sha256")}));
    }
    world.writeListing(releases);
}

QProgressDialog* updateDialog(QWidget& window) { return window.findChild<QProgressDialog*>(); }

void pressNotNow(QProgressDialog* dialog)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Not now"))
            button->click();
    }
}

// The start-up of the window mode over a given updater: the window is up, the check runs.
struct Startup {
    int continued = 0;
    int quits = 0;

    void run(LauncherApp& app, MainWindow& window, const UpdateWorld& world)
    {
        SelfUpdater* updater = world.makeUpdater().release();
        updater->setParent(&window);
        runUpdatePrompt(
            updater, &window, true,
            [this, &app, &window] {
                ++continued;
                continueWindowStartup(app, window, false);
            },
            [this] { ++quits; }, app.playerActivity());
    }
};

}  // namespace

class TestUpdateWait : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { forceScheme(QStringLiteral("light")); }

    void buildStartedBeforeTheAnswerIsKept_data()
    {
        QTest::addColumn<bool>("newer");
        QTest::newRow("no newer release") << false;
        QTest::newRow("a newer release") << true;
    }

    void buildStartedBeforeTheAnswerIsKept()
    {
        QFETCH(bool, newer);
        UiFixture fx;
        const QString disc = fx.makeFile(QStringLiteral("korvane.iso"));
        fx.writeLauncherJson({{QStringLiteral("games"),
                               QJsonArray{UiFixture::disc(disc, QStringLiteral("supported"), UiFixture::boot())}}});
        // Long enough that the slow answer surely comes while it runs, even on a busy machine.
        fx.options.prepare.fakePrepare = QStringLiteral("ok:4");
        LauncherApp& app = fx.load();
        UpdateWorld world;
        QString error;
        QVERIFY2(world.setUp(&error), qPrintable(error));
        QVERIFY2(world.startServer(kSlowApi, &error), qPrintable(error));
        serveReleases(world, newer);

        MainWindow window(app);
        window.show();
        Startup startup;
        startup.run(app, window, world);
        // The player does not wait for the check: the disc's card leads to the setup flow.
        window.showSetup(disc);
        SetupPage* setup = window.setup();
        controls(*setup).build()->click();
        QCOMPARE(setup->stateValue(), int(SetupPage::Building));
        QCOMPARE(startup.continued, 0);  // the check has not answered yet

        QTRY_COMPARE_WITH_TIMEOUT(startup.continued, 1, 10000);
        QVERIFY(window.isSetupShown());
        QCOMPARE(setup->stateValue(), int(SetupPage::Building));
        QVERIFY(controls(*setup).stop()->isVisibleTo(setup));
        QVERIFY(controls(*setup).progress()->isVisibleTo(setup));
        QVERIFY(controls(*setup).hint()->text().isEmpty());
        QVERIFY(updateDialog(window) == nullptr);

        QTRY_COMPARE_WITH_TIMEOUT(setup->stateValue(), int(SetupPage::Ready), 10000);
        QVERIFY(controls(*setup).play()->isVisibleTo(setup));
        if (newer) {
            QTRY_VERIFY_WITH_TIMEOUT(updateDialog(window) != nullptr, 10000);
            pressNotNow(updateDialog(window));
        } else {
            QTest::qWait(300);
            QVERIFY(updateDialog(window) == nullptr);
        }
        QCOMPARE(startup.continued, 1);
        QCOMPARE(setup->stateValue(), int(SetupPage::Ready));
        QCOMPARE(startup.quits, 0);
    }

    void gameStartedBeforeTheAnswerIsNotEnded()
    {
        UiFixture fx;
        const QString disc = fx.writeReadyDisc();
        LauncherApp& app = fx.load();
        UpdateWorld world;
        QString error;
        QVERIFY2(world.setUp(&error), qPrintable(error));
        QVERIFY2(world.startServer(kSlowApi, &error), qPrintable(error));
        serveReleases(world, true);

        MainWindow window(app);
        window.show();
        Startup startup;
        startup.run(app, window, world);
        QString message;
        QVERIFY2(app.play(disc, &message), qPrintable(message));
        QCOMPARE(startup.continued, 0);

        QTRY_COMPARE_WITH_TIMEOUT(startup.continued, 1, 10000);
        QTest::qWait(300);
        QVERIFY(app.process().isRunning());
        QVERIFY(updateDialog(window) == nullptr);
        QVERIFY(!window.isSetupShown());

        app.process().stop();
        QTRY_VERIFY_WITH_TIMEOUT(!app.process().isRunning(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(updateDialog(window) != nullptr, 10000);
        QPointer<QProgressDialog> dialog = updateDialog(window);
        QVERIFY(dialog->isVisible());
        pressNotNow(dialog);
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(startup.continued, 1);
        QCOMPARE(startup.quits, 0);
    }
};

QTEST_MAIN(TestUpdateWait)
#include "update_wait_test.moc"
