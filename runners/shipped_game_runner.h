#pragma once

#include "runners/prepare_runner.h"

#include <atomic>
#include <memory>
#include <thread>

namespace vrek::launcher {

// The first of "../game", "game" and "../../../game" beside the launcher's own folder
// that holds a file named binaryName; empty when none does or the name is empty.
QString findShippedGame(const QString& binaryName);
// The same search from a given application folder.
QString findShippedGameFrom(const QString& applicationFolder, const QString& binaryName);

// "Preparing" a game that ships ready-made beside the launcher: the shipped folder is
// copied into the game folder on a worker thread. The shipped settings file is never
// copied, so the player's own settings survive.
class ShippedGameRunner : public PrepareRunner {
    Q_OBJECT
public:
    // With the description, a disc in a container its engine does not read gets its plain
    // copy in the game folder after the game's files, as the pipeline makes it.
    ShippedGameRunner(const QString& shippedFolder, const QString& platform, const QString& configName,
                      QObject* parent = nullptr, const GameDescription* description = nullptr);
    // Stops the copy before its next file and waits for the worker.
    ~ShippedGameRunner() override;

    bool canPrepare(const QString& target, QString* error = nullptr) const override;
    QString estimate(const QString& target) const override;
    bool start(const PrepareJob& job, QString* error = nullptr) override;
    void cancel() override;
    bool isBusy() const override;
    QString logPath() const override { return m_job.logPath; }

    QString shippedFolder() const { return m_shippedFolder; }
    QString platform() const { return m_platform; }
    // Blocks until the copy thread of the last run has ended.
    void waitUntilDone();

private:
    QString m_shippedFolder;
    QString m_platform;
    QString m_configName;
    const GameDescription* m_description;
    PrepareJob m_job;
    std::shared_ptr<std::atomic<bool>> m_running;
    std::shared_ptr<std::atomic<bool>> m_stopRequested;
    std::thread m_worker;
};

}  // namespace vrek::launcher
