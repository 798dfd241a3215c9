#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QObject;

namespace vrek::launcher {

// SHA-256 of a file as 64 lower-case hex digits; empty when it cannot be read, or once stop
// is set. It uses the pipeline's hashing (SHA extensions, reading ahead) rather than
// QCryptographicHash, which is about ten times slower.
QString fileSha256Hex(const QString& path, const std::atomic<bool>* stop = nullptr);

// Hashes one file on a worker thread, so that the window keeps answering while a large
// archive is read. The digest comes back on the receiver's thread as a queued call, made only
// while the receiver exists and the task has not been cancelled. The receiver must outlive
// the task (it owns it); destroying the task cancels it.
class FileDigestTask {
public:
    FileDigestTask() = default;
    ~FileDigestTask();
    FileDigestTask(const FileDigestTask&) = delete;
    FileDigestTask& operator=(const FileDigestTask&) = delete;

    // Cancels a task still running first. False when the system gives no thread; nothing
    // runs then, and done is never called.
    bool start(const QString& path, QObject* receiver, std::function<void(const QString& digest)> done);
    // Stops the hashing within one block and waits for the thread; done is not called.
    void cancel();

private:
    std::thread m_worker;
    std::shared_ptr<std::atomic<bool>> m_stop;
};

}  // namespace vrek::launcher
