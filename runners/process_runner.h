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
    void setLogPath(const QString& path) { logPath_ = path; }
    QString logPath() const { return logPath_; }
    void setWorkingDirectory(const QString& folder) { workingDirectory_ = folder; }
    QString workingDirectory() const { return workingDirectory_; }

    // Starts a fresh child (no shell); false with the toolkit's error text when it cannot
    // be started, in which case `finished(false, -1)` has already been emitted.
    bool start(const QString& program, const QStringList& arguments, QString* error = nullptr);
    bool isRunning() const;
    // Logs "cancelled", terminates, waits up to 3000 ms, then kills.
    void cancel();
    void stop() { cancel(); }

    bool ok() const { return ok_; }
    int exitCode() const { return exitCode_; }
    QString commandLine() const { return commandLine_; }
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

    QProcess* process_ = nullptr;
    QFile logFile_;
    QString logPath_;
    QString workingDirectory_;
    QString commandLine_;
    QString pending_;
    QStringDecoder decoder_{QStringDecoder::Utf8};
    QProcessEnvironment environment_;
    QElapsedTimer clock_;
    int exitCode_ = -1;
    bool ok_ = false;
    bool cancelled_ = false;
    bool finishedEmitted_ = false;
};

// "[done/total]" at the very start of a line; false when absent or total is 0.
bool parseProgressLine(const QString& text, int* done, int* total);

}  // namespace vrek::launcher
