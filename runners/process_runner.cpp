/*
 * Runs a child through QProcess and turns its merged output into log text, line signals and
 * progress signals. start() drops the previous child, opens the log, resets the run's state and
 * waits for the launch; output then flows through readOutput(), emitLines() and handleLine(). A
 * normal end and a failed start both go through finish(), and m_finishedEmitted keeps either from
 * being reported twice. start() and cancel() block the calling thread while they wait.
 */
#include "runners/process_runner.h"

#include "description/log_text.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace vrek::launcher {

// "[12/340] main.cpp" gives 12 and 340. Numbers too large for an int fail like a missing match,
// and done and total are written only on success.
bool parseProgressLine(const QString& text, int* done, int* total)
{
    static const QRegularExpression pattern(QStringLiteral("^\\[(\\d+)/(\\d+)\\]"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    bool doneOk = false;
    bool totalOk = false;
    const int d = match.capturedView(1).toInt(&doneOk);
    const int t = match.capturedView(2).toInt(&totalOk);
    if (!doneOk || !totalOk || t <= 0)
        return false;
    *done = d;
    *total = t;
    return true;
}

// The environment is captured once here, so later changes to the launcher's own variables do not
// reach the children.
ProcessRunner::ProcessRunner(QObject* parent) : QObject(parent), m_environment(QProcessEnvironment::systemEnvironment())
{
}

ProcessRunner::~ProcessRunner()
{
    if (!m_process)
        return;
    // Nobody is left to hear about this end.
    m_process->disconnect(this);
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}

void ProcessRunner::discardProcess()
{
    if (!m_process)
        return;
    // Disconnecting keeps the old child's late output and end out of the next run. Deletion is
    // deferred because start() may be called from a slot of this child's own signal.
    m_process->disconnect(this);
    m_process->deleteLater();
    m_process = nullptr;
}

QProcess* ProcessRunner::createProcess()
{
    auto* const child = new QProcess(this);
    child->setProcessChannelMode(QProcess::MergedChannels);
    child->setProcessEnvironment(m_environment);
    if (!m_workingDirectory.isEmpty())
        child->setWorkingDirectory(m_workingDirectory);
    connect(child, &QProcess::readyReadStandardOutput, this, &ProcessRunner::readOutput);
    connect(child, &QProcess::finished, this,
            [this](int code, QProcess::ExitStatus status) { onFinished(code, status); });
    connect(child, &QProcess::errorOccurred, this,
            [this](QProcess::ProcessError processError) { onError(processError); });
    return child;
}

void ProcessRunner::beginRun(const QString& program, const QStringList& arguments)
{
    // For display only: arguments with spaces are not quoted here, while the child receives the
    // list itself.
    m_commandLine = (QStringList{program} + arguments).join(QLatin1Char(' '));
    m_pending.clear();
    // Drops half a character left over from the previous run.
    m_decoder.resetState();
    m_ok = false;
    m_cancelled = false;
    m_finishedEmitted = false;
    m_exitCode = -1;
    runLine(QStringLiteral("$ %1").arg(m_commandLine));
    if (!m_workingDirectory.isEmpty())
        runLine(QStringLiteral("  in %1").arg(m_workingDirectory));
}

bool ProcessRunner::start(const QString& program, const QStringList& arguments, QString* error)
{
    discardProcess();
    m_process = createProcess();
    // Must precede beginRun(), whose command line is the log's first entry.
    openLog();
    beginRun(program, arguments);

    m_clock.start();
    QProcess* const child = m_process;
    child->start(program, arguments, QIODevice::ReadWrite);
    if (child->waitForStarted(10000))
        return true;
    if (error)
        *error = child->errorString();
    abandonStart(child);
    return false;
}

void ProcessRunner::abandonStart(QProcess* child)
{
    // A start that timed out has reported no error yet: end the run the same way, and make
    // sure a late child cannot report a second end.
    if (!m_finishedEmitted)
        onError(QProcess::FailedToStart);
    if (child->state() != QProcess::NotRunning) {
        child->disconnect(this);
        child->kill();
        child->waitForFinished(1000);
    }
}

void ProcessRunner::openLog()
{
    if (m_logFile.isOpen())
        m_logFile.close();
    if (m_logPath.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_logPath).absolutePath());
    m_logFile.setFileName(m_logPath);
    // A log that cannot be opened does not stop the run; logPath() is then empty until
    // setLogPath() is called again.
    if (!m_logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        m_logPath.clear();
}

bool ProcessRunner::isRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }

qint64 ProcessRunner::elapsedMs() const { return m_clock.isValid() ? m_clock.elapsed() : 0; }

void ProcessRunner::runLine(const QString& text)
{
    if (m_logFile.isOpen()) {
        m_logFile.write(escapedLogLine(text).toUtf8());
        m_logFile.write("\n");
        m_logFile.flush();
    }
    Q_EMIT line(text);
}

void ProcessRunner::readOutput()
{
    if (!m_process)
        return;
    const QByteArray bytes = m_process->readAllStandardOutput();
    if (bytes.isEmpty())
        return;
    if (m_logFile.isOpen()) {
        m_logFile.write(escapedLogBytes(bytes));
        m_logFile.flush();
    }
    // The decoder keeps a character split across two reads whole.
    const qsizetype unscanned = m_pending.size();
    m_pending += m_decoder.decode(bytes);
    emitLines(unscanned);
}

void ProcessRunner::emitLines(qsizetype from)
{
    // What came before `from` holds no line end: rescanning it would make one long line
    // cost the square of its length.
    qsizetype start = 0;
    // With "ab" pending and "c\r\nde" arriving, from is 2: '\r' at 3 emits "abc", '\n' at 4 finds
    // nothing new, and "de" stays pending. Blank lines are therefore dropped.
    for (qsizetype i = from; i < m_pending.size(); ++i) {
        const QChar c = m_pending.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        if (i > start)
            handleLine(m_pending.mid(start, i - start));
        start = i + 1;
    }
    m_pending.remove(0, start);
}

void ProcessRunner::handleLine(const QString& text)
{
    int done = 0;
    int total = 0;
    if (parseProgressLine(text, &done, &total))
        Q_EMIT progress(done, total);
    // Not runLine(): readOutput() has already logged these bytes.
    Q_EMIT line(text);
}

void ProcessRunner::onFinished(int code, int status)
{
    if (m_finishedEmitted)
        return;
    // Output may still be buffered when the end is reported; it has to be read before finish()
    // closes the log.
    if (m_process)
        readOutput();
    if (!m_pending.isEmpty()) {
        const QString last = m_pending;
        m_pending.clear();
        Q_EMIT line(last);
    }
    const bool crashed = status == QProcess::CrashExit;
    const int exitCode = crashed ? -1 : code;
    const qint64 seconds = elapsedMs() / 1000;
    runLine(QStringLiteral("exit %1 after %2 s%3")
                .arg(exitCode)
                .arg(seconds)
                .arg(m_cancelled ? QStringLiteral(" (cancelled)") : QString()));
    // A cancelled run is not ok even if the child exits with 0.
    finish(!m_cancelled && !crashed && exitCode == 0, exitCode);
}

void ProcessRunner::onError(int error)
{
    // Other errors, such as a crash, do not end the run here, because QProcess still emits
    // finished for a crash. After FailedToStart it does not.
    if (error != QProcess::FailedToStart || m_finishedEmitted)
        return;
    runLine(QStringLiteral("could not start: %1").arg(m_process ? m_process->errorString() : QString()));
    finish(false, -1);
}

void ProcessRunner::finish(bool ok, int exitCode)
{
    m_ok = ok;
    m_exitCode = exitCode;
    m_finishedEmitted = true;
    m_logFile.close();
    // Emitted last, so that a slot sees the final ok() and exitCode() and a closed log, and may
    // start the next run.
    Q_EMIT finished(ok, exitCode);
}

void ProcessRunner::cancel()
{
    if (!isRunning())
        return;
    m_cancelled = true;
    runLine(QStringLiteral("cancelled"));
    // waitForFinished() can deliver the end from inside this call, and a slot may then start
    // another child; the local pointer keeps the kill on the old one.
    QProcess* const child = m_process;
    child->terminate();
    if (!child->waitForFinished(3000) && child->state() != QProcess::NotRunning) {
        child->kill();
        child->waitForFinished(1000);
    }
}

}  // namespace vrek::launcher
