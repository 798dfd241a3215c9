#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vrek::launcher {

class GameDescription;
class SelfUpdater;

// The start-up update prompt. Checks quietly; when a newer release exists it is fetched
// at once under a dismissable progress dialog over the window. The continuation runs
// exactly once when no restart follows; after a hand-over the launcher quits instead.

// Makes the updater (a child of window) and runs the prompt.
void startUpdatePrompt(const GameDescription& description, const QString& version, const QString& platform,
                       const QString& dataFolder, const QString& logPath, QWidget* window, bool enabled,
                       std::function<void()> continuation);

// The prompt over a given updater, which it deletes when done. quit defaults to quitting
// the application; it runs 400 ms after a hand-over.
void runUpdatePrompt(SelfUpdater* updater, QWidget* window, bool enabled, std::function<void()> continuation,
                     std::function<void()> quit = {});

// "%1 (%2)" or "%1 (%2)\n%3 of %4 MB", and the bar's range and value, for one progress report.
struct UpdateProgressView {
    QString label;
    int maximum = 0;  // 0: busy
    int value = 0;
};
UpdateProgressView updateProgressView(qlonglong done, qlonglong total, const QString& phase, const QString& tag);

}  // namespace vrek::launcher
