#include "platform/sqlite/chunk_pool_p.h"

#include "platform/sqlite/result_data_p.h"

#include <cstdlib>
#include <mutex>
#include <new>

namespace platform::sqlite::detail {

namespace {

// Chunks of the largest size that results have given back. The worker takes them for the next result; the
// thread that drops a result's last reference (usually the UI thread) gives them back. The pool holds at most
// what the largest results so far needed at once, and never more than the cap.
class ChunkPool
{
public:
    void *take()
    {
        std::lock_guard lock(_mutex);
        if (_free.empty())
            return nullptr;
        void *chunk = _free.back();
        _free.pop_back();
        return chunk;
    }
    bool give(void *chunk)
    {
        std::lock_guard lock(_mutex);
        if (_free.size() >= maxPooled)
            return false;
        _free.push_back(chunk);
        return true;
    }

private:
    // 384 MiB: two lists of a million long questions.
    static constexpr std::size_t maxPooled = 192;
    std::mutex _mutex;
    std::vector<void *> _free;
};

ChunkPool &pool()
{
    static auto *instance = new ChunkPool; // never destroyed: results may go after static destruction began
    return *instance;
}

} // namespace

void *allocateChunk(std::size_t bytes)
{
    if (bytes == largestChunkBytes) {
        if (void *chunk = pool().take())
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
    if (bytes == largestChunkBytes && pool().give(chunk))
        return;
    std::free(chunk);
}

} // namespace platform::sqlite::detail
