// The heap as the program sees it: fixed-size blocks, each released with the size it was
// taken with, counted so that a run's end can give them all back and tests can set a limit.
#pragma once

#include <stddef.h>
#include <stdint.h>

// A request that cannot be met ends the run with error 203.
void* TakeBlock(size_t size);
void ReleaseBlock(void* block, size_t size);
// The free memory that the start-up asks for before it opens the documents.
constexpr uint32_t MemoryRequired = 63000;
// Size of the largest block that could be taken now (32-bit). Without a HeapLimit the system
// gives no such figure: it is MemoryRequired when a block of that size can be taken, else 0.
uint32_t LargestFreeBlock();
// Bytes in blocks taken and not yet released.
extern size_t HeapInUse;
// Releases every block still taken: the end of a run gives all memory back.
void ReleaseAllBlocks();
// When non-zero, the heap holds only this many bytes (tests set it to try the limits).
extern size_t HeapLimit;
