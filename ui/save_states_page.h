#pragma once

#include <QWidget>

namespace vrek::launcher {

class LauncherApp;

// Stand-in for the save states page until it is built.
class SaveStatesPage : public QWidget {
    Q_OBJECT

public:
    SaveStatesPage(LauncherApp& app, QWidget* parent = nullptr);

    void refresh();
    int refreshCount() const { return refreshes; }

private:
    [[maybe_unused]] LauncherApp& app;
    int refreshes = 0;
};

}  // namespace vrek::launcher
