#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace vrek::launcher {

class GameDescription;
class ProcessRunner;

// The running game: checks that the program and the disc image are still there, starts the
// program in its own folder, passes its output on and measures the time played.
class GameProcess : public QObject {
    Q_OBJECT
public:
    explicit GameProcess(const GameDescription& description, QObject* parent = nullptr);

    // The messages: "The game is already running.", "The game is not in its folder any
    // more. Prepare it again.", "The disc image %1 is gone.", or the runner's error text.
    bool start(const QString& executable, const QString& isoPath, const QStringList& arguments, const QString& logPath,
               QString* error = nullptr);
    bool isRunning() const;
    QString isoPath() const { return m_isoPath; }
    // Whole seconds since the start while running; 0 otherwise.
    qint64 elapsedSeconds() const;
    // How the last game ended: its exit code, -1 when it crashed or could not start.
    int exitCode() const;
    // Play time ends here: a game that ignores the request is not credited the wait
    // before it is killed.
    void stop();

Q_SIGNALS:
    void started();
    void logLine(const QString& text);
    void finished(bool ok, qint64 seconds);

private:
    const GameDescription& m_description;
    ProcessRunner* m_runner;
    QString m_isoPath;
    QElapsedTimer m_clock;
    qint64 m_stopAskedMs = -1;  // when stop() was called; -1 while nobody asked
};

}  // namespace vrek::launcher
