#include "tests/ui/ui_fixture.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "entry/find_game_description.h"
#include "entry/launch_options.h"
#include "entry/window_startup.h"
#include "runners/bundled_prepare_runner.h"
#include "ui/main_window.h"
#include "ui/pages/setup_page.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace vrek::launcher;
using vrek::test::UiFixture;

namespace {

GameDescription sample()
{
    GameDescription description;
    description.load(QStringLiteral(VREK_SOURCE_DIR "/titles/korvane-sample.json"));
    return description;
}

QJsonObject oneDisc(const QString& disc)
{
    return {
        {QStringLiteral("games"), QJsonArray{UiFixture::disc(disc, QStringLiteral("supported"), UiFixture::boot())}}};
}

QString setupDiscPath(MainWindow& window)
{
    auto* edit = window.setup()->findChild<QLineEdit*>(QStringLiteral("setup_disc_path"));
    return edit ? edit->text() : QStringLiteral("(no disc field)");
}

}  // namespace

class TestWindowStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qputenv("VREK_LAUNCHER_SCHEME", "light"); }

    void overridesReachTheBundledRunner()
    {
        UiFixture fx;
        fx.writeLauncherJson({});
        LaunchOptions options;
        options.jobsSet = true;
        options.jobs = 3;
        options.indexSet = true;
        options.index = QStringLiteral("http://127.0.0.1:9/index.json");
        WindowSession session(sample(), options);
        auto* runner = qobject_cast<BundledPrepareRunner*>(&session.app().runner());
        QVERIFY(runner);
        QCOMPARE(runner->jobs(), 3);
        QCOMPARE(runner->indexUrl(), options.index);
        QCOMPARE(runner->releaseTag(), BundledPrepareRunner(nullptr).releaseTag());
    }

    void overridesIgnoredByOtherRunners()
    {
        UiFixture fx;
        fx.writeLauncherJson({});
        qputenv("VREK_LAUNCHER_FAKE_PREPARE", "ok");
        LaunchOptions options;
        options.jobsSet = true;
        options.jobs = 3;
        options.releaseSet = true;
        options.release = QStringLiteral("v9");
        WindowSession session(sample(), options);
        qunsetenv("VREK_LAUNCHER_FAKE_PREPARE");
        QVERIFY(!qobject_cast<BundledPrepareRunner*>(&session.app().runner()));
    }

    void relativeIsoOpensSetupOnceWithAbsolutePath()
    {
        UiFixture fx;
        const QString current = fx.makeFile(QStringLiteral("current.iso"));
        fx.writeLauncherJson(oneDisc(current));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(fx.root());
        LaunchOptions options;
        options.isoSet = true;
        options.iso = QStringLiteral("discs/../discs/given.iso");
        WindowSession session(sample(), options);
        QDir::setCurrent(previous);
        QVERIFY(session.window().isSetupShown());
        // The continuation would have opened the setup page on the current disc instead.
        QCOMPARE(setupDiscPath(session.window()), fx.root() + QStringLiteral("/discs/given.iso"));
    }

    void continuationOpensSetupWhenNotReady_data()
    {
        QTest::addColumn<bool>("emptyIso");
        QTest::newRow("no --iso") << false;
        // The desktop entry's "--iso=%f" without a file: started from the menu, not on a disc.
        QTest::newRow("an empty --iso") << true;
    }

    void continuationOpensSetupWhenNotReady()
    {
        QFETCH(bool, emptyIso);
        UiFixture fx;
        const QString current = fx.makeFile(QStringLiteral("current.iso"));
        fx.writeLauncherJson(oneDisc(current));
        LaunchOptions options;
        options.noUpdate = true;
        options.isoSet = emptyIso;
        WindowSession session(sample(), options);
        QVERIFY(session.window().isSetupShown());
        QCOMPARE(setupDiscPath(session.window()), current);
    }

    void continuationKeepsShellWhenReady()
    {
        UiFixture fx;
        fx.writeReadyDisc();
        WindowSession session(sample(), LaunchOptions());
        QVERIFY(!session.window().isSetupShown());
        QVERIFY(session.window().isVisible());
    }

    void noDescriptionWindowExplains_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("none beside the application") << false;
        QTest::newRow("damaged description") << true;
    }

    void noDescriptionWindowExplains()
    {
        QFETCH(bool, damaged);
        QTemporaryDir dir;
        QStringList candidates;
        if (damaged) {
            candidates << dir.filePath(QStringLiteral("korvane.json"));
            QFile file(candidates.first());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\"name\": \"Korvane\",");
        }
        QString error;
        QVERIFY(!loadFirstGameDescription(candidates, &error));
        if (damaged)
            QVERIFY2(error.startsWith(candidates.first() + QStringLiteral(" is not a game description: ")),
                     qPrintable(error));
        else
            QCOMPARE(error, QStringLiteral("No game description was found beside the application."));
        const auto window = makeNoDescriptionWindow(error);
        QCOMPARE(window->windowTitle(), QStringLiteral("Korvane Launcher"));
        QCOMPARE(window->minimumSize(), QSize(640, 240));
        auto* title = window->findChild<QLabel*>(QStringLiteral("no_description_title"));
        auto* text = window->findChild<QLabel*>(QStringLiteral("no_description_text"));
        QVERIFY(title && text);
        QCOMPARE(title->text(), QStringLiteral("This launcher has no game to launch"));
        QCOMPARE(title->font().pixelSize(), 17);
        QCOMPARE(text->text(), error + QStringLiteral("\n\nA game ships the launcher with its description beside it. "
                                                      "Download the complete release for your computer and open "
                                                      "the launcher from it."));
        QVERIFY(text->wordWrap());
        QCOMPARE(text->textFormat(), Qt::PlainText);
    }
};

QTEST_MAIN(TestWindowStartup)
#include "window_startup_test.moc"
