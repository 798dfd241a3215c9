// sha256File: 1 MiB blocks. Big files are read one block ahead on a second thread, so
// the copy out of the page cache overlaps the hashing instead of adding to it.
#include "prepare/sha256.h"

#include "prepare/path_text.h"
#include "prepare/platform_files.h"
#include "prepare/thread_start.h"

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace vrek::prepare {

namespace {

constexpr std::size_t kBlock = 1u << 20;
constexpr std::uintmax_t kReadAheadFrom = 4 * kBlock;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File openForReading(const std::string& path)
{
    File file(openFile(path, "rb"), &std::fclose);
    if (file)
        std::setvbuf(file.get(), nullptr, _IONBF, 0);  // 1 MiB reads go straight to the file
    return file;
}

bool stopped(const std::atomic<bool>* stop) { return stop && stop->load(); }

// Both paths end the same way: a short read is the end, unless the stream failed.
std::string digestUnlessFailed(Sha256& hash, std::FILE* file)
{
    if (std::ferror(file))
        return {};  // a folder, or a read error: not a digest of the file
    return hash.finish();
}

std::string hashSequentially(std::FILE* file, Sha256::Engine engine, const std::atomic<bool>* stop)
{
    const std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[kBlock]);
    Sha256 hash(engine);
    for (;;) {
        if (stopped(stop))
            return {};
        const std::size_t n = std::fread(block.get(), 1, kBlock, file);
        hash.update(block.get(), n);
        if (n < kBlock)
            break;
    }
    return digestUnlessFailed(hash, file);
}

// Two buffers handed back and forth between the reading thread and the hashing one.
class ReadAhead {
public:
    explicit ReadAhead(std::FILE* file) : file_(file)
    {
        for (Slot& slot : slots_)
            slot.data.reset(new std::uint8_t[kBlock]);
    }
    ~ReadAhead()
    {
        if (reader_.joinable())
            reader_.join();
    }

    // False when no reading thread can be had; nothing has been read then.
    bool start()
    {
        return tryStartThread(reader_, [this] { readAll(); });
    }

    std::string hashAll(Sha256::Engine engine, const std::atomic<bool>* stop)
    {
        Sha256 hash(engine);
        for (std::size_t index = 0;; ++index) {
            if (stopped(stop)) {
                quit();
                return {};
            }
            Slot& slot = slots_[index % 2];
            std::size_t size = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return slot.full; });
                size = slot.size;
            }
            hash.update(slot.data.get(), size);
            {
                std::lock_guard lock(mutex_);
                slot.full = false;
            }
            changed_.notify_all();
            if (size < kBlock)
                break;
        }
        return digestUnlessFailed(hash, file_);
    }

private:
    struct Slot {
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t size = 0;
        bool full = false;
    };

    // The reading thread ends at its next block instead of waiting for a free slot.
    void quit()
    {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
    }

    void readAll()
    {
        for (std::size_t index = 0;; ++index) {
            Slot& slot = slots_[index % 2];
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !slot.full || quit_; });
                if (quit_)
                    return;
            }
            const std::size_t n = std::fread(slot.data.get(), 1, kBlock, file_);
            {
                std::lock_guard lock(mutex_);
                slot.size = n;
                slot.full = true;
            }
            changed_.notify_all();
            if (n < kBlock)
                return;
        }
    }

    std::FILE* file_;
    Slot slots_[2];
    std::mutex mutex_;
    std::condition_variable changed_;
    bool quit_ = false;  // guarded by mutex_
    std::thread reader_;
};

}  // namespace

std::string sha256File(const std::string& path, Sha256::Engine engine, const std::atomic<bool>* stop)
{
    File file = openForReading(path);
    if (!file)
        return {};
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(pathFromUtf8(path), error);
    if (error || size < kReadAheadFrom)
        return hashSequentially(file.get(), engine, stop);
    ReadAhead reader(file.get());
    if (!reader.start())
        return hashSequentially(file.get(), engine, stop);
    return reader.hashAll(engine, stop);
}

}  // namespace vrek::prepare
