// The reader in a pipe: when standard output is not a terminal, the documents are written
// out as UTF-8 text, the way pagers behave.
#pragma once

#include <stdint.h>

#include "text/text.h"

// Tests the file, then writes its document, or every document of its catalogue under its
// title (only document number only, counted from 1, when only is not 0), to the file
// descriptor. The output is the reader's own, so it keeps the author's word: a document whose
// printing is forbidden is left out, with a line on standard error, and the exit code is then
// 8 (ExitLeftOut). A file that fails its self-test gives the warning on standard error,
// nothing on out, and exit code 7 (ExitFailsItsTest). Returns the exit code; ErrorReport holds
// the report of a run that an error ended.
int WriteDocumentsAsText(const Text& programPath, uint32_t dataStart, int out, size_t only = 0);
