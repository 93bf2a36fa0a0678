// Printing and saving. Unfinished: not built yet, the commands do nothing.
#include "viewer/viewer.h"

void PrintScreenLines(int32_t, int32_t) {}
void PrintAll() {}
void SaveToDisk() {}
