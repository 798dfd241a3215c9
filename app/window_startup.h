#pragma once

#include "app/launch_options.h"

#include <QString>

namespace vrek::launcher {

class GameDescription;

// Themes the application before any window exists (also the no-description window).
void prepareWindowTheme();
// Builds the model and the main window, then runs the event loop.
int runWindowMode(const GameDescription& description, const LaunchOptions& options);
// The small window that explains why there is no game to launch.
int runNoDescriptionWindow(const QString& loadError);

}  // namespace vrek::launcher
