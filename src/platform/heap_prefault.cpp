#include "platform/heap_prefault.h"

#include "platform/background.h"

#include <algorithm>
#include <cstdlib>

#ifdef BRAINVALE_HEAP_PREFAULT
#include <malloc.h>
#include <unistd.h>
#endif

namespace platform::heap {

namespace {
constexpr std::size_t keptFreeMemory = std::size_t(256) << 20;
constexpr std::size_t smallestPrefault = std::size_t(512) << 10;
} // namespace

void keepLargeBlocks()
{
#ifdef BRAINVALE_HEAP_PREFAULT
    mallopt(M_MMAP_MAX, 0); // a block from mmap goes back to the system, touched pages and all, when freed
    mallopt(M_TRIM_THRESHOLD, int(keptFreeMemory));
#endif
}

QCoro::Task<void> prefault(std::size_t bytes)
{
#ifdef BRAINVALE_HEAP_PREFAULT
    if (bytes < smallestPrefault)
        co_return;
    bytes = std::min(bytes, keptFreeMemory);
    auto *block = static_cast<char *>(std::malloc(bytes));
    if (!block)
        co_return;
    // Another thread writes to every page (a page the system only maps at its first write, here as on a
    // virtual machine's host) and frees the block.
    auto touchAndFree = [block, bytes] {
        const auto page = std::size_t(sysconf(_SC_PAGESIZE));
        for (std::size_t offset = 0; offset < bytes; offset += page)
            static_cast<volatile char *>(block)[offset] = 0;
        // Freed on this thread, the block still goes back to the heap of the thread that allocated it.
        std::free(block);
    };
    co_await runInBackground(fileWorkPool(), std::move(touchAndFree));
#else
    Q_UNUSED(bytes);
    co_return;
#endif
}

} // namespace platform::heap
