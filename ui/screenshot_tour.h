#pragma once

#include <QString>

namespace vrek::launcher {

class LauncherApp;
class MainWindow;

// Test hook (VREK_LAUNCHER_SCREENSHOTS): when a folder is given, the window pictures each of
// its pages (and the setup page, without and with the current disc, and the details sheet)
// into it, then the application quits.
// Returns false when the folder is empty.
bool startScreenshotTourIfAsked(MainWindow& window, const LauncherApp& app, const QString& folder);

}  // namespace vrek::launcher
