#pragma once

// The memory that results of the question bank are read into.
namespace platform::sqlite {

// One step of the game's shutdown, once its window has closed and before the pools join their threads: the
// idle thread that makes memory ready for the next list stops at its next chunk.
void stopPreparingResultMemory();

} // namespace platform::sqlite
