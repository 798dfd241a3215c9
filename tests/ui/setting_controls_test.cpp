// The settings building blocks as a player uses them: segments by mouse and keys, the
// switch, the choice of control for a row, the menu button, locks, folder rows.
#include "page_fixture.h"

#include "app/launcher_app.h"
#include "ui/pages/settings_page.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/folder_row.h"
#include "ui/widgets/progress_panel.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/settings_row.h"
#include "ui/widgets/switch_control.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace vrek::launcher;
using namespace vrek::test;

namespace {

// Makes the values v0, v1 and so on with the texts Choice 0, Choice 1. The empty last field of a
// choice ties it to no system. Without a kind, the number of choices decides which control the row
// gets.
SettingRowSpec choiceRow(const QString& key, int choices, const QString& kind = QString())
{
    SettingRowSpec row;
    row.key = key;
    row.label = QStringLiteral("Row %1").arg(key);
    row.kind = kind;
    for (int i = 0; i < choices; ++i)
        row.choices.append({QStringLiteral("v%1").arg(i), QStringLiteral("Choice %1").arg(i), {}});
    return row;
}

// A switch row has no choices; its kind alone selects the control, and the label is simply the
// key.
SettingRowSpec switchRow(const QString& key, const QString& defaultValue)
{
    SettingRowSpec row;
    row.key = key;
    row.label = key;
    row.kind = QStringLiteral("switch");
    row.default_ = defaultValue;
    return row;
}

// Picks the menu entry with `value` as soon as the menu pops up.
void pickFromMenuSoon(const QString& value)
{
    // Must be called before the click that opens the menu: the zero timer fires once the event
    // loop runs again, and by then the menu is the active popup.
    QTimer::singleShot(0, [value] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            if (action->data().toString() == value) {
                // Highlights the entry and presses Return, so the choice goes through the menu's
                // own key handling instead of triggering the action directly.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // Without a matching entry the menu is closed, so it does not stay open over the rest of
        // the test; the caller's checks then see no change.
        menu->close();
    });
}

}  // namespace

class SettingControlsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void segmentsFollowKeysAndMouse()
    {
        SegmentedControl control;
        control.setOptions({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")},
                           {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        // Connected after setOptions(), so only the changes made from here on are counted.
        QSignalSpy spy(&control, &SegmentedControl::valueChanged);
        QCOMPARE(control.value(), QStringLiteral("1"));

        QTest::keyClick(&control, Qt::Key_Left);  // already first: nothing
        QCOMPARE(spy.count(), 0);
        QTest::keyClick(&control, Qt::Key_End);
        QCOMPARE(control.value(), QStringLiteral("3"));
        QTest::keyClick(&control, Qt::Key_Right);  // already last: nothing
        QTest::keyClick(&control, Qt::Key_Left);
        QTest::keyClick(&control, Qt::Key_Home);
        // End, Left and Home each changed the value, giving 3, 2 and 1; the two presses at the
        // ends added nothing.
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("3"));
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("2"));
        QCOMPARE(spy.at(2).at(0).toString(), QStringLiteral("1"));

        const int w = control.segmentWidth();
        // Three segments and a 2 pixel margin on both sides: with w = 60 that is 3 * 60 + 4 = 184.
        QCOMPARE(control.sizeHint(), QSize(3 * w + 4, 36));
        // Just inside the third segment. With w = 60 the third starts at 2 + 120 = 122 and the
        // click lands on 123, so a mistake of two pixels would hit its neighbour.
        QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(2 + 2 * w + 1, 10));
        QCOMPARE(control.value(), QStringLiteral("3"));
        QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(2 + 2 * w + 5, 10));  // same again
        // The segments end at 2 + 3 * w, so with w = 60 this is 183, inside the right margin.
        QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(3 * w + 3, 10));      // past the last
        QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(0, 10));              // left of the first
        // Of the four clicks only the first changed the value: 3 + 1 = 4.
        QCOMPARE(spy.count(), 4);
        QCOMPARE(control.value(), QStringLiteral("3"));

        QTest::mouseMove(&control, QPoint(2 + w / 2, 10));
        QTRY_COMPARE(control.hoveredIndex(), 0);

        // Setting the value from code does not emit; the count is still 4 at the end of this
        // block.
        control.setValue(QStringLiteral("2"));
        control.setValue(QStringLiteral("nine"));  // not an option: stays
        QCOMPARE(control.value(), QStringLiteral("2"));
        // A disabled control ignores the click on its first segment and keeps its value.
        control.setEnabled(false);
        QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(2 + w / 2, 10));
        QCOMPARE(control.value(), QStringLiteral("2"));
        QCOMPARE(spy.count(), 4);

        // With no options left there is no current segment, so the index is -1 and the value is
        // empty.
        control.setOptions({}, {});
        QCOMPARE(control.currentIndex(), -1);
        QCOMPARE(control.value(), QString());
    }

    void switchTogglesByKeysAndClick()
    {
        SwitchControl button;
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy spy(&button, &SwitchControl::toggled);
        QCOMPARE(button.sizeHint(), QSize(44, 26));
        QTest::keyClick(&button, Qt::Key_Return);
        QTest::keyClick(&button, Qt::Key_Enter);
        QTest::keyClick(&button, Qt::Key_Space);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(spy.count(), 4);
        // Four toggles, one for each way to press it, bring the switch back to where it started.
        QVERIFY(!button.isChecked());
    }

    // The kind is compared exactly, so "Switch" falls back to counting the choices. Six is the
    // largest number shown as segments and seven the first that becomes a menu.
    void controlFollowsKindAndCount_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("choices");
        QTest::addColumn<QString>("control");
        QTest::newRow("switch") << "switch" << 0 << "switch";
        QTest::newRow("Switch is not a switch") << "Switch" << 6 << "segments";
        QTest::newRow("six choices") << "" << 6 << "segments";
        QTest::newRow("seven choices") << "" << 7 << "menu";
    }

    void controlFollowsKindAndCount()
    {
        QFETCH(QString, kind);
        QFETCH(int, choices);
        QFETCH(QString, control);
        SettingsRow row(choiceRow(QStringLiteral("k"), choices, kind));
        QCOMPARE(row.objectName(), QStringLiteral("setting_k"));
        // One of the three accessors returns a control and the other two return null;
        // clickChoice() depends on that to tell the rows apart.
        QCOMPARE(row.switchButton() != nullptr, control == QLatin1String("switch"));
        QCOMPARE(row.segmentedControl() != nullptr, control == QLatin1String("segments"));
        QCOMPARE(row.menu() != nullptr, control == QLatin1String("menu"));
        QCOMPARE(row.control()->accessibleName(), QStringLiteral("Row k"));
    }

    void choicesForOtherSystemsAreDropped()
    {
        SettingRowSpec spec = choiceRow(QStringLiteral("video.renderer"), 2);
        // A choice may list the systems it is for, and an empty list means all of them. On Linux
        // the first two of these additions disappear and the third stays.
        spec.choices.append({QStringLiteral("d3d11"), QStringLiteral("Direct3D 11"), {QStringLiteral("windows")}});
        spec.choices.append({QStringLiteral("metal"), QStringLiteral("Metal"), {QStringLiteral("macos")}});
        spec.choices.append({QStringLiteral("here"), QStringLiteral("Here"), {QStringLiteral("linux")}});
        SettingsRow row(spec);
        QCOMPARE(row.segmentedControl()->optionValues(),
                 (QStringList{QStringLiteral("v0"), QStringLiteral("v1"), QStringLiteral("here")}));
        row.setValue(QStringLiteral("d3d11"));  // stored by another system: stays on the previous
        QCOMPARE(row.value(), QStringLiteral("v0"));
    }

    // Four spellings count as on. The comparison is case-sensitive, so TRUE is off, as is any text
    // the row does not know.
    void switchValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("on") << "on"
                            << "on";
        QTest::newRow("yes") << "yes"
                             << "on";
        QTest::newRow("1") << "1"
                           << "on";
        QTest::newRow("true") << "true"
                              << "on";
        QTest::newRow("TRUE") << "TRUE"
                              << "off";
        QTest::newRow("garbage") << "maybe"
                                 << "off";
    }

    void switchValues()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        SettingsRow row(switchRow(QStringLiteral("s"), QStringLiteral("off")));
        QSignalSpy spy(&row, &SettingsRow::valueChanged);
        row.setValue(stored);
        QCOMPARE(row.value(), shown);
        QCOMPARE(spy.count(), 0);  // setValue never emits
        // The click sends the row's key and the opposite of what is shown, in plain on/off form: a
        // stored "yes" shows as on and the click reports "off", not "no".
        QTest::mouseClick(row.switchButton(), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("s"));
        QCOMPARE(spy.at(0).at(1).toString(),
                 shown == QLatin1String("on") ? QStringLiteral("off") : QStringLiteral("on"));
    }

    void menuPicksAndIgnoresTheSameEntry()
    {
        // Seven choices, the smallest number that gives a menu, with a default in the middle so
        // that it cannot be mistaken for the first entry.
        SettingRowSpec spec = choiceRow(QStringLiteral("res"), 7);
        spec.default_ = QStringLiteral("v3");
        SettingsRow row(spec);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QCOMPARE(row.value(), QStringLiteral("v3"));
        QCOMPARE(row.menu()->text(), QStringLiteral("Choice 3"));
        QSignalSpy spy(&row, &SettingsRow::valueChanged);

        // Picking the current entry again is not a change, so no signal may follow.
        pickFromMenuSoon(QStringLiteral("v3"));
        QTest::mouseClick(row.menu(), Qt::LeftButton);
        QCOMPARE(spy.count(), 0);

        pickFromMenuSoon(QStringLiteral("v6"));
        QTest::mouseClick(row.menu(), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        // The second signal argument is the stored value; the button shows the text that belongs
        // to it.
        QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("v6"));
        QCOMPARE(row.menu()->text(), QStringLiteral("Choice 6"));

        row.setValue(QStringLiteral("v9"));  // no such choice: stays
        QCOMPARE(row.value(), QStringLiteral("v6"));
    }

    // The limit row names the key and value that lock it and the help to show meanwhile.
    // applySettingLocks() looks for the controlling row in the list it is given, and falls back to
    // the launcher's stored value when that row is not there.
    void lockFollowsTheControllingRow()
    {
        UiFixture launcher;
        LauncherApp& app = launcher.load();
        SettingsRow vsync(switchRow(QStringLiteral("video.vsync"), QStringLiteral("off")));
        SettingRowSpec limitSpec = choiceRow(QStringLiteral("video.frame_limit"), 3);
        limitSpec.help = QStringLiteral("Own help.");
        limitSpec.locked_by_key = QStringLiteral("video.vsync");
        limitSpec.locked_by_value = QStringLiteral("on");
        limitSpec.locked_by_help = QStringLiteral("Locked by vertical sync.");
        SettingsRow limit(limitSpec);
        const QList<SettingsRow*> rows{&vsync, &limit};

        // Nothing connects the two rows here, so the locks have to be applied again after each
        // change.
        applySettingLocks(rows, app);
        QVERIFY(limit.control()->isEnabled());
        QCOMPARE(limit.help()->text(), QStringLiteral("Own help."));

        vsync.setValue(QStringLiteral("on"));
        applySettingLocks(rows, app);
        QVERIFY(!limit.control()->isEnabled());
        // Only the control is locked; the label stays enabled, and the help line tells why the
        // choice is not available.
        QVERIFY(limit.label()->isEnabled());
        QCOMPARE(limit.help()->text(), QStringLiteral("Locked by vertical sync."));

        // Without the controlling row, the model's value decides (the sample's default is "on").
        applySettingLocks({&limit}, app);
        QVERIFY(!limit.control()->isEnabled());
    }

    void progressBarFillsAndSweeps()
    {
        ProgressPanel panel;
        panel.resize(400, 60);
        panel.setTitle(QStringLiteral("Preparing your game"));
        QCOMPARE(panel.title()->accessibleName(), QStringLiteral("Preparing your game"));
        panel.setIndeterminate(true);
        // The sweep runs only while the panel is indeterminate and visible; hiding stops it and
        // showing starts it again, without setIndeterminate() being called a second time.
        QVERIFY(!panel.isSweeping());  // hidden: no timer
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY(panel.isSweeping());
        const int before = panel.sweepValue();
        QTRY_VERIFY(panel.sweepValue() != before);
        panel.hide();
        QVERIFY(!panel.isSweeping());
        panel.show();
        QVERIFY(panel.isSweeping());

        panel.setProgress(500, 1000);
        QVERIFY(!panel.isSweeping());
        const QImage image = panel.grab().toImage();
        // Two pixels into the bar, which starts 8 pixels below the title, so its upper edge is not
        // what gets measured.
        const int barY = panel.title()->geometry().bottom() + 8 + 2;
        const LauncherTheme& theme = LauncherTheme::instance();
        // 500 of 1000 fills half of the 400 pixel panel: x = 100 lies in the filled part and x =
        // 300 in the empty part.
        QCOMPARE(image.pixelColor(100, barY), theme.color(LauncherTheme::Accent));
        QCOMPARE(image.pixelColor(300, barY), theme.color(LauncherTheme::Border));

        panel.setProgress(0, 0);  // an unknown total sweeps again
        QVERIFY(panel.isIndeterminate());
        QVERIFY(panel.isSweeping());
        // Clearing ends the sweep and removes the title, so the panel keeps nothing from the last
        // run.
        panel.clear();
        QVERIFY(!panel.isSweeping());
        QCOMPARE(panel.title()->text(), QString());
    }

    void folderRowShowsPathOrShortText()
    {
        FolderRow row(QStringLiteral("Game folder"));
        row.resize(700, 48);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QCOMPARE(row.open()->text(), QStringLiteral("Open in file manager"));
        QCOMPARE(row.pathText()->text(), QString());
        row.open()->click();  // empty path: nothing to open, nothing breaks

        // Read from USERPROFILE first and from Qt's home path otherwise; the test path has to
        // start with the same folder that the row shortens to a tilde.
        const QString home = qEnvironmentVariable("USERPROFILE", QDir::homePath());
        row.setPath(home + QStringLiteral("/Games/Korvane"));
        QCOMPARE(row.pathText()->text(), QStringLiteral("~/Games/Korvane"));
        // Only the visible text is shortened; the tooltip keeps the full path.
        QCOMPARE(row.pathText()->toolTip(), home + QStringLiteral("/Games/Korvane"));
        // The second argument replaces the visible text, here with a path relative to the game
        // folder.
        row.setPath(QStringLiteral("/srv/game/cache/saves"), QStringLiteral("cache/saves"));
        QCOMPARE(row.pathText()->text(), QStringLiteral("cache/saves"));
        // A folder name may contain markup characters, and the label has to show them as they are.
        row.setPath(QStringLiteral("/srv/<b>games</b>"));
        QVERIFY(showsLiterally(row.pathText()));

        // 5 + 20 * 22 = 445 characters, far more than a 700 pixel row can show.
        const QString deep = QStringLiteral("/srv/") + QStringLiteral("very-long-folder-name/").repeated(20);
        row.setPath(deep);
        QVERIFY(row.pathText()->text().contains(QChar(0x2026)));  // elided, not cut
        // Screen readers still get the whole path, though the visible text is shortened.
        QCOMPARE(row.pathText()->accessibleName(), deep);

        QSignalSpy spy(&row, &FolderRow::changeRequested);
        // The row only asks for a change; opening a dialog and setting the new path is left to
        // whoever receives the signal.
        QTest::mouseClick(row.change(), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_MAIN(SettingControlsTest)
#include "setting_controls_test.moc"
