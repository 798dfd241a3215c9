// The peer of the first-paint benchmark: an empty main window of the launcher's size that
// reports its first paint the same way the launcher does.
#include "ui/first_paint_probe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(1120, 720);
    vrek::launcher::startFirstPaintProbeIfAsked(window, !qEnvironmentVariableIsEmpty("VREK_LAUNCHER_FIRST_PAINT"));
    window.show();
    return QApplication::exec();
}
