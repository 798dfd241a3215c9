// The settings, about and save-states pages and the widgets that outlive them in German,
// through the real translator and the committed translation file; the Language row that
// switches it; the save-state count's plural forms in both languages.
#include "page_fixture.h"

#include "app/launcher_app.h"
#include "tests/support/committed_translation.h"
#include "description/language.h"
#include "library/game_folder.h"
#include "library/launcher_data.h"
#include "ui/pages/about_page.h"
#include "ui/pages/games_page.h"
#include "ui/pages/save_states_page.h"
#include "ui/pages/settings_page.h"
#include "ui/widgets/button_hints.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/disc_list.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/file_helpers.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/game_card.h"
#include "ui/widgets/progress_panel.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/settings_row.h"
#include "ui/widgets/sheet_overlay.h"
#include "ui/widgets/sidebar.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace vrek::launcher;
using namespace vrek::test;

namespace {

// Switches the process to German and compares what pages, tiles and widgets show with wording
// looked up by context and English source text, so few German strings are spelled out here. Most
// tests load a LauncherApp from a UiFixture, take a language guard, then build a page or refresh
// one. The installed language is shared by the whole process, so a test that changes it holds a
// guard that brings English back. Pages are made anew or refreshed after a switch, while widgets
// that live on need their queued change events delivered first.
const QString kSettings = QStringLiteral("vrek::launcher::SettingsPage");
const QString kAbout = QStringLiteral("vrek::launcher::AboutPage");
const QString kStates = QStringLiteral("vrek::launcher::SaveStatesPage");

// The context is the qualified class name, under which Qt files the strings a class passes to
// tr(). Moving a class to another namespace therefore changes the key its texts are looked up by.
QString german(const QString& context, const QString& source) { return committedGerman(context, source); }


// German for the scope's length.
struct GermanScope : EnglishAfterwards {
    // QVERIFY leaves by a bare return, which a constructor allows; a language that cannot be
    // installed is recorded as a failure of the running test.
    GermanScope() { QVERIFY(installLanguage(QStringLiteral("de"))); }
};

QString statesFolder(const UiFixture& launcher) { return launcher.gameFolder() + QStringLiteral("/cache/saves"); }

// Leaves exactly `count` state files in the folder. With 0 the folder exists but is empty, which
// is a different case from a folder that is not there.
void writeStates(const QString& folder, int count)
{
    // Clears earlier files first, so the number of cards can be compared with `count` exactly.
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    for (int i = 0; i < count; ++i)
        QVERIFY(writeFile(folder + QStringLiteral("/slot%1.ps2st").arg(i), QByteArray(64, 's')));
}

// Reads the choice back from disk rather than from the app, so a match shows that it was really
// written. JSON that does not parse or lacks the key gives an empty string, and the comparison
// fails.
QString storedLanguage(const UiFixture& launcher)
{
    return QJsonDocument::fromJson(readFile(launcher.dataFolder() + QStringLiteral("/launcher.json")))
        .object()
        .value(QStringLiteral("language"))
        .toString();
}

}  // namespace

class PageLanguagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pagesInGerman()
    {
        UiFixture launcher;
        LauncherApp& app = launcher.load();
        // Taken before the pages are made, so their constructors already run in German. Locals are
        // destroyed in reverse order, so English returns after the pages are gone.
        const GermanScope de;

        SettingsPage settings(app);
        // The fixture names no game folder here, which is why the page shows its notice about
        // choosing one.
        QCOMPARE(settings.empty()->title()->text(),
                 german(kSettings, QStringLiteral("Choose where the game lives first")));
        QCOMPARE(settings.empty()->primary()->text(), german(kSettings, QStringLiteral("Choose a folder\u2026")));
        QCOMPARE(settings.language()->label()->text(), german(kSettings, QStringLiteral("Language")));
        // The languages are named in their own tongue; only "System" is translated.
        QCOMPARE(settings.language()->segmentedControl()->optionLabels(),
                 QStringList({german(kSettings, QStringLiteral("System")), QStringLiteral("English"),
                              QStringLiteral("Deutsch")}));

        // The about page takes the sheet by reference, so the sheet is declared first and outlives
        // it.
        DetailsSheet sheet(nullptr);
        AboutPage about(app, sheet);
        QCOMPARE(about.gameFolderPath()->text(), german(kAbout, QStringLiteral("not chosen yet")));
        // Just the end of the line is compared, since other text may stand before it; a mismatch
        // prints the whole line.
        QVERIFY2(about.version()->text().endsWith(german(kAbout, QStringLiteral("Game not prepared yet"))),
                 qPrintable(about.version()->text()));
        QCOMPARE(about.forget()->text(), german(kAbout, QStringLiteral("Forget\u2026")));

        SaveStatesPage states(app);
        QCOMPARE(states.empty()->text()->text(),
                 german(kStates, QStringLiteral("Save states are kept in the game folder, beside the game.")));
        QCOMPARE(states.openFolder()->text(), german(kStates, QStringLiteral("Open the folder")));
    }

    // The library's tiles: a ready disc's state and actions in German.
    void gamesPageInGerman()
    {
        UiFixture launcher;
        launcher.writeReadyDisc();
        LauncherApp& app = launcher.load();
        const GermanScope de;
        GamesPage games(app);
        // A different count ends the test here, so first() below has a card to return.
        QCOMPARE(games.discs()->cardList().size(), 1);
        const GameCard& tile = *games.discs()->cardList().first();
        const QString context = QStringLiteral("vrek::launcher::GameCard");
        QCOMPARE(tile.action()->text(), german(context, QStringLiteral("Play")));
        QCOMPARE(tile.status()->text(), german(context, QStringLiteral("Ready to play.")));
        QCOMPARE(tile.removeButton()->text(), german(context, QStringLiteral("Remove from the list")));
        QCOMPARE(tile.steamAction()->text(), german(context, QStringLiteral("Add to Steam")));
    }

    // Sizes take the language's decimal sign and digit groups; English keeps its own.
    void sizesInEachLanguage()
    {
        const qint64 mib = 1024 * 1024;
        // Worked from left to right: 3 * 1048576 / 2 is 1572864, and times 1024 that is 1610612736
        // bytes, one and a half times 1024 * 1024 * 1024.
        QCOMPARE(sizeText(3 * mib / 2 * 1024), QStringLiteral("1.5 GB"));
        // 1000 stays below the 1024 at which the unit would change, and it has enough digits to
        // show whether a group sign is put in.
        QCOMPARE(sizeText(1000 * mib), QStringLiteral("1000 MB"));
        const GermanScope de;
        QCOMPARE(sizeText(3 * mib / 2 * 1024), QStringLiteral("1,5 GB"));
        QCOMPARE(sizeText(1000 * mib), QStringLiteral("1.000 MB"));
    }

    // Both columns stop just before the folder, whose path differs from run to run. The German one
    // keeps %n unfilled, so it can be compared with the translation file as well as with the page.
    // Zero takes the plural in both languages.
    void saveStateCounts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("germanForm");
        QTest::newRow("none") << 0 << QStringLiteral("0 save states in ") << QStringLiteral("%n Speicherstände in ");
        QTest::newRow("one") << 1 << QStringLiteral("1 save state in ") << QStringLiteral("%n Speicherstand in ");
        QTest::newRow("two") << 2 << QStringLiteral("2 save states in ") << QStringLiteral("%n Speicherstände in ");
        QTest::newRow("five") << 5 << QStringLiteral("5 save states in ") << QStringLiteral("%n Speicherstände in ");
    }

    // Builds the page in English, then switches the language and refreshes that same page, so both
    // wordings are checked over one set of files.
    void saveStateCounts()
    {
        QFETCH(int, count);
        QFETCH(QString, english);
        QFETCH(QString, germanForm);
        UiFixture launcher;
        launcher.options.gameFolder = launcher.gameFolder();
        writeStates(statesFolder(launcher), count);
        LauncherApp& app = launcher.load();
        // The summary shows the folder in its display form, so the expected text has to go through
        // displayPath() too.
        const QString where = app.data().displayPath(statesFolder(launcher));

        SaveStatesPage page(app);
        QCOMPARE(page.stateCards().size(), count);
        QCOMPARE(page.summary()->text(), english + where);
        // The form the file gives for this count, so a German form that lost its %n shows.
        const QStringList forms = german(kStates, QStringLiteral("%n save state(s) in %1")).split(QLatin1Char('|'));
        // The lookup returns the plural forms joined by a bar. For the row "one", a piece reading
        // "%n Speicherstand in %1" must be among them.
        QVERIFY(forms.contains(germanForm + QStringLiteral("%1")));
        const GermanScope de;
        page.refresh();
        QCOMPARE(page.summary()->text(),
                 QString(germanForm).replace(QStringLiteral("%n"), QString::number(count)) + where);
    }

    // The choice is kept at once and a page made afterwards speaks it; "English" brings the
    // source texts back.
    void languageRowSwitches()
    {
        UiFixture launcher;
        LauncherApp& app = launcher.load();
        // Installs no language itself; the clicks below do that, and the guard undoes them.
        const EnglishAfterwards restore;
        QSignalSpy changed(&app, &LauncherApp::languageChanged);
        auto page = std::make_unique<SettingsPage>(app);
        auto* chooser = page->findChild<SegmentedControl*>(QStringLiteral("language"));
        QVERIFY(chooser != nullptr);
        // With nothing chosen yet, the row stands on "system".
        QCOMPARE(chooser->value(), QStringLiteral("system"));
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(chooser);
        QCOMPARE(access->text(QAccessible::Name), QStringLiteral("Language"));

        clickChoice(page->language(), QStringLiteral("de"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(currentLanguage(), QStringLiteral("de"));
        QCOMPARE(storedLanguage(launcher), QStringLiteral("de"));
        // The page is never shown, so isVisible() would be false in any case. isVisibleTo() asks
        // whether the label would appear if the page did.
        QVERIFY(!page->languageError()->isVisibleTo(page.get()));
        // The new page is built before the old one is deleted. From here on `chooser` and `access`
        // belong to a page that is gone and must not be used.
        page = std::make_unique<SettingsPage>(app);
        QCOMPARE(page->language()->value(), QStringLiteral("de"));
        QCOMPARE(page->empty()->title()->text(),
                 german(kSettings, QStringLiteral("Choose where the game lives first")));

        clickChoice(page->language(), QStringLiteral("en"));
        QCOMPARE(storedLanguage(launcher), QStringLiteral("en"));
        page = std::make_unique<SettingsPage>(app);
        QCOMPARE(page->empty()->title()->text(), QStringLiteral("Choose where the game lives first"));
    }

    // launcher.json that cannot be written: the language still changes, and the page says why
    // it will not be kept.
    void aChoiceNotKeptIsSaid()
    {
        UiFixture launcher;
        LauncherApp& app = launcher.load();
        SettingsPage page(app);
        const EnglishAfterwards restore;
        const QString launcherJson = launcher.dataFolder() + QStringLiteral("/launcher.json");
        // A folder takes the file's place, and the entry inside keeps it from being empty. Such a
        // path can neither be opened for writing nor replaced by renaming a file over it, even
        // where permission bits would not stop the user.
        QFile::remove(launcherJson);
        QVERIFY(QDir().mkpath(launcherJson + QStringLiteral("/x")));
        clickChoice(page.language(), QStringLiteral("de"));
        QCOMPARE(currentLanguage(), QStringLiteral("de"));
        QVERIFY(page.languageError()->isVisibleTo(&page));
        QVERIFY(!page.languageError()->text().isEmpty());
        // The window makes its pages anew in the new language: the new one says it too.
        SettingsPage remade(app);
        QVERIFY(remade.languageError()->isVisibleTo(&remade));
        // Nobody clicked on the second page, so its message has to come from what the app
        // remembers.
        QCOMPARE(remade.languageError()->text(), page.languageError()->text());
    }

    // Widgets the window keeps while it rebuilds its pages turn their own words over.
    void widgetsOutsideThePagesRetranslate()
    {
        // Declared before its children, which are locals too. They are destroyed first and detach
        // themselves; a window that went first would try to delete objects on the stack.
        QWidget window;
        Sidebar sidebar(QStringLiteral("Korvane"), QStringLiteral("1.0"), {QStringLiteral("Games")}, &window);
        // Gives the folder line a path before the switch, so the sidebar has to put that path into
        // the German sentence again.
        sidebar.setFolder(QStringLiteral("/x"), false);
        DetailsSheet details(&window);
        details.showText(QStringLiteral("log"));
        ButtonHints hints(&window);
        QSignalSpy asked(&hints, &ButtonHints::languageChanged);
        const QString sidebarContext = QStringLiteral("vrek::launcher::Sidebar");
        const QString detailsContext = QStringLiteral("vrek::launcher::DetailsSheet");
        {
            const GermanScope de;
            // No event loop runs here. Qt queues the language change for top-level windows, and
            // the widgets hear of it when the queue is delivered.
            QCoreApplication::sendPostedEvents();
            QCOMPARE(sidebar.open()->text(), german(sidebarContext, QStringLiteral("Open")));
            QCOMPARE(sidebar.open()->accessibleName(),
                     german(sidebarContext, QStringLiteral("Open the launcher's data folder")));
            QCOMPARE(sidebar.folderLine(),
                     german(sidebarContext, QStringLiteral("Game folder: %1")).arg(QStringLiteral("/x")));
            QCOMPARE(details.sheet()->title()->text(), german(detailsContext, QStringLiteral("Details")));
            QCOMPARE(details.sheet()->title()->accessibleName(), german(detailsContext, QStringLiteral("Details")));
            QCOMPARE(details.log()->accessibleName(), german(detailsContext, QStringLiteral("Log")));
            // A lower bound, since the number of change events one switch causes is not what this
            // test is about.
            QVERIFY(asked.count() >= 1);
        }
        // The guard's scope has closed, and the change back to English is queued in the same way.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(sidebar.open()->text(), QStringLiteral("Open"));
        QCOMPARE(details.sheet()->title()->text(), QStringLiteral("Details"));
    }

    // A runner's estimate is either a whole sentence or a phrase the panel puts into its own.
    void estimateWholeOrInASentence()
    {
        ProgressPanel panel;
        BuildProgress build;
        build.estimate = QStringLiteral("Under two minutes on a recent computer.");
        build.estimateIsSentence = true;
        panel.showBuild(build);
        QCOMPARE(panel.detail()->text(), build.estimate);
        // The same panel is reused, so the second call must replace the first text. Without the
        // sentence flag, "usual speed" is put after the panel's own "usually".
        build.estimate = QStringLiteral("usual speed");
        build.estimateIsSentence = false;
        panel.showBuild(build);
        QCOMPARE(panel.detail()->text(), QStringLiteral("usually usual speed"));
    }
};

QTEST_MAIN(PageLanguagesTest)
#include "page_languages_test.moc"
