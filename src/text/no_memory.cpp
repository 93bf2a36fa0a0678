/*
 * Calls the installed handler, if any, and aborts should it return.
 */
#include "text/no_memory.h"

#include <stdlib.h>

NoMemoryHandler OnNoMemory = nullptr;

void NoMemory() {
  if (OnNoMemory != nullptr) OnNoMemory();
  abort();
}
