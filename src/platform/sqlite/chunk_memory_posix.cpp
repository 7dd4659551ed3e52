#include "platform/sqlite/chunk_memory_p.h"

#include "platform/sqlite/result_data_p.h"

#include <cstdint>

#include <sys/mman.h>

namespace platform::sqlite::detail {

// A chunk on a boundary of its own size, which is a huge page's: the kernel then backs it with one huge page
// at its first touch, one page fault instead of 512. Mapped twice the size and trimmed to the boundary.
void *freshLargestChunk()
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
#ifdef MADV_HUGEPAGE
    madvise(aligned, size, MADV_HUGEPAGE);
#endif
    return aligned;
}

void releaseLargestChunk(void *chunk)
{
    munmap(chunk, largestChunkBytes);
}

} // namespace platform::sqlite::detail
