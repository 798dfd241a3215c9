#pragma once

#include "runners/prepare_runner.h"

#include <QElapsedTimer>
#include <QTimer>

namespace vrek::launcher {

// Prepares nothing: plays a timed sequence of phases, can fail or hang on request, and
// leaves a placeholder program in the game folder, so that the interface can be exercised
// without a disc or a compiler. Mode texts: "fail[:AT[:SECONDS]]", "hang", "ANY[:SECONDS]".
class FakePrepareRunner : public PrepareRunner {
    Q_OBJECT
public:
    explicit FakePrepareRunner(const QString& mode, QObject* parent = nullptr);

    bool canPrepare(const QString& target, QString* error = nullptr) const override;
    QString estimate(const QString& target) const override;
    bool start(const PrepareJob& job, QString* error = nullptr) override;
    void cancel() override;
    bool isBusy() const override { return m_running; }
    QString logPath() const override { return m_job.logPath; }

    double duration() const { return m_duration; }
    double failAt() const { return m_failAt; }
    bool hangs() const { return m_hang; }

    static QStringList phaseTexts();

private:
    void tick();
    void stop();
    void finish();
    void log(const QString& line) const;

    PrepareJob m_job;
    QTimer m_ticker;
    QElapsedTimer m_clock;
    double m_duration = 3.0;
    double m_failAt = -1.0;
    bool m_hang = false;
    bool m_running = false;
    int m_lastPhase = -1;
};

}  // namespace vrek::launcher
