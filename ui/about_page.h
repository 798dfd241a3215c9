#pragma once

#include <QWidget>

namespace vrek::launcher {

class DetailsSheet;
class LauncherApp;

// Stand-in for the about page until it is built.
class AboutPage : public QWidget {
    Q_OBJECT

public:
    AboutPage(LauncherApp& app, DetailsSheet& details, QWidget* parent = nullptr);

private:
    [[maybe_unused]] LauncherApp& app;
    [[maybe_unused]] DetailsSheet& details;
};

}  // namespace vrek::launcher
