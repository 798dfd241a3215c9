#pragma once

#include <QString>

#include <functional>

class QObject;

class QWidget;

namespace vrek::launcher {

class GameDescription;
class SelfUpdater;

// The start-up update prompt. Checks quietly; when a newer release exists it is fetched
// under a dismissable progress dialog over the window, but only while the player is not
// busy: a game or a preparation started before the answer came is never ended by the
// restart, the offer waits until it is over. The continuation runs at most once when no
// restart follows; after a hand-over the launcher says so and quits.

// What the player is doing. Without isBusy the player counts as never busy.
struct PlayerActivity {
    // True while a game or a preparation runs.
    std::function<bool()> isBusy;
    // Runs changed, in context, whenever isBusy may have changed.
    std::function<void(QObject* context, std::function<void()> changed)> watch;
};

// Makes the updater (a child of window) and runs the prompt.
void startUpdatePrompt(const GameDescription& description, const QString& version, const QString& platform,
                       const QString& dataFolder, const QString& logPath, QWidget* window, bool enabled,
                       std::function<void()> continuation, PlayerActivity activity = {});

// The prompt over a given updater, which it deletes when done. quit defaults to quitting
// the application; it runs 400 ms after a hand-over.
void runUpdatePrompt(SelfUpdater* updater, QWidget* window, bool enabled, std::function<void()> continuation,
                     std::function<void()> quit = {}, PlayerActivity activity = {});

// The dialog's label and the bar's range and value for one progress report: the offer's
// own line stays on top, then the phase, then "%1 of %2 MB" when the size is known.
struct UpdateProgressView {
    QString label;
    int maximum = 0;  // 0: busy
    int value = 0;
};
UpdateProgressView updateProgressView(qlonglong done, qlonglong total, const QString& phase, const QString& tag);

}  // namespace vrek::launcher
