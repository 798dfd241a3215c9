#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

class QProcess;

namespace vrek::launcher {

// Runs one child program at a time: merged output split into lines, copied to a log,
// "[done/total]" lines reported as progress, and the end reported with ok and exit code.
class ProcessRunner : public QObject {
    Q_OBJECT
public:
    explicit ProcessRunner(QObject* parent = nullptr);
    // Kills a running child and waits up to 2000 ms for it.
    ~ProcessRunner() override;

    // Both apply to the next start; an empty log path means no log.
    void setLogPath(const QString& path) { m_logPath = path; }
    QString logPath() const { return m_logPath; }
    void setWorkingDirectory(const QString& folder) { m_workingDirectory = folder; }
    QString workingDirectory() const { return m_workingDirectory; }

    // Starts a fresh child (no shell); false with the toolkit's error text when it cannot
    // be started, in which case `finished(false, -1)` has already been emitted.
    bool start(const QString& program, const QStringList& arguments, QString* error = nullptr);
    bool isRunning() const;
    // Logs "cancelled", terminates, waits up to 3000 ms, then kills.
    void cancel();
    void stop() { cancel(); }

    bool ok() const { return m_ok; }
    int exitCode() const { return m_exitCode; }
    QString commandLine() const { return m_commandLine; }
    qint64 elapsedMs() const;

Q_SIGNALS:
    void line(const QString& text);
    void progress(int done, int total);
    void finished(bool ok, int exitCode);

private:
    QProcess* createProcess();
    void openLog();
    void beginRun(const QString& program, const QStringList& arguments);
    void abandonStart(QProcess* child);
    void runLine(const QString& text);
    void readOutput();
    void emitLines(qsizetype from);
    void handleLine(const QString& text);
    void onFinished(int code, int status);
    void onError(int error);
    void finish(bool ok, int exitCode);
    void discardProcess();

    QProcess* m_process = nullptr;
    QFile m_logFile;
    QString m_logPath;
    QString m_workingDirectory;
    QString m_commandLine;
    QString m_pending;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QProcessEnvironment m_environment;
    QElapsedTimer m_clock;
    int m_exitCode = -1;
    bool m_ok = false;
    bool m_cancelled = false;
    bool m_finishedEmitted = false;
};

// "[done/total]" at the very start of a line; false when absent or total is 0.
bool parseProgressLine(const QString& text, int* done, int* total);

}  // namespace vrek::launcher
