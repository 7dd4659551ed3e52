#pragma once

// The system's side of the result memory: fresh chunks of the largest size (largestChunkBytes), and their
// release. Not for use outside platform/sqlite.
namespace platform::sqlite::detail {

// A fresh chunk of the largest size, or nullptr when the system has no memory to give.
void *freshLargestChunk();
void releaseLargestChunk(void *chunk);

} // namespace platform::sqlite::detail
