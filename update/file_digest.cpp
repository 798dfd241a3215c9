#include "update/file_digest.h"

#include "prepare/platform_files.h"
#include "prepare/sha256.h"
#include "prepare/thread_start.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace vrek::launcher {

namespace {

constexpr std::size_t kBlock = 1u << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Takes each block into the prehash on a thread of its own while the caller's thread hashes
// the same block with SHA-256: the two digests together cost about as long as the slower.
// One block is in hand at a time; the caller may refill the other buffer meanwhile.
class PrehashHelper {
public:
    ~PrehashHelper()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // False when no thread can be had: take() then hashes on the caller's thread.
    bool start()
    {
        return prepare::tryStartThread(m_thread, [this] { run(); });
    }

    // Waits for the block handed before, then hands this one.
    void take(const unsigned char* data, std::size_t size)
    {
        if (!m_thread.joinable()) {
            m_hash.update(data, size);
            return;
        }
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_data == nullptr; });
        m_data = data;
        m_size = size;
        m_changed.notify_all();
    }

    prepare::MinisignPrehash finish()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_data == nullptr; });
        return m_hash.finish();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_data != nullptr || m_quit; });
            if (m_quit)
                return;
            lock.unlock();
            m_hash.update(m_data, m_size);
            lock.lock();
            m_data = nullptr;
            m_changed.notify_all();
        }
    }

    prepare::MinisignPrehasher m_hash;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const unsigned char* m_data = nullptr;  // the block in hand; guarded by m_mutex
    std::size_t m_size = 0;
    bool m_quit = false;
    std::thread m_thread;
};

}  // namespace

// The pipeline takes paths as UTF-8 on every system.
QString fileSha256Hex(const QString& path, const std::atomic<bool>* stop)
{
    return QString::fromStdString(prepare::sha256File(path.toStdString(), prepare::Sha256::Engine::Automatic, stop));
}

FileDigests fileDigests(const QString& path, bool withPrehash, const std::atomic<bool>* stop)
{
    if (!withPrehash)
        return {fileSha256Hex(path, stop), std::nullopt};
    std::unique_ptr<std::FILE, FileCloser> file(prepare::openFile(path.toStdString(), "rb"));
    if (!file)
        return {};
    std::setvbuf(file.get(), nullptr, _IONBF, 0);  // 1 MiB reads go straight to the file
    std::vector<unsigned char> blocks[2] = {std::vector<unsigned char>(kBlock), std::vector<unsigned char>(kBlock)};
    prepare::Sha256 sha256;
    PrehashHelper prehash;
    prehash.start();
    for (std::size_t index = 0;; ++index) {
        if (stop && stop->load())
            return {};
        std::vector<unsigned char>& block = blocks[index % 2];
        const std::size_t got = std::fread(block.data(), 1, block.size(), file.get());
        prehash.take(block.data(), got);
        sha256.update(block.data(), got);
        if (got < block.size())
            break;
    }
    const prepare::MinisignPrehash digest = prehash.finish();
    if (std::ferror(file.get()))
        return {};  // a folder, or a read error: not the digests of the file
    return {QString::fromStdString(sha256.finish()), digest};
}

FileWorkTask::~FileWorkTask() { cancel(); }

bool FileWorkTask::start(QObject* receiver, Work work)
{
    cancel();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stop = stop;
    const QPointer<QObject> guard(receiver);
    return prepare::tryStartThread(m_worker, [receiver, guard, stop, work = std::move(work)]() {
        std::function<void()> answer = work(*stop);
        if (stop->load())
            return;
        // The receiver is alive here: it cancels (and so waits for) this thread before it goes.
        QMetaObject::invokeMethod(
            receiver,
            [guard, stop, answer = std::move(answer)]() {
                if (guard && !stop->load() && answer)
                    answer();
            },
            Qt::QueuedConnection);
    });
}

void FileWorkTask::cancel()
{
    if (m_stop)
        m_stop->store(true);
    if (m_worker.joinable())
        m_worker.join();
}

bool FileDigestTask::start(const QString& path, QObject* receiver, std::function<void(const QString&)> done)
{
    return m_task.start(receiver, [path, done = std::move(done)](const std::atomic<bool>& stop) {
        const QString digest = fileSha256Hex(path, &stop);
        return std::function<void()>([done, digest] { done(digest); });
    });
}

}  // namespace vrek::launcher
