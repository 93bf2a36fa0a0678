// The help window. Unfinished: not built yet, F1 does nothing.
#include "viewer/viewer.h"

void ShowHelp() {}
