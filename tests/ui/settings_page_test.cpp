// The settings page over the sample title: the empty state, changes written to the
// game's settings file and read back, locks, and the folder rows following the model.
#include "page_fixture.h"

#include "app/launcher_app.h"
#include "description/settings_file.h"
#include "library/game_folder.h"
#include "ui/pages/settings_page.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/folder_row.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/settings_row.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace vrek::launcher;
using namespace vrek::test;

namespace {

// Gives null for an unknown key. The tests use the result without checking, so a key passed here
// must belong to a row of the page.
SettingsRow* rowFor(const SettingsPage& page, const QString& key)
{
    for (SettingsRow* row : page.rows()) {
        if (row->key() == key)
            return row;
    }
    return nullptr;
}

// Matches the dynamic property folder_id, not the object name, so the ids are short ones such as
// "game" or "saves". Null when no row carries the id.
FolderRow* folderFor(const SettingsPage& page, const QString& id)
{
    for (FolderRow* row : page.folders()) {
        if (row->property("folder_id").toString() == id)
            return row;
    }
    return nullptr;
}

}  // namespace

// Each test loads its own launcher from a fixture and puts a page over it. Options have to be set
// before load, because the page is built on the application that load returns.
class SettingsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyUntilAFolderIsChosen()
    {
        UiFixture launcher;
        LauncherApp& app = launcher.load();
        SettingsPage page(app);
        page.resize(1000, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(page.empty()->isVisible());
        QVERIFY(!page.content()->isVisible());
        // One spy counts both ways of asking for a folder: the button of the empty state brings it
        // to 1, and the change button of the game's row later brings it to 2.
        QSignalSpy requested(&page, &SettingsPage::folderRequested);
        QTest::mouseClick(page.empty()->primary(), Qt::LeftButton);
        QCOMPARE(requested.count(), 1);
        // The folder rows exist in the empty state as well, but have no path to show.
        for (FolderRow* row : page.folders())
            QCOMPARE(row->path(), QString());

        // No reload follows: the page has to switch from the empty state to its content through
        // the model's own notice.
        app.setGameFolder(launcher.gameFolder(), true);
        QVERIFY(!page.empty()->isVisible());
        QVERIFY(page.content()->isVisible());
        QCOMPARE(folderFor(page, QStringLiteral("game"))->path(), launcher.gameFolder());
        // A folder inside the game folder is shown relative to it, while path keeps the absolute
        // location.
        QCOMPARE(folderFor(page, QStringLiteral("saves"))->shownText(), QStringLiteral("cache/saves"));
        QCOMPARE(folderFor(page, QStringLiteral("saves"))->path(),
                 launcher.gameFolder() + QStringLiteral("/cache/saves"));
        QTest::mouseClick(folderFor(page, QStringLiteral("game"))->change(), Qt::LeftButton);
        QCOMPARE(requested.count(), 2);
    }

    void changesAreWrittenAndReadBack()
    {
        UiFixture launcher;
        launcher.options.gameFolder = launcher.gameFolder();
        LauncherApp& app = launcher.load();
        SettingsPage page(app);
        // The page is made tall because the rows are clicked with the mouse where they lie.
        page.resize(1000, 1400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QString ini = app.settingsPath();
        QCOMPARE(page.note()->text(),
                 QStringLiteral("Written to korvane.ini in the game folder, the file the game reads."));

        // The defaults until the file says otherwise; the renderer offers no Direct3D here.
        SettingsRow* renderer = rowFor(page, QStringLiteral("video.renderer"));
        QCOMPARE(renderer->value(), QStringLiteral("vulkan"));
        QVERIFY(!renderer->segmentedControl()->optionValues().contains(QStringLiteral("d3d11")));
        // This setting is picked from a menu, not from a segmented control, so its label is read
        // from the menu's text further down.
        QVERIFY(rowFor(page, QStringLiteral("video.resolution"))->menu());

        // The file is read right after the click: a choice is written at once, with no separate
        // save step.
        clickChoice(renderer, QStringLiteral("opengl"));
        QCOMPARE(readSettingValue(ini, QStringLiteral("video.renderer")), QStringLiteral("opengl"));

        SettingsRow* vsync = rowFor(page, QStringLiteral("video.vsync"));
        SettingsRow* limit = rowFor(page, QStringLiteral("video.frame_limit"));
        // The lock comes from another row's value: vertical sync is on by default, so the frame
        // limit is disabled and its help says why. Turning the sync off must restore both the
        // control and its usual help.
        QVERIFY(!limit->control()->isEnabled());
        QCOMPARE(limit->help()->text(), QStringLiteral("Vertical sync sets the frame rate while it is on."));
        clickChoice(vsync, QStringLiteral("off"));
        QCOMPARE(readSettingValue(ini, QStringLiteral("video.vsync")), QStringLiteral("off"));
        QVERIFY(limit->control()->isEnabled());
        QCOMPARE(limit->help()->text(), QStringLiteral("The most frames the game shows in a second."));

        // What another program wrote shows on reload, and locks follow it.
        QVERIFY(writeSettingValue(ini, QStringLiteral("video.vsync"), QStringLiteral("yes")));
        // These values go into the file past the page, which keeps showing the old ones until
        // reload.
        QVERIFY(writeSettingValue(ini, QStringLiteral("audio.volume"), QStringLiteral("25")));
        QVERIFY(writeSettingValue(ini, QStringLiteral("video.aspect"), QStringLiteral("21:9")));  // no such choice
        QVERIFY(writeSettingValue(ini, QStringLiteral("video.resolution"), QStringLiteral("8")));
        page.reload();
        // The file says "yes" and the row reports its option "on", so the spelling is normalised
        // before the lock on the frame limit is worked out from it.
        QCOMPARE(vsync->value(), QStringLiteral("on"));
        QVERIFY(!limit->control()->isEnabled());
        QCOMPARE(rowFor(page, QStringLiteral("audio.volume"))->value(), QStringLiteral("25"));
        // A value that is not among the row's choices is not shown; the row falls back to "4:3".
        QCOMPARE(rowFor(page, QStringLiteral("video.aspect"))->value(), QStringLiteral("4:3"));
        QCOMPARE(rowFor(page, QStringLiteral("video.resolution"))->menu()->text(), QStringLiteral("8x (5K)"));
        // The renderer chosen by click earlier survives, since writing the other keys left its
        // line in the file alone.
        QCOMPARE(renderer->value(), QStringLiteral("opengl"));
    }

    void subfolderRowsFollowTheModel()
    {
        UiFixture launcher;
        launcher.options.gameFolder = launcher.gameFolder();
        LauncherApp& app = launcher.load();
        SettingsPage page(app);
        page.resize(1000, 1400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The same folder has a row on the setup page too; here the object name ends in
        // "_settings".
        FolderRow* cache = folderFor(page, QStringLiteral("cache"));
        QCOMPARE(cache->objectName(), QStringLiteral("folder_cache_settings"));
        QVERIFY(!cache->change()->isVisible());  // no settings key: not changeable
        QVERIFY(!cache->toolTip().isEmpty());
        FolderRow* cards = folderFor(page, QStringLiteral("memcards"));
        QVERIFY(cards->change()->isVisible());

        // Answers the folder dialog in place of a player and records its title and starting
        // folder. It has to exist before the click that opens the dialog.
        DialogRecorder dialog;
        dialog.answer = launcher.root() + QStringLiteral("/cards");
        QDir().mkpath(dialog.answer);
        QTest::mouseClick(cards->change(), Qt::LeftButton);
        QCOMPARE(dialog.title, QStringLiteral("Choose where the memory cards should be"));
        QCOMPARE(dialog.start, launcher.gameFolder());  // memcards does not exist yet
        QCOMPARE(cards->path(), dialog.answer);
        QCOMPARE(cards->shownText(), QString());  // outside: the full path is shown
        QVERIFY(!page.folderError()->isVisible());
    }

    // A move while the game is being built is refused in sight, and the row stays.
    void aSubfolderMoveDuringABuildIsRefusedInSight()
    {
        UiFixture launcher;
        const QString disc = launcher.writeReadyDisc();
        // In this mode the simulated build does not finish by itself, so it is still running when
        // the folder is moved. The test has to cancel it at the end.
        launcher.options.prepare.fakePrepare = QStringLiteral("hang");
        LauncherApp& app = launcher.load();
        SettingsPage page(app);
        page.resize(1000, 1400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QString message;
        QVERIFY2(app.prepare(disc, QString(), &message), qPrintable(message));
        FolderRow* cards = folderFor(page, QStringLiteral("memcards"));
        // Kept to show that the refused move left the row as it was, although the dialog gave an
        // answer.
        const QString before = cards->path();
        DialogRecorder dialog;
        dialog.answer = launcher.root() + QStringLiteral("/cards");
        QDir().mkpath(dialog.answer);
        QTest::mouseClick(cards->change(), Qt::LeftButton);
        QVERIFY(page.folderError()->isVisible());
        QCOMPARE(page.folderError()->text(),
                 QStringLiteral("The game's folders cannot change while the game is being prepared."));
        QCOMPARE(cards->path(), before);
        app.cancelPreparation();
    }
};

QTEST_MAIN(SettingsPageTest)
#include "settings_page_test.moc"
