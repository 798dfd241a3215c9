#pragma once

#include <QWidget>

namespace vrek::launcher {

class DetailsSheet;
class LauncherApp;

// Stand-in for the setup flow until it is built; keeps the window's contract.
class SetupPage : public QWidget {
    Q_OBJECT

public:
    SetupPage(LauncherApp& app, DetailsSheet& details, QWidget* parent = nullptr);

    void open(const QString& isoPath);
    QString openedPath() const { return isoPath; }

Q_SIGNALS:
    void completed();

private:
    [[maybe_unused]] LauncherApp& app;
    [[maybe_unused]] DetailsSheet& details;
    QString isoPath;
};

}  // namespace vrek::launcher
