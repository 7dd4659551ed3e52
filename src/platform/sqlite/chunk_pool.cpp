#include "platform/sqlite/chunk_pool_p.h"

#include "platform/sqlite/result_data_p.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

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

#ifdef Q_OS_LINUX
// A largest chunk on a boundary of its own size, which is a huge page's: the kernel then backs it with one huge
// page at its first touch, one page fault instead of 512. Mapped twice the size and trimmed to the boundary.
void *hugePageChunk()
{
    constexpr std::size_t size = largestChunkBytes;
    void *mapped = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    char *const begin = static_cast<char *>(mapped);
    const std::size_t head = (size - reinterpret_cast<std::uintptr_t>(begin) % size) % size;
    char *const aligned = begin + head;
    if (head > 0)
        munmap(begin, head);
    munmap(aligned + size, size - head);
    madvise(aligned, size, MADV_HUGEPAGE);
    return aligned;
}
#endif

} // namespace

void *allocateChunk(std::size_t bytes)
{
    if (bytes == largestChunkBytes) {
        if (void *chunk = pool().take())
            return chunk;
#ifdef Q_OS_LINUX
        if (void *chunk = hugePageChunk())
            return chunk;
        throw std::bad_alloc();
#endif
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
#ifdef Q_OS_LINUX
    if (bytes == largestChunkBytes) {
        munmap(chunk, bytes);
        return;
    }
#endif
    std::free(chunk);
}

} // namespace platform::sqlite::detail
