#pragma once

#include <QCoreApplication>

#include <memory>

namespace vrek::launcher {

// What a windowed run says, on standard error, when it cannot have a window.
extern const char* const kNoWindowSentence;
// The same in the installed language.
QString noWindowSentence();

// False when the environment names no display at all (no DISPLAY, no WAYLAND_DISPLAY and
// no QT_QPA_PLATFORM): a widget application would abort there before main could answer.
bool windowSystemConfigured();

// A widget application when windows are wanted, else a console-only one. When the widget
// application's platform cannot start, the launcher runs again from the start without a
// display (console-only); where that is not possible it ends with kNoWindowSentence and
// exit code 2 instead of aborting.
std::unique_ptr<QCoreApplication> createApplication(int& argc, char** argv, bool withWindows);

}  // namespace vrek::launcher
