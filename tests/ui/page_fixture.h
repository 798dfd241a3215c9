#pragma once
// What the page tests add to the launcher fixture: recorded file dialogs, text colours
// as the style sheets give them, and a player's click on a settings choice.

#include "tests/support/files.h"
#include "tests/support/sample_description.h"
#include "tests/support/sample_discs.h"
#include "ui_fixture.h"

#include <QString>

class QColor;
class QWidget;

namespace vrek::launcher {
class SettingsRow;
}

namespace vrek::test {

// Answers the pages' folder and file dialogs with `answer` and records what they asked.
struct DialogRecorder {
    QString answer;
    QString title;
    QString start;
    QString filter;
    int asked = 0;
    DialogRecorder();
    ~DialogRecorder();
};

// The colour the widget's text is drawn in, as its style sheets give it.
QColor textColor(QWidget* widget);

// Picks a segment of a settings row (or flips its switch) the way a player does.
void clickChoice(vrek::launcher::SettingsRow* row, const QString& value);

}  // namespace vrek::test
