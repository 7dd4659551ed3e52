#include "platform/sqlite/chunk_pool_p.h"

#include "platform/sqlite/chunk_memory_p.h"
#include "platform/sqlite/result_memory.h"

#include "platform/background.h"
#include "platform/sqlite/result_data_p.h"

#include <QThreadPool>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace platform::sqlite::detail {

namespace {

// Chunks of the largest size that results have given back or that the filler has touched. The worker takes
// them for the next result; the thread that drops a result's last reference (usually the UI thread) gives
// them back. Without a lock: the filler runs at idle priority, and a lock it held while the system put it
// aside would stop the worker and the UI thread behind it.
class ChunkPool
{
public:
    void *take()
    {
        for (std::atomic<void *> &slot : _slots) {
            if (slot.load() == nullptr)
                continue;
            if (void *chunk = slot.exchange(nullptr)) {
                --_free;
                return chunk;
            }
        }
        return nullptr;
    }
    bool give(void *chunk)
    {
        // The count goes up before the chunk is placed and down after it is taken: it is never below what
        // the slots hold.
        if (_free++ < spare()) {
            for (std::atomic<void *> &slot : _slots) {
                void *empty = nullptr;
                if (slot.compare_exchange_strong(empty, chunk))
                    return true;
            }
        }
        --_free;
        return false;
    }
    // The worker alone sets what the spare is to be.
    void expect(std::size_t chunks) { _expected = std::max(_expected.load(), chunks); }
    // Gives the chunks beyond the new spare, for the caller to release.
    std::vector<void *> resultTook(std::size_t chunks)
    {
        _longestResult = std::max(_longestResult.load(), chunks);
        _resultSeen = true;
        std::vector<void *> beyond;
        while (_free > spare()) {
            void *chunk = take();
            if (!chunk)
                break;
            beyond.push_back(chunk);
        }
        return beyond;
    }
    // The filler alone asks whether it is to touch one more chunk; it then hands it over with fresh(). The
    // spare and the lists held never take more than two lists' memory, what a reload holds while the list
    // on screen stays: a spare touched while the old list is still held would be given back when it goes.
    bool wantsFresh()
    {
        const std::size_t free = _free + _filling;
        const std::size_t wanted = spare();
        if (free >= wanted || _held + free >= 2 * wanted)
            return false;
        ++_filling;
        return true;
    }
    bool fresh(void *chunk)
    {
        --_filling;
        return chunk && give(chunk);
    }
    // Counts the chunks that results hold.
    void taken() { ++_held; }
    void dropped() { --_held; }
    std::size_t size() const { return _free; }

private:
    // 2 GiB: a list of some sixteen million questions.
    static constexpr std::size_t maxPooled = 1024;
    std::size_t spare() const { return std::min(maxPooled, _resultSeen ? _longestResult.load() : _expected.load()); }

    std::array<std::atomic<void *>, maxPooled> _slots{};
    std::atomic<std::size_t> _free = 0;
    std::atomic<std::size_t> _expected = 0;
    std::atomic<std::size_t> _longestResult = 0;
    std::atomic<bool> _resultSeen = false;
    std::atomic<std::size_t> _held = 0;
    std::size_t _filling = 0; // the filler's own
};

ChunkPool &pool()
{
    static auto *instance = new ChunkPool; // never destroyed: results may go after static destruction began
    return *instance;
}

} // namespace

namespace {
// Set when the run ends: the spare is not wanted any more, and the pools are about to join their threads.
std::atomic<bool> stopFilling = false;
} // namespace

// One thread at the lowest priority, which runs only when the game's own threads leave the processor idle.
QThreadPool *spareFiller()
{
    static QThreadPool *queue = platform::makeIdleQueue();
    return queue;
}

namespace {

void fillSpare()
{
    while (!stopFilling && pool().wantsFresh()) {
        auto *chunk = static_cast<char *>(freshLargestChunk());
        if (chunk) {
            for (std::size_t page = 0; page < largestChunkBytes; page += 4096)
                static_cast<volatile char *>(chunk)[page] = 0;
        }
        if (!pool().fresh(chunk)) {
            if (chunk)
                releaseLargestChunk(chunk);
            return;
        }
    }
}

void topUpSpare()
{
    spareFiller()->start(fillSpare);
}

} // namespace

void *allocateChunk(std::size_t bytes)
{
    if (bytes == largestChunkBytes) {
        void *chunk = pool().take();
        if (!chunk)
            chunk = freshLargestChunk();
        if (!chunk)
            throw std::bad_alloc();
        pool().taken();
        return chunk;
    }
    if (void *chunk = std::malloc(bytes ? bytes : 1))
        return chunk;
    throw std::bad_alloc();
}

void freeChunk(void *chunk, std::size_t bytes) noexcept
{
    if (!chunk)
        return;
    if (bytes != largestChunkBytes) {
        std::free(chunk);
        return;
    }
    pool().dropped();
    if (!pool().give(chunk))
        releaseLargestChunk(chunk);
}

void expectResultsFrom(std::int64_t fileBytes)
{
    pool().expect(std::size_t(std::max<std::int64_t>(fileBytes, 0)) / largestChunkBytes);
    topUpSpare();
}

void resultBuilt(std::size_t took, std::int64_t rows)
{
    if (took == 0 && rows <= 1)
        return;
    for (void *chunk : pool().resultTook(took))
        releaseLargestChunk(chunk);
    topUpSpare();
}

std::size_t spareChunks()
{
    return pool().size();
}

} // namespace platform::sqlite::detail

namespace platform::sqlite {

void stopPreparingResultMemory()
{
    detail::stopFilling = true;
}

} // namespace platform::sqlite
