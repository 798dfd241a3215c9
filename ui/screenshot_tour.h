#pragma once

#include <QString>

namespace vrek::launcher {

class MainWindow;

// Test hook: when VREK_LAUNCHER_SCREENSHOTS names a folder, the window pictures each of its
// pages (and the setup page and the details sheet) into it, then the application quits.
// Returns false when the variable is not set.
bool startScreenshotTourIfAsked(MainWindow& window);

}  // namespace vrek::launcher
