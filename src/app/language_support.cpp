// The language-support symbols that a C++ program needs from outside its own code, for the
// reader built against the C library alone: the compiler refers to these for heap objects
// and their virtual destructors and for a pure virtual call. Memory that cannot be had ends
// the run as a text's does (error 203); a call that cannot happen ends it with a fault.
#include <stddef.h>
#include <stdlib.h>

#include "text/no_memory.h"

void* operator new(size_t size) {
  void* block = malloc(size != 0 ? size : 1);
  if (block == nullptr) NoMemory();
  return block;
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }

extern "C" void __cxa_pure_virtual() { abort(); }
