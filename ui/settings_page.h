#pragma once

#include <QWidget>

namespace vrek::launcher {

class LauncherApp;

// Stand-in for the settings page until it is built.
class SettingsPage : public QWidget {
    Q_OBJECT

public:
    SettingsPage(LauncherApp& app, QWidget* parent = nullptr);

    void reload();
    int reloadCount() const { return reloads; }

Q_SIGNALS:
    void folderRequested();

private:
    [[maybe_unused]] LauncherApp& app;
    int reloads = 0;
};

}  // namespace vrek::launcher
