/*
 * Copies a disc image to a plain file with several decoder threads and one writer, the calling
 * thread. Decoders take chunk numbers from a shared counter, decode without the lock and leave the
 * result in a ring of slots; the writer empties the slots in chunk order. The mutex guards the
 * slots, `written`, `stop` and `failure`, and one condition variable wakes both sides. Whoever
 * fails sets `stop`, and the target is removed once the threads have joined.
 */
#include "discimage/iso_copy.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace vrek::discimage {

namespace {

constexpr std::uint64_t kChunkBytes = 1u << 20;

// One place in the ring, used in turn by chunks that are a whole window apart.
struct Slot {
    std::vector<char> data;
    std::uint64_t chunk = ~std::uint64_t(0);  // the chunk it holds once ready
    bool ready = false;
};

bool allZero(const char* data, std::size_t size)
{
    return std::all_of(data, data + size, [](char c) { return c == 0; });
}

}  // namespace

bool copyToIso(const DiscImage& image, const std::string& target, unsigned threads, CopyListener* listener,
               std::string& error)
{
    const std::uint64_t unit = image.sectorsPerUnit();
    // A chunk is a whole number of units, so no unit is decoded by two threads: 9 sectors per unit
    // give 1048576 / 18432 = 56 units, or 504 sectors. A unit above 1 MiB makes a chunk by itself.
    const std::uint64_t chunkSectors = std::max<std::uint64_t>(1, kChunkBytes / (unit * kSectorSize)) * unit;
    const std::uint64_t sectors = image.sectorCount();
    const std::uint64_t chunks = (sectors + chunkSectors - 1) / chunkSectors;
    const std::uint64_t total = image.byteSize();
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    threads = unsigned(std::min<std::uint64_t>(threads, std::max<std::uint64_t>(chunks, 1)));

    const auto path = std::filesystem::u8path(target);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot create " + target;
        return false;
    }

    // A window of slots bounds the memory: a decoder waits while its chunk is too far ahead
    // of the writer.
    const std::uint64_t window = 2 * std::uint64_t(threads);
    std::vector<Slot> slots(window);
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t written = 0;
    bool stop = false;
    std::string failure;
    std::atomic<std::uint64_t> next{0};

    auto decode = [&] {
        std::vector<char> buffer;
        for (;;) {
            const std::uint64_t chunk = next.fetch_add(1);
            if (chunk >= chunks)
                return;
            {
                std::unique_lock lock(mutex);
                // Once this chunk is below written + window, the chunk that used the same slot
                // before it has been written, so the slot is free. The chunk the writer needs next
                // always passes, so the two sides cannot wait on each other.
                changed.wait(lock, [&] { return stop || chunk < written + window; });
                if (stop)
                    return;
            }
            const std::uint64_t first = chunk * chunkSectors;
            const auto count = std::uint32_t(std::min(chunkSectors, sectors - first));
            buffer.resize(std::size_t(count) * kSectorSize);
            std::string why;
            const bool ok = image.readSectors(first, count, buffer.data(), why);
            std::lock_guard lock(mutex);
            if (!ok) {
                // Only the first decoder to fail gives the reason.
                if (!stop)
                    failure = why;
                stop = true;
            } else {
                Slot& slot = slots[chunk % window];
                // The swap hands the slot's old vector back to this thread, which reuses its
                // memory.
                slot.data.swap(buffer);
                slot.chunk = chunk;
                slot.ready = true;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> decoders;
    for (unsigned t = 0; t < threads; ++t)
        decoders.emplace_back(decode);

    std::uint64_t done = 0;
    std::vector<char> data;
    bool hole = false;
    for (std::uint64_t chunk = 0; chunk < chunks; ++chunk) {
        {
            std::unique_lock lock(mutex);
            Slot& slot = slots[chunk % window];
            changed.wait(lock, [&] { return stop || (slot.ready && slot.chunk == chunk); });
            if (stop)
                break;
            data.swap(slot.data);
            slot.ready = false;
        }
        // Decoded chunks are whole sectors, but a short last ISO sector must not lengthen the
        // copy: for 5000 bytes, 6144 are decoded and 5000 written.
        const std::uint64_t size = std::min<std::uint64_t>(data.size(), total - done);
        if (allZero(data.data(), std::size_t(size))) {
            out.seekp(std::streamoff(done + size), std::ios::beg);
            hole = true;
        } else {
            out.write(data.data(), std::streamsize(size));
            hole = false;
        }
        done += size;
        // The listener runs on the calling thread without the lock, so a slow one does not keep
        // decoders from storing their chunks.
        const bool keepGoing = out.good() && (!listener || listener->copied(done, total));
        std::lock_guard lock(mutex);
        if (!out.good())
            failure = "cannot write " + target + " (the disk may be full)";
        else if (!keepGoing)
            failure = "stopped";
        if (!keepGoing)
            stop = true;
        written = chunk + 1;
        changed.notify_all();
        if (stop)
            break;
    }
    {
        std::lock_guard lock(mutex);
        if (!stop && done == total && hole) {
            // A hole at the end gives the file no length: its last byte is written.
            out.seekp(std::streamoff(total - 1), std::ios::beg);
            out.put('\0');
        }
        // Decoders still waiting for room must wake and see `stop`, or the joins below would never
        // return.
        stop = true;
        changed.notify_all();
    }
    for (std::thread& decoder : decoders)
        decoder.join();
    // Closing flushes the last buffered bytes, so a full disk may show only here. It also has to
    // come before the removal, as Windows may refuse to delete an open file.
    out.close();
    if (failure.empty() && (out.fail() || done != total))
        failure = "cannot write " + target + " (the disk may be full)";
    if (!failure.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        error = failure;
        return false;
    }
    return true;
}

}  // namespace vrek::discimage
