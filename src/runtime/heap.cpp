// Heap blocks with accounting: every block taken is remembered until it is released.
#include "runtime/heap.h"

#include <stdlib.h>

#include "runtime/run_error.h"
#include "text/list.h"

size_t HeapInUse = 0;
size_t HeapLimit = 0;

namespace {
struct TakenBlock {
  void* Block;
  size_t Size;
};
// The few blocks a run holds at once (at most six), so that a run that ends early can give
// them all back.
List<TakenBlock> TakenBlocks;
}  // namespace

void* TakeBlock(size_t size) {
  if (HeapLimit != 0 && HeapInUse + size > HeapLimit) RunError(ErrorHeap, "taking memory", "");
  void* block = malloc(size);
  if (block == nullptr) {
    // As a text does: the program's handler for memory that cannot be had (which
    // gives the terminal back and ends the run) comes first.
    if (OnNoMemory != nullptr) OnNoMemory();
    RunError(ErrorHeap, "taking memory", "");
  }
  TakenBlocks.push_back(TakenBlock{block, size});
  HeapInUse += size;
  return block;
}

void ReleaseBlock(void* block, size_t size) {
  if (block == nullptr) return;
  for (size_t i = TakenBlocks.size(); i-- > 0;)
    if (TakenBlocks[i].Block == block) {
      TakenBlocks.Remove(i);
      break;
    }
  free(block);
  HeapInUse -= size;
}

void ReleaseAllBlocks() {
  for (const TakenBlock& t : TakenBlocks) free(t.Block);
  TakenBlocks.clear();
  HeapInUse = 0;
}

uint32_t LargestFreeBlock() {
  if (HeapLimit != 0) return HeapInUse >= HeapLimit ? 0 : static_cast<uint32_t>(HeapLimit - HeapInUse);
  // The system gives no such figure; a block that can be taken is free. The probe is the
  // block the start-up asks for, so that a run with just enough memory is not refused.
  void* block = malloc(MemoryRequired);
  if (block == nullptr) return 0;
  free(block);
  return MemoryRequired;
}
