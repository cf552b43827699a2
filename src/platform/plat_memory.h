// The simulated DOS conventional-memory arena: blocks in 16-byte paragraphs from a fixed-size area
// (VEK_MEMOIRE_DOS bytes, default 640 KiB less the kernel's own size), so that allocation failures
// and the largest free block behave as on DOS. Each block also uses one paragraph for its control
// block, as DOS does. VEK_MEMOIRE_DOS is taken between 4 KiB and 0xFFFF paragraphs (1 MiB less 16).
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// A block of 'paragraphs' 16-byte paragraphs, or null.
void* dosAllocate(uint32_t paragraphs);
bool dosFree(void* block);
// Resize in place; false when there is no room.
bool dosResize(void* block, uint32_t paragraphs);
uint32_t dosLargestFreeParagraphs();
// Tests: set the arena size in bytes (frees every block).
void dosArenaReset(size_t bytes);

} // namespace plat
