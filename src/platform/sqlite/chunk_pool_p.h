#pragma once

#include <cstddef>
#include <cstdint>

class QThreadPool;

namespace platform::sqlite::detail {

// Raw memory for the values of a result. Chunks of the largest size are kept in a pool when a result goes
// and handed to the next one: fresh memory costs a page fault and a page of zeroes for every 4 KiB, which for
// a long list is a fifth of the worker's time. On Linux the largest chunks are huge pages where the system
// gives them (one fault for 2 MiB), so a run's first long list pays little of that either. Other sizes come
// from the heap.
void *allocateChunk(std::size_t bytes);
void freeChunk(void *chunk, std::size_t bytes) noexcept;

// The pool keeps as many spare chunks as the longest result so far took, so that the next list of that length
// (a reload, a shuffle) finds its memory while the one on screen still holds its own. Until a first result
// comes, it keeps what a database of fileBytes would need. A thread of idle priority touches the fresh chunks
// that the spare lacks, so that the kernel hands out that memory while the game waits for the player, not
// while a list is read.
void expectResultsFrom(std::int64_t fileBytes);
// A result of rows that holds largestChunks is complete (ResultSet tells it, as the result is handed over). A
// single row (a count, a setting) says nothing about the length of lists and leaves the spare as it is.
void resultBuilt(std::size_t largestChunks, std::int64_t rows);

// The spare chunks the pool holds now, and the thread that touches fresh ones (tests hold it, or wait for it).
std::size_t spareChunks();
QThreadPool *spareFiller();

} // namespace platform::sqlite::detail
