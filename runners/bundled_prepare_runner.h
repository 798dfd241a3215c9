#pragma once

#include "runners/prepare_runner.h"

#include <memory>

namespace vrek::launcher {

// Prepares the game with the in-process pipeline on a worker thread. The pipeline's
// listener calls come back as this runner's signals on the GUI thread, and only while the
// runner exists; destroying it mid-run cancels the pipeline and waits for the worker.
class BundledPrepareRunner : public PrepareRunner {
    Q_OBJECT
public:
    // description may be null; it is not owned and must outlive the runner. The options'
    // object cache ban, release API and compile prefix hold for every run; index, release
    // and jobs come with each job.
    explicit BundledPrepareRunner(const GameDescription* description, QObject* parent = nullptr);
    BundledPrepareRunner(const GameDescription* description, const PrepareOptions& options, QObject* parent = nullptr);
    ~BundledPrepareRunner() override;

    bool canPrepare(const QString& target, QString* error = nullptr) const override;
    QString estimate(const QString& target) const override;
    bool estimateIsSentence(const QString& target) const override;
    bool start(const PrepareJob& job, QString* error = nullptr) override;
    void cancel() override;
    bool isBusy() const override;
    QString logPath() const override;

    // The player's setting: reuse compiled units (and order them by measured times).
    // Forbidden for the whole run by --no-object-cache or VREK_LAUNCHER_OBJECT_CACHE=0.
    void setObjectCache(bool on);
    void setObjectCacheForbidden(bool forbidden);
    bool objectCacheUsed() const;

    // Blocks until the worker thread has ended; at once when there is none.
    void waitUntilDone();
    // The last run's result as the indented JSON report of the headless command.
    QString reportJson() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_d;
};

}  // namespace vrek::launcher
