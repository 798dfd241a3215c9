#pragma once

#include "update/player_activity.h"

#include <QString>

#include <functional>

class QWidget;

namespace vrek::launcher {

class LauncherApp;
class SelfUpdater;

// The start-up update prompt. Checks quietly; when a newer release exists it is fetched
// under a dismissable progress dialog over the window, but only while the player is not
// busy: a game or a preparation started before the answer came is never ended by the
// restart, the offer waits until it is over. The continuation runs at most once when no
// restart follows; after a hand-over the launcher says so and quits.

// Makes the updater (makeStartupUpdater) and runs the prompt; an update cut short earlier is
// finished first, even with updates off. namedRelease: the release the player named at start
// (--update-release), taken even when it is older than the running version; empty for none.
void startUpdatePrompt(LauncherApp& app, QWidget* window, bool enabled, const QString& namedRelease,
                       std::function<void()> continuation);

// The prompt's updater, a child of window, for the model's description, data folder and
// release API, logging to logPath.
SelfUpdater* makeStartupUpdater(LauncherApp& app, QWidget* window, const QString& logPath, const QString& namedRelease);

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
