/*
 * Runs the game as a child process through the runner and measures the time played. start() checks
 * the files and starts the clock, stop() notes when the end was asked for, and the runner's
 * finished signal combines both into whole seconds and resets them for the next game.
 */
#include "library/game_process.h"

#include "runners/process_runner.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vrek::launcher {

GameProcess::GameProcess(const GameDescription& description, QObject* parent)
    : QObject(parent), m_description(description), m_runner(new ProcessRunner(this))
{
    connect(m_runner, &ProcessRunner::line, this, &GameProcess::logLine);
    connect(m_runner, &ProcessRunner::finished, this, [this](bool ok, int) {
        qint64 ms = m_clock.isValid() ? m_clock.elapsed() : 0;
        // Time after the request does not count: asked at 60400 ms and ended at 65400 ms gives 60
        // seconds.
        if (m_stopAskedMs >= 0)
            ms = qMin(ms, m_stopAskedMs);
        const qint64 seconds = ms / 1000;
        // Reset before the signal goes out, so that a slot which starts the next game at once does
        // not lose its new clock.
        m_clock.invalidate();
        m_stopAskedMs = -1;
        Q_EMIT finished(ok, seconds);
    });
}

bool GameProcess::start(const QString& executable, const QString& isoPath, const QStringList& arguments,
                        const QString& logPath, QString* error)
{
    const auto refuse = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (isRunning())
        return refuse(QCoreApplication::translate("GameProcess", "The game is already running."));
    const QFileInfo program(executable);
    if (!program.isFile() || !program.isExecutable())
        return refuse(
            QCoreApplication::translate("GameProcess", "The game is not in its folder any more. Prepare it again."));
    if (!QFileInfo::exists(isoPath))
        return refuse(QCoreApplication::translate("GameProcess", "The disc image %1 is gone.")
                          .arg(QFileInfo(isoPath).fileName()));

    m_runner->setLogPath(logPath);
    m_stopAskedMs = -1;
    m_runner->setWorkingDirectory(program.absolutePath());
    m_clock.start();
    QString startError;
    // The child runs in the program's folder, where a relative path would name another
    // file, and a bare name would be looked up on PATH: start the file that was checked.
    if (!m_runner->start(program.absoluteFilePath(), arguments, &startError)) {
        m_clock.invalidate();
        return refuse(startError);
    }
    // Set only after a successful start; a refused one leaves the previous path.
    m_isoPath = isoPath;
    Q_EMIT started();
    return true;
}

bool GameProcess::isRunning() const { return m_runner->isRunning(); }

qint64 GameProcess::elapsedSeconds() const { return isRunning() && m_clock.isValid() ? m_clock.elapsed() / 1000 : 0; }

int GameProcess::exitCode() const { return m_runner->exitCode(); }

void GameProcess::stop()
{
    // Only the first request sets the end of play time; later ones are still passed to the runner.
    if (isRunning() && m_clock.isValid() && m_stopAskedMs < 0)
        m_stopAskedMs = m_clock.elapsed();
    m_runner->cancel();
}

}  // namespace vrek::launcher
