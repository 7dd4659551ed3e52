/*
 * Takes the largest chunks from the C heap.
 */
#include "platform/sqlite/chunk_memory_p.h"

#include "platform/sqlite/result_data_p.h"

#include <cstdlib>

namespace platform::sqlite::detail {

void *freshLargestChunk()
{
    return std::malloc(largestChunkBytes);
}

void releaseLargestChunk(void *chunk)
{
    // Pairs with the malloc() in freshLargestChunk().
    std::free(chunk);
}

} // namespace platform::sqlite::detail
