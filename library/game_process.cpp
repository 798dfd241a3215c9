#include "library/game_process.h"

#include "runners/process_runner.h"

#include <QFileInfo>

namespace vrek::launcher {

GameProcess::GameProcess(const GameDescription& description, QObject* parent)
    : QObject(parent), description_(description), runner_(new ProcessRunner(this))
{
    connect(runner_, &ProcessRunner::line, this, &GameProcess::logLine);
    connect(runner_, &ProcessRunner::finished, this, [this](bool ok, int) {
        qint64 ms = clock_.isValid() ? clock_.elapsed() : 0;
        if (stopAskedMs_ >= 0)
            ms = qMin(ms, stopAskedMs_);
        const qint64 seconds = ms / 1000;
        clock_.invalidate();
        stopAskedMs_ = -1;
        Q_EMIT finished(ok, seconds);
    });
}

bool GameProcess::start(const QString& executable, const QString& isoPath, const QStringList& arguments,
                        const QString& logPath, QString* message)
{
    const auto refuse = [message](const QString& text) {
        if (message)
            *message = text;
        return false;
    };
    if (isRunning())
        return refuse(QStringLiteral("The game is already running."));
    const QFileInfo program(executable);
    if (!program.isFile() || !program.isExecutable())
        return refuse(QStringLiteral("The game is not in its folder any more. Prepare it again."));
    if (!QFileInfo::exists(isoPath))
        return refuse(QStringLiteral("The disc image %1 is gone.").arg(QFileInfo(isoPath).fileName()));

    runner_->setLogPath(logPath);
    stopAskedMs_ = -1;
    runner_->setWorkingDirectory(program.absolutePath());
    clock_.start();
    QString error;
    // The child runs in the program's folder, where a relative path would name another
    // file, and a bare name would be looked up on PATH: start the file that was checked.
    if (!runner_->start(program.absoluteFilePath(), arguments, &error)) {
        clock_.invalidate();
        return refuse(error);
    }
    isoPath_ = isoPath;
    Q_EMIT started();
    return true;
}

bool GameProcess::isRunning() const { return runner_->isRunning(); }

qint64 GameProcess::elapsedSeconds() const { return isRunning() && clock_.isValid() ? clock_.elapsed() / 1000 : 0; }

void GameProcess::stop()
{
    if (isRunning() && clock_.isValid() && stopAskedMs_ < 0)
        stopAskedMs_ = clock_.elapsed();
    runner_->cancel();
}

}  // namespace vrek::launcher
