#include "runners/fake_prepare_runner.h"

#include "runners/runner_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vrek::launcher {

namespace {

// Keeps the divisor in tick above zero.
constexpr double kMinimumDuration = 0.1;
// A day is more than any simulated preparation needs; beyond it the estimate's whole minutes
// would not fit in an integer.
constexpr double kMaximumDuration = 24 * 3600.0;
// A hanging run climbs for 3.5 seconds (0.35 of the 10 second ramp), then stays at 35 percent in
// the second phase until it is cancelled.
constexpr double kHangFraction = 0.35;
constexpr double kHangRampSeconds = 10.0;

// A part that is not a finite number counts as unreadable (0), like any other bad text:
// toDouble accepts "nan" and "inf", which would never fail or never finish.
double modeNumber(const QString& text)
{
    const double value = text.toDouble();
    return std::isfinite(value) ? value : 0.0;
}

// Unreadable text becomes 0 and so 0.1 seconds; 1e9 becomes 86400.
double durationOf(const QString& text) { return std::clamp(modeNumber(text), kMinimumDuration, kMaximumDuration); }

// English in the log, translated on the screen.
const char* const kPhases[] = {
    QT_TRANSLATE_NOOP("vrek::launcher::FakePrepareRunner", "Reading your disc"),
    QT_TRANSLATE_NOOP("vrek::launcher::FakePrepareRunner", "Checking the game's code"),
    QT_TRANSLATE_NOOP("vrek::launcher::FakePrepareRunner", "Making the game for this computer"),
    QT_TRANSLATE_NOOP("vrek::launcher::FakePrepareRunner", "Making the graphics programs"),
    QT_TRANSLATE_NOOP("vrek::launcher::FakePrepareRunner", "Putting the game in its folder"),
};
constexpr int kPhaseCount = int(std::size(kPhases));

}  // namespace

QStringList FakePrepareRunner::phaseTexts()
{
    QStringList texts;
    // tr searches under this class's name, so the context written in the marks above must match it
    // exactly or the texts stay English.
    for (const char* phase : kPhases)
        texts.append(tr(phase));
    return texts;
}

FakePrepareRunner::FakePrepareRunner(const QString& mode, QObject* parent) : PrepareRunner(parent)
{
    // The parts are separated by colons: "fail:0.5:8" fails halfway through 8 seconds, at about 4
    // seconds; "hang" ignores further parts; any other word takes its second part as the duration.
    // A duration left out keeps the member's initial value.
    const QStringList parts = mode.split(QLatin1Char(':'));
    const QString kind = parts.value(0);
    if (kind == QLatin1String("fail")) {
        // A missing or unreadable part gives 0: the run fails on the first tick.
        m_failAt = std::clamp(modeNumber(parts.value(1)), 0.0, 1.0);
        if (parts.size() > 2)
            m_duration = durationOf(parts.at(2));
    } else if (kind == QLatin1String("hang")) {
        m_hang = true;
    } else if (parts.size() > 1) {
        m_duration = durationOf(parts.at(1));
    }
    m_ticker.setInterval(50);
    connect(&m_ticker, &QTimer::timeout, this, &FakePrepareRunner::tick);
}

bool FakePrepareRunner::canPrepare(const QString&, QString*) const { return true; }

QString FakePrepareRunner::estimate(const QString&) const
{
    // The limit is tested before rounding: 89.6 reads as "about 90 seconds", while 90 is 1.5
    // minutes and reads as "about 2 minutes".
    if (m_duration < 5.0)
        return tr("a few seconds");
    if (m_duration < 90.0)
        return tr("about %1 seconds").arg(std::lround(m_duration));
    return tr("about %1 minutes").arg(std::lround(m_duration / 60.0));
}

bool FakePrepareRunner::start(const PrepareJob& job, QString* error)
{
    if (m_running) {
        if (error)
            *error = tr("already preparing");
        return false;
    }
    // Copied because the ticks and finish need the job long after the caller's object may be gone.
    m_job = job;
    startRunnerLog(m_job.logPath);
    log(QStringLiteral("fake prepare: disc=%1 folder=%2 target=%3").arg(job.discImage, job.gameFolder, job.target));
    m_running = true;
    // No phase has this index, so the first tick always logs its phase.
    m_lastPhase = -1;
    m_clock.start();
    m_ticker.start();
    return true;
}

void FakePrepareRunner::cancel()
{
    if (!m_running)
        return;
    // Stopped before the signal, so a slot may call start again from within it.
    stop();
    log(QStringLiteral("cancelled"));
    Q_EMIT failed(tr("Preparing was stopped."), QStringLiteral("cancelled by the user"));
}

void FakePrepareRunner::tick()
{
    if (!m_running)
        return;
    // Progress follows the clock and not the number of ticks, so late ticks do not lengthen the
    // run.
    const double t = m_clock.elapsed() / 1000.0;
    const double fraction = m_hang ? std::min(t / kHangRampSeconds, kHangFraction) : std::min(t / m_duration, 1.0);
    // With five phases, a fraction of 0.5 gives 2.5 and so index 2; at 1.0 the product is 5, which
    // the minimum holds at the last index, 4.
    const int phase = std::min(kPhaseCount - 1, static_cast<int>(kPhaseCount * fraction));
    if (phase != m_lastPhase) {
        m_lastPhase = phase;
        log(QString::fromUtf8(kPhases[phase]));
    }
    // -1 means that no estimate can be shown, as for a hang. A late tick could make the difference
    // negative, so it is raised to 0 and cannot be mistaken for that.
    qlonglong left = -1;
    if (!m_hang) {
        left = std::llround(m_duration - t);
        if (left < 1)
            left = 0;
    }
    // A negative m_failAt means no failure. This comes before the finish below, so a run set to
    // fail at 1.0 fails instead of finishing.
    if (m_failAt >= 0.0 && fraction >= m_failAt) {
        stop();
        const QString error = QStringLiteral("error: the game's code could not be read at 0x00123400 (simulated)");
        log(error);
        Q_EMIT failed(tr("The game could not be prepared: a part of your disc image "
                         "could not be read. Try again; if it happens again, make a "
                         "fresh image of your disc."),
                      error);
        return;
    }
    Q_EMIT progress(fraction, left, tr(kPhases[phase]));
    if (!m_hang && fraction >= 1.0)
        finish();
}

void FakePrepareRunner::stop()
{
    m_running = false;
    m_ticker.stop();
}

void FakePrepareRunner::finish()
{
    stop();
    const QString program = m_job.gameFolder + QLatin1Char('/') + m_job.binaryName;
    // Opening a file for writing does not create its missing folders.
    QDir().mkpath(m_job.gameFolder);
    QFile file(program);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write("#!/bin/sh\nexit 0\n");
        file.close();
        // A newly written file is normally not executable, so the owner's right to run it is added
        // to the rights it has.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }
    log(QStringLiteral("done: %1").arg(program));
    Q_EMIT finished(program);
}

void FakePrepareRunner::log(const QString& line) const { appendRunnerLog(m_job.logPath, line); }

}  // namespace vrek::launcher
