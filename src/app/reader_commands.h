// What the reader answers on its command line: its usage, its version and form, its list of
// documents, its checks, its documents as text.
#pragma once

#include <stdint.h>

#include "app/command_line.h"
#include "text/text.h"

// Carries out a request other than View, writing its answer to out and problems to standard
// error. Returns the exit code; ErrorReport holds the report of a run that an error ended.
int RunReaderCommand(const ReaderCommand& command, const Text& programPath, uint32_t dataStart, int out);
