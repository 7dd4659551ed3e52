#pragma once

#include <QCoroTask>

#include <cstddef>
#include <cstdlib> // for __GLIBC__

// Memory for the UI thread's next large allocations, touched beforehand on another thread: the first touch of
// fresh memory costs a page fault every 4 KiB, which for tens of megabytes allocated at once on the UI thread
// is a visible stall. With glibc large blocks are taken from the heap and kept there when freed, so memory
// touched once is found again; elsewhere both calls do nothing.
namespace platform::heap {

// Defined where the two calls below do anything: with glibc's own heap, not where a sanitizer replaces it.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define BRAINVALE_HEAP_PREFAULT 1
#endif

// At start-up, on the UI thread, before other threads start: blocks of every size come from the heap, and up
// to 256 MiB of freed memory stays in it instead of going back to the system.
void keepLargeBlocks();

// Allocates bytes (at most 256 MiB) on the calling thread's heap, has a pool thread write to every page of
// them and free them, and completes when that is done: the calling thread's next large allocations, together
// a little less than bytes, take that memory without page faults. Nothing happens below half a megabyte.
QCoro::Task<void> prefault(std::size_t bytes);

} // namespace platform::heap
