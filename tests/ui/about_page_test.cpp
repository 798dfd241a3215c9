// The about page: versions, unsupported notes shown literally, path rows that follow the
// chosen game folder, licences, and the forget sheet with its home-folder rule.
#include "page_fixture.h"
#include "url_recorder.h"

#include "app/launcher_app.h"
#include "library/game_folder.h"
#include "library/launcher_data.h"
#include "library/prepared_record.h"
#include "ui/pages/about_page.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/sheet_overlay.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace vrek::launcher;
using namespace vrek::test;

namespace {

// Holds the page and its details sheet in one shown window. Both are children of window and go
// with it. Each test makes its UiFixture first, so the page is destroyed before the app it was
// built on.
struct AboutWindow {
    explicit AboutWindow(LauncherApp& app)
    {
        window.resize(1100, 900);
        sheet = new DetailsSheet(&window);
        page = new AboutPage(app, *sheet, &window);
        // The page is in no layout, so it is given the window's size by hand.
        page->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    DetailsSheet* sheet = nullptr;
    AboutPage* page = nullptr;
};

}  // namespace

// QTest runs each private slot as one test. Every slot builds its own fixtures, so the folders and
// records one test writes are not the next one's starting point.
class AboutPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void versionsAndPreparedLine()
    {
        UiFixture launcher;
        launcher.options.gameFolder = launcher.gameFolder();
        LauncherApp& app = launcher.load();
        AboutWindow w(app);
        const QStringList lines = w.page->version()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).startsWith(QStringLiteral("Launcher win-test-7")));
        QVERIFY(lines.at(0).endsWith(QStringLiteral(" \u00b7 Qt %1").arg(QString::fromLatin1(qVersion()))));
        QCOMPARE(lines.at(1), QStringLiteral("Game not prepared yet"));

        const QString program = launcher.gameFolder() + QStringLiteral("/korvane");
        QVERIFY(writeFile(program, "#!/bin/sh\n"));
        PreparedRecord record;
        record.binary = program;
        record.launcherVersion = QStringLiteral("win-test-6");
        // The time of day is set too, but the expected line shows the date alone, as 2026-03-04.
        record.when = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
        QVERIFY(app.gameFolder().writePrepared(record));
        // The record was written through the game folder, so the app's signal is raised by hand
        // here. The next comparison does not wait, so the page has to rewrite its line before the
        // emit returns.
        Q_EMIT app.stateChanged();
        QCOMPARE(w.page->version()->text().section(QLatin1Char('\n'), 1),
                 QStringLiteral("Game prepared 2026-03-04 by launcher win-test-6"));
    }

    void unsupportedNotesAreEscaped()
    {
        GameDescription description = sampleDescription();
        description.unsupported = {{QStringLiteral("Discs <bin/cue> & more"), QStringLiteral("Only <b>ISO</b>.")}};
        UiFixture launcher;
        AboutWindow w(launcher.load(description));
        QLabel* label = w.page->unsupported();
        QCOMPARE(label->objectName(), QStringLiteral("about_unsupported"));
        // The outer bold tags are the page's own markup around the title. The title's angle
        // brackets and ampersand must arrive as entities, or the label would read "<bin/cue>" as a
        // tag and drop it.
        QVERIFY(label->text().contains(QStringLiteral("<b>Discs &lt;bin/cue&gt; &amp; more</b>")));
        QVERIFY(label->text().contains(QStringLiteral("Only &lt;b&gt;ISO&lt;/b&gt;.")));

        // With no unsupported entries the page falls back to one fixed sentence in plain text. A
        // second fixture loads the changed description, as the first window already shows the old
        // one.
        description.unsupported.clear();
        UiFixture other;
        AboutWindow none(other.load(description));
        QCOMPARE(none.page->unsupported()->text(),
                 QStringLiteral("Everything the game description names is supported."));
        QCOMPARE(none.page->unsupported()->textFormat(), Qt::PlainText);
    }

    void gameFolderRowFollowsTheChoice()
    {
        UiFixture launcher;
        LauncherApp& app = launcher.load();
        AboutWindow w(app);
        QCOMPARE(w.page->gameFolderPath()->text(), QStringLiteral("not chosen yet"));
        QVERIFY(!w.page->gameFolderOpen()->isEnabled());
        QCOMPARE(w.page->gameFolderOpen()->accessibleName(), QStringLiteral("Open Game folder"));
        // All three path labels share one object name, so they are told apart by position: the
        // launcher's data folder is at 1 and its logs folder at 2.
        const QList<QLabel*> paths = w.page->findChildren<QLabel*>(QStringLiteral("about_path"));
        QCOMPARE(paths.size(), 3);
        QCOMPARE(paths.at(1)->text(), app.data().displayPath(app.data().folder()));
        QCOMPARE(paths.at(2)->text(), app.data().displayPath(app.data().logsFolder()));

        // The folder name holds an opening tag, which a label that guesses its text format could
        // take for markup. The expected text also shows the home folder shortened to "~".
        const QString folder = launcher.home() + QStringLiteral("/<i>Korvane Game");
        QDir().mkpath(folder);
        app.setGameFolder(folder, true);
        QCOMPARE(w.page->gameFolderPath()->text(), QStringLiteral("~/<i>Korvane Game"));
        QVERIFY(showsLiterally(w.page->gameFolderPath()));
        QVERIFY(w.page->gameFolderOpen()->isEnabled());
        // The recorder has to exist before the click so that it receives the address. Comparing
        // the whole list also proves that one click opens the folder once.
        UrlRecorder files;
        QTest::mouseClick(w.page->gameFolderOpen(), Qt::LeftButton);
        QCOMPARE(files.opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
    }

    void licences()
    {
        UiFixture launcher;
        AboutWindow w(launcher.load());
        QCOMPARE(w.page->licenceButtons().size(), 1);
        QTest::mouseClick(w.page->licenceButtons().first(), Qt::LeftButton);
        QVERIFY(w.sheet->sheet()->isVisible());
        QCOMPARE(w.sheet->log()->toPlainText(),
                 QStringLiteral("titles/korvane-sample-LICENSE.txt is not beside this application."));

        // Looked for in Resources, beside, then one folder up.
        const QString app = launcher.root() + QStringLiteral("/release/bin");
        // The three copies are written from the last place searched to the first, so each new file
        // must win over those already there. For release/bin the places are release/Resources,
        // then release/bin, then release.
        QVERIFY(writeFile(launcher.root() + QStringLiteral("/release/LICENSE.txt"), "up"));
        QCOMPARE(findLicenceFile(app, QStringLiteral("LICENSE.txt")),
                 launcher.root() + QStringLiteral("/release/LICENSE.txt"));
        QVERIFY(writeFile(app + QStringLiteral("/LICENSE.txt"), "beside"));
        QCOMPARE(findLicenceFile(app, QStringLiteral("LICENSE.txt")), app + QStringLiteral("/LICENSE.txt"));
        QVERIFY(writeFile(launcher.root() + QStringLiteral("/release/Resources/LICENSE.txt"), "bundle"));
        QCOMPARE(findLicenceFile(app, QStringLiteral("LICENSE.txt")),
                 launcher.root() + QStringLiteral("/release/Resources/LICENSE.txt"));
        // A name found in none of the places gives an empty string, not a path that does not
        // exist.
        QCOMPARE(findLicenceFile(app, QStringLiteral("NONE.txt")), QString());
        // An installed prefix keeps it with the titles, in share/<app folder>.
        const QString installed = launcher.root() + QStringLiteral("/usr/share/" VREK_APP_FOLDER "/titles/L.txt");
        QVERIFY(writeFile(installed, "installed"));
        QCOMPARE(findLicenceFile(launcher.root() + QStringLiteral("/usr/bin"), QStringLiteral("titles/L.txt")),
                 installed);
    }

    void forgetSheet()
    {
        UiFixture launcher;
        // The data folder inside the home folder: forgetting may delete it.
        qputenv("LOCALAPPDATA", (launcher.home() + QStringLiteral("/AppData/Local")).toUtf8());
        LauncherApp& app = launcher.load();
        const QString data = app.data().folder();
        // 3000 bytes are 2.9 units of 1024, and the sheet is expected to say "2 KB", so sizes are
        // rounded down to whole kilobytes.
        QVERIFY(writeFile(data + QStringLiteral("/launcher.json"), QByteArray(3000, ' ')));
        AboutWindow w(app);

        QTest::mouseClick(w.page->forget(), Qt::LeftButton);
        // A QPointer turns null when its object is deleted, which lets the test tell a sheet that
        // is merely hidden from one that is gone.
        QPointer<SheetOverlay> sheet = w.page->forgetSheet();
        QVERIFY(sheet && sheet->isVisible());
        const QLabel* text = sheet->findChild<QLabel*>(QStringLiteral("forget_text"));
        QVERIFY(text->text().startsWith(QStringLiteral("This deletes the launcher's own folder ~/AppData/Local/")));
        QVERIFY(text->text().contains(QStringLiteral(" (2 KB): ")));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(!sheet->isVisible());
        QTRY_VERIFY(!sheet);  // deleted once dismissed
        // Dismissing the sheet with Escape must leave the data folder in place.
        QVERIFY(QFileInfo(data).isDir());

        QTest::mouseClick(w.page->forget(), Qt::LeftButton);
        sheet = w.page->forgetSheet();
        QTest::mouseClick(sheet->findChild<FlatButton*>(QStringLiteral("forget_confirm")), Qt::LeftButton);
        // Checked without waiting: the folder has to be gone by the time the click on the confirm
        // button returns, while the sheet itself may be deleted later.
        QVERIFY(!QFileInfo::exists(data));
        QTRY_VERIFY(!sheet);
    }

    void forgetDeletesNothingOutsideHome()
    {
        UiFixture launcher;  // data under root/appdata, home is root/home
        LauncherApp& app = launcher.load();
        const QString data = app.data().folder();
        // Checks the test's own precondition. Were the data folder inside the home folder, the
        // page would be allowed to delete it and the last check would mean nothing.
        QVERIFY(!isStrictlyInside(data, app.data().homeFolder()));
        AboutWindow w(app);
        QTest::mouseClick(w.page->forget(), Qt::LeftButton);
        QTest::mouseClick(w.page->forgetSheet()->findChild<FlatButton*>(QStringLiteral("forget_confirm")),
                          Qt::LeftButton);
        // The confirm button was really pressed, so it is the home-folder rule that keeps the
        // folder, not a missing confirmation.
        QVERIFY(QFileInfo(data).isDir());
    }
};

QTEST_MAIN(AboutPageTest)
#include "about_page_test.moc"
