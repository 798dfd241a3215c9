#pragma once

#include "entry/launch_options.h"

#include <QString>

#include <memory>

class QWidget;

namespace vrek::launcher {

class GameDescription;

// Themes the application before any window exists (also the no-description window); a
// scheme of "dark" or "light" stands in for the system's.
void prepareWindowTheme(const QString& forcedScheme = {});
// Builds the model and the main window, then runs the event loop.
int runWindowMode(const GameDescription& description, const LaunchOptions& options);
// The small window that explains why there is no game to launch.
int runNoDescriptionWindow(const QString& loadError);

class LauncherApp;
class MainWindow;

// What start-up does once the update prompt is done without installing: re-prepare an
// outdated shipped game, or open the setup flow when the current disc's game is not
// ready. Leaves the window alone while the setup flow is shown or a build or game runs.
void continueWindowStartup(LauncherApp& app, MainWindow& window, bool isoGiven);

// The window mode up to its event loop: the model (with the command line's prepare
// options), the main window (shown, on the --iso disc when given) and the start-up
// continuation.
class WindowSession {
public:
    WindowSession(const GameDescription& description, const LaunchOptions& options);
    ~WindowSession();

    LauncherApp& app() const { return *m_model; }
    MainWindow& window() const { return *m_mainWindow; }

private:
    // Declared in this order so that the window goes before the model.
    std::unique_ptr<LauncherApp> m_model;
    std::unique_ptr<MainWindow> m_mainWindow;
};

std::unique_ptr<QWidget> makeNoDescriptionWindow(const QString& loadError);

}  // namespace vrek::launcher
