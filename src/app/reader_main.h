// The reader's run from start to end.
#pragma once

#include <stdint.h>

#include "screen/device.h"
#include "text/text.h"

// Self-test, memory test, container, then the viewer or the catalogue menu, then the end.
void ViewerMain();
// The whole run on a device: the program start, ViewerMain and the end, the error report
// included. Returns the exit code; ErrorReport holds the report of a run that failed.
int RunReader(Device& device, const Text& programPath, uint32_t dataStart);
