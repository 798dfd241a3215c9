/*
 * Shows a plain titled window and stays in Qt's event loop until the application quits, then
 * returns the loop's exit code.
 */
#include "app/window_startup.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace vrek::launcher {

// Placeholder until the window exists; replaced by the window start-up.
void prepareWindowTheme() {}

int runWindowMode(const GameDescription&, const LaunchOptions&)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Korvane Launcher"));
    window.show();
    return QApplication::exec();
}

int runNoDescriptionWindow(const QString& loadError)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Korvane Launcher"));
    // Layout and label get the window as parent, so they are destroyed with it.
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(loadError, &window));
    window.show();
    return QApplication::exec();
}

}  // namespace vrek::launcher
