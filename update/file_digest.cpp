#include "update/file_digest.h"

#include "prepare/sha256.h"
#include "prepare/thread_start.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <utility>

namespace vrek::launcher {

// The pipeline takes paths as UTF-8 on every system.
QString fileSha256Hex(const QString& path, const std::atomic<bool>* stop)
{
    return QString::fromStdString(prepare::sha256File(path.toStdString(), prepare::Sha256::Engine::Automatic, stop));
}

FileDigestTask::~FileDigestTask() { cancel(); }

bool FileDigestTask::start(const QString& path, QObject* receiver, std::function<void(const QString&)> done)
{
    cancel();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stop = stop;
    const QPointer<QObject> guard(receiver);
    return prepare::tryStartThread(m_worker, [path, receiver, guard, stop, done = std::move(done)]() {
        const QString digest = fileSha256Hex(path, stop.get());
        if (stop->load())
            return;
        // The receiver is alive here: it cancels (and so waits for) this thread before it goes.
        QMetaObject::invokeMethod(
            receiver,
            [guard, stop, done, digest]() {
                if (guard && !stop->load())
                    done(digest);
            },
            Qt::QueuedConnection);
    });
}

void FileDigestTask::cancel()
{
    if (m_stop)
        m_stop->store(true);
    if (m_worker.joinable())
        m_worker.join();
}

}  // namespace vrek::launcher
