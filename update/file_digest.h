#pragma once

#include "prepare/minisign.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QObject;

namespace vrek::launcher {

// SHA-256 of a file as 64 lower-case hex digits; empty when it cannot be read, or once stop
// is set. It uses the pipeline's hashing (SHA extensions, reading ahead) rather than
// QCryptographicHash, which is about ten times slower.
QString fileSha256Hex(const QString& path, const std::atomic<bool>* stop = nullptr);

// The SHA-256 and, when asked for, the BLAKE2b-512 a prehashed signature covers, from one
// read of the file. The SHA-256 is empty (and the prehash absent) when the file cannot be
// read, or once stop is set.
struct FileDigests {
    QString sha256;
    std::optional<prepare::MinisignPrehash> prehash;
};
FileDigests fileDigests(const QString& path, bool withPrehash, const std::atomic<bool>* stop = nullptr);

// Runs one piece of work that reads a file on a worker thread, so that the window keeps
// answering while a large archive is read. The work returns what is to be done with its
// result; that comes back on the receiver's thread as a queued call, made only while the
// receiver exists and the task has not been cancelled. The receiver must outlive the task
// (it owns it); destroying the task cancels it. The work is handed the stop flag: it should
// look at it before every block it reads.
class FileWorkTask {
public:
    using Work = std::function<std::function<void()>(const std::atomic<bool>& stop)>;

    FileWorkTask() = default;
    ~FileWorkTask();
    FileWorkTask(const FileWorkTask&) = delete;
    FileWorkTask& operator=(const FileWorkTask&) = delete;

    // Cancels a task still running first. False when the system gives no thread; nothing
    // runs then.
    bool start(QObject* receiver, Work work);
    // Sets the stop flag and waits for the thread; what the work returned is not called.
    void cancel();

private:
    std::thread m_worker;
    std::shared_ptr<std::atomic<bool>> m_stop;
};

// Hashes one file on a worker thread (SHA-256 as fileSha256Hex gives it).
class FileDigestTask {
public:
    // False when the system gives no thread; nothing runs then, and done is never called.
    bool start(const QString& path, QObject* receiver, std::function<void(const QString& digest)> done);
    // Stops the hashing within one block and waits for the thread; done is not called.
    void cancel() { m_task.cancel(); }

private:
    FileWorkTask m_task;
};

}  // namespace vrek::launcher
