/*
 * Runs a launcher program as a child process and collects its exit code and output, in an
 * environment that keeps it off the user's own data.
 */
#include "tests/support/launcher_run.h"

#include <QProcess>

namespace vrek::test {

LauncherRun runLauncher(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                        int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    LauncherRun run;
    // Also false when the program could not be started; the result then keeps its -1 and empty
    // output. After a timeout the child is killed and waited for, so that it is gone before the
    // QProcess is destroyed.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QProcessEnvironment launcherEnvironment(const QString& base)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LOCALAPPDATA"), base + QStringLiteral("/AppData"));
    environment.insert(QStringLiteral("USERPROFILE"), base + QStringLiteral("/home"));
    environment.insert(QStringLiteral("VREK_LAUNCHER_NO_UPDATE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // These could be set in the shell that runs the tests and would be inherited by the child.
    environment.remove(QStringLiteral("VREK_LAUNCHER_FAKE_PREPARE"));
    environment.remove(QStringLiteral("VREK_LAUNCHER_GAME_FOLDER"));
    environment.remove(QStringLiteral("VREK_LAUNCHER_MANIFEST"));
    return environment;
}

}  // namespace vrek::test
