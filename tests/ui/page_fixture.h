#pragma once

#include "description/game_description.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QColor;
class QLabel;
class QWidget;

namespace vrek::launcher {
class LauncherApp;
class SettingsRow;
}  // namespace vrek::launcher

namespace page_test {

// The shipped sample title's description.
vrek::launcher::GameDescription sampleDescription();

// A launcher with its data and home folder in a fresh temporary folder. Set the
// environment (fake runner mode, game folder) before load().
class Launcher {
public:
    Launcher();
    ~Launcher();

    QString root() const { return m_dir.path(); }
    QString home() const { return root() + QStringLiteral("/home"); }
    QString gameFolder() const { return root() + QStringLiteral("/game"); }

    vrek::launcher::LauncherApp& load(const vrek::launcher::GameDescription& description = sampleDescription());
    vrek::launcher::LauncherApp& app() { return *m_model; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<vrek::launcher::LauncherApp> m_model;
};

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

bool writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);
// The sample discs, made once per test program; empty when the maker failed.
QString sampleDiscFolder();

// True when the label lays out its text character for character: markup in a file or
// folder name is shown, not obeyed.
bool showsLiterally(const QLabel* label);

// The colour the widget's text is drawn in, as its style sheets give it.
QColor textColor(QWidget* widget);

// Picks a segment of a settings row (or flips its switch) the way a player does.
void clickChoice(vrek::launcher::SettingsRow* row, const QString& value);

}  // namespace page_test
