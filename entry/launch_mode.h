#pragma once

#include "entry/launch_options.h"

namespace vrek::launcher {

enum class LaunchMode {
    Identify,             // print the seven identify lines
    HeadlessPrepare,      // --prepare without a window
    Window,               // the main window
    Play,                 // --play: the game at once, or the window on its setup flow
    AddToSteam,           // --add-to-steam: a Steam shortcut for the disc, then exit
    NoWindowAvailable,    // a window was due but there is no display: one line, exit 2
    NoDescriptionReport,  // no description, no window possible: the error, exit 2
    NoDescriptionWindow,  // no description: the fallback window explains it
};

// First match wins: identify, headless prepare, window; without a description, a report
// on standard error where no window can open, else the fallback window.
LaunchMode chooseLaunchMode(bool descriptionLoaded, bool identifySet, bool headless, bool windowsAvailable);
// The same, with --add-to-steam and then --play after identify and --prepare, before the window.
LaunchMode chooseLaunchMode(bool descriptionLoaded, const LaunchOptions& options, bool headless, bool windowsAvailable);

}  // namespace vrek::launcher
