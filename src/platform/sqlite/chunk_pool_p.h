#pragma once

#include <cstddef>

namespace platform::sqlite::detail {

// Raw memory for the values of a result. Chunks of the largest size are kept in a pool when a result goes
// and handed to the next one: fresh memory costs a page fault and a page of zeroes for every 4 KiB, which for
// a long list is a fifth of the worker's time. On Linux the largest chunks are huge pages where the system
// gives them (one fault for 2 MiB), so a run's first long list pays little of that either. Other sizes come
// from the heap.
void *allocateChunk(std::size_t bytes);
void freeChunk(void *chunk, std::size_t bytes) noexcept;

} // namespace platform::sqlite::detail
