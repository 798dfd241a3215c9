#include "runners/process_runner.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace vrek::launcher {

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

ProcessRunner::ProcessRunner(QObject* parent) : QObject(parent), environment_(QProcessEnvironment::systemEnvironment())
{
}

ProcessRunner::~ProcessRunner()
{
    if (!process_)
        return;
    // Nobody is left to hear about this end.
    process_->disconnect(this);
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(2000);
    }
}

void ProcessRunner::discardProcess()
{
    if (!process_)
        return;
    process_->disconnect(this);
    process_->deleteLater();
    process_ = nullptr;
}

QProcess* ProcessRunner::createProcess()
{
    auto* const child = new QProcess(this);
    child->setProcessChannelMode(QProcess::MergedChannels);
    child->setProcessEnvironment(environment_);
    if (!workingDirectory_.isEmpty())
        child->setWorkingDirectory(workingDirectory_);
    connect(child, &QProcess::readyReadStandardOutput, this, &ProcessRunner::readOutput);
    connect(child, &QProcess::finished, this,
            [this](int code, QProcess::ExitStatus status) { onFinished(code, status); });
    connect(child, &QProcess::errorOccurred, this,
            [this](QProcess::ProcessError processError) { onError(processError); });
    return child;
}

void ProcessRunner::beginRun(const QString& program, const QStringList& arguments)
{
    commandLine_ = (QStringList{program} + arguments).join(QLatin1Char(' '));
    pending_.clear();
    decoder_.resetState();
    ok_ = false;
    cancelled_ = false;
    finishedEmitted_ = false;
    exitCode_ = -1;
    runLine(QStringLiteral("$ %1").arg(commandLine_));
    if (!workingDirectory_.isEmpty())
        runLine(QStringLiteral("  in %1").arg(workingDirectory_));
}

bool ProcessRunner::start(const QString& program, const QStringList& arguments, QString* error)
{
    discardProcess();
    process_ = createProcess();
    openLog();
    beginRun(program, arguments);

    clock_.start();
    QProcess* const child = process_;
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
    if (!finishedEmitted_)
        onError(QProcess::FailedToStart);
    if (child->state() != QProcess::NotRunning) {
        child->disconnect(this);
        child->kill();
        child->waitForFinished(1000);
    }
}

void ProcessRunner::openLog()
{
    if (logFile_.isOpen())
        logFile_.close();
    if (logPath_.isEmpty())
        return;
    QDir().mkpath(QFileInfo(logPath_).absolutePath());
    logFile_.setFileName(logPath_);
    if (!logFile_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        logPath_.clear();
}

bool ProcessRunner::isRunning() const { return process_ && process_->state() != QProcess::NotRunning; }

qint64 ProcessRunner::elapsedMs() const { return clock_.isValid() ? clock_.elapsed() : 0; }

void ProcessRunner::runLine(const QString& text)
{
    if (logFile_.isOpen()) {
        logFile_.write(text.toUtf8());
        logFile_.write("\n");
        logFile_.flush();
    }
    Q_EMIT line(text);
}

void ProcessRunner::readOutput()
{
    if (!process_)
        return;
    const QByteArray bytes = process_->readAllStandardOutput();
    if (bytes.isEmpty())
        return;
    if (logFile_.isOpen()) {
        logFile_.write(bytes);
        logFile_.flush();
    }
    // The decoder keeps a character split across two reads whole.
    const qsizetype unscanned = pending_.size();
    pending_ += decoder_.decode(bytes);
    emitLines(unscanned);
}

void ProcessRunner::emitLines(qsizetype from)
{
    // What came before `from` holds no line end: rescanning it would make one long line
    // cost the square of its length.
    qsizetype start = 0;
    for (qsizetype i = from; i < pending_.size(); ++i) {
        const QChar c = pending_.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        if (i > start)
            handleLine(pending_.mid(start, i - start));
        start = i + 1;
    }
    pending_.remove(0, start);
}

void ProcessRunner::handleLine(const QString& text)
{
    int done = 0;
    int total = 0;
    if (parseProgressLine(text, &done, &total))
        Q_EMIT progress(done, total);
    Q_EMIT line(text);
}

void ProcessRunner::onFinished(int code, int status)
{
    if (finishedEmitted_)
        return;
    if (process_)
        readOutput();
    if (!pending_.isEmpty()) {
        const QString last = pending_;
        pending_.clear();
        Q_EMIT line(last);
    }
    const bool crashed = status == QProcess::CrashExit;
    const int exitCode = crashed ? -1 : code;
    const qint64 seconds = elapsedMs() / 1000;
    runLine(QStringLiteral("exit %1 after %2 s%3")
                .arg(exitCode)
                .arg(seconds)
                .arg(cancelled_ ? QStringLiteral(" (cancelled)") : QString()));
    finish(!cancelled_ && !crashed && exitCode == 0, exitCode);
}

void ProcessRunner::onError(int error)
{
    if (error != QProcess::FailedToStart || finishedEmitted_)
        return;
    runLine(QStringLiteral("could not start: %1").arg(process_ ? process_->errorString() : QString()));
    finish(false, -1);
}

void ProcessRunner::finish(bool ok, int exitCode)
{
    ok_ = ok;
    exitCode_ = exitCode;
    finishedEmitted_ = true;
    logFile_.close();
    Q_EMIT finished(ok, exitCode);
}

void ProcessRunner::cancel()
{
    if (!isRunning())
        return;
    cancelled_ = true;
    runLine(QStringLiteral("cancelled"));
    QProcess* const child = process_;
    child->terminate();
    if (!child->waitForFinished(3000) && child->state() != QProcess::NotRunning) {
        child->kill();
        child->waitForFinished(1000);
    }
}

}  // namespace vrek::launcher
