#pragma once

#include "entry/launch_options.h"

#include <QString>

namespace vrek::launcher {

class GameDescription;
class LauncherApp;

enum class PlayStart {
    Playing,   // the game runs
    NotReady,  // the disc's game is not prepared here: the setup flow is where to go
    Refused,   // the disc is gone, or the game could not start; the message says why
};

// Identifies the disc (so that a disc added from Steam joins the library) and starts its
// game when it is ready.
PlayStart startPlaying(LauncherApp& app, const QString& discImage, QString* message = nullptr);

// --play: the game at once, ending with its exit code once its play time is counted; a
// game that is not ready opens the window on the setup flow (when a window can open).
int runPlayCommand(const GameDescription& description, const LaunchOptions& options, bool windowsAvailable);
// The options of the window --play opens: on the setup flow for that disc.
LaunchOptions setupWindowOptions(const LaunchOptions& options);

// --add-to-steam: one sentence on standard output (added) or standard error (refused).
int runAddToSteamCommand(const GameDescription& description, const LaunchOptions& options);

}  // namespace vrek::launcher
