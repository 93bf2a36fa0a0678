// The reader in a pipe: when standard output is not a terminal, the documents are written
// out as UTF-8 text, the way pagers behave.
#pragma once

#include <cstdint>

#include "text/text.h"

// Tests the file, then writes its document, or every document of its catalogue under its
// title, to the file descriptor. Returns the exit code; ErrorReport holds a failure's report.
int WriteDocumentsAsText(const Text& programPath, uint32_t dataStart, int out);
