#pragma once
// A launcher executable run headless as a child, with launcher data and a home folder of
// its own, for the tests of what the built program does end to end.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace vrek::test {

struct LauncherRun {
    int exitCode = -1;  // -1 when it did not finish in time, -2 when it crashed
    QByteArray out;
    QByteArray err;
};

LauncherRun runLauncher(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                        int timeoutMs = 300000);
// LOCALAPPDATA and USERPROFILE below base; no simulated runner, no update check.
QProcessEnvironment launcherEnvironment(const QString& base);

}  // namespace vrek::test
