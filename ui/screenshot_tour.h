#pragma once

#include <QString>

namespace vrek::launcher {

class LauncherApp;
class MainWindow;

// Test hook: when VREK_LAUNCHER_SCREENSHOTS names a folder, the window pictures each of its
// pages (and the setup page, without and with the current disc, and the details sheet)
// into it, then the application quits.
// Returns false when the variable is not set.
bool startScreenshotTourIfAsked(MainWindow& window, const LauncherApp& app);

}  // namespace vrek::launcher
