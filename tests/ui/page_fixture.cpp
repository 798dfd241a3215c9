/*
 * Routes the pages' dialogs to a recorder for as long as that recorder lives, reads a widget's
 * palette text colour, and turns a wanted setting value into a mouse click.
 */
#include "page_fixture.h"

#include "ui/widgets/folder_row.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/settings_row.h"
#include "ui/widgets/switch_control.h"

#include <QTest>

namespace vrek::test {

using namespace vrek::launcher;

DialogRecorder::DialogRecorder()
{
    setDialogAnswerer([this](const QString& t, const QString& s, const QString& f) {
        title = t;
        start = s;
        filter = f;
        ++asked;
        return answer;
    });
}

DialogRecorder::~DialogRecorder() { setDialogAnswerer({}); }

QColor textColor(QWidget* widget)
{
    widget->ensurePolished();
    return widget->palette().color(QPalette::WindowText);
}

void clickChoice(SettingsRow* row, const QString& value)
{
    if (SwitchControl* button = row->switchButton()) {
        // Clicks only when the on/off state differs, so a value other than "on" counts as off.
        if ((row->value() == QLatin1String("on")) != (value == QLatin1String("on")))
            QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    SegmentedControl* segments = row->segmentedControl();
    QVERIFY(segments);
    const int index = int(segments->optionValues().indexOf(value));
    QVERIFY(index >= 0);
    const int w = segments->segmentWidth();
    // Aims at the segment's centre: index 1 with w = 80 gives x = 2 + 80 + 40 = 122.
    QTest::mouseClick(segments, Qt::LeftButton, {}, QPoint(2 + index * w + w / 2, 18));
}

}  // namespace vrek::test
