// folio view: packs the inputs into a temporary reader, runs it on this terminal, and removes
// it again, so that an author sees a document as its readers will.
#pragma once

#include "cli/commands.h"

// Builds as folio build does (Output is ignored), runs the reader and waits for it. Returns the
// reader's exit code (128 + the signal that ended it), or folio's own failure status.
int RunView(BuildArguments args);
