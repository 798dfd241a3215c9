#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace vrek::launcher {

class FlatButton;
class ProgressPanel;

// Which of the build panel's parts show; the setup page decides from its state.
struct BuildControls {
    bool build = false;
    bool buildEnabled = false;
    QString hint;  // shown when not empty
    bool stop = false;
    bool details = false;
    bool tryAgain = false;
    bool play = false;
    bool leave = false;
    QString leaveText;
    bool progress = false;
    bool error = false;
};

// The foot of the setup flow: the progress of a build, the last error, why building is not
// possible now, and the buttons Stop, Details, Not now, Try again, Play and Build the game.
class BuildPanel : public QWidget {
    Q_OBJECT

public:
    explicit BuildPanel(QWidget* parent = nullptr);

    ProgressPanel& progress() const { return *m_progress; }
    void show(const BuildControls& controls);
    // In the danger colour; an empty text clears it.
    // An error in the danger colour; a neutral note (a Stop the player asked for) in the muted one.
    void setError(const QString& text, bool neutral = false);

Q_SIGNALS:
    // "Build the game" or "Try again".
    void buildRequested();
    void stopRequested();
    void detailsRequested();
    void playRequested();
    void leaveRequested();

private:
    ProgressPanel* m_progress = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_hint = nullptr;
    FlatButton* m_buildButton = nullptr;
    FlatButton* m_stopButton = nullptr;
    FlatButton* m_detailsButton = nullptr;
    FlatButton* m_tryAgainButton = nullptr;
    FlatButton* m_playButton = nullptr;
    FlatButton* m_leaveButton = nullptr;
};

}  // namespace vrek::launcher
