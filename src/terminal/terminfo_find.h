// Finding a terminal's compiled terminfo entry along the places where systems keep them.
#pragma once

#include "terminal/terminfo_entry.h"
#include "text/text.h"

// The directories searched, in order: $TERMINFO, ~/.terminfo, each of $TERMINFO_DIRS, then
// the usual system directories. Empty entries of the variables are skipped.
Text TerminfoSearchPath();
// Loads TERM's entry from the first directory of the colon-separated list that holds a valid
// one, in either layout (x/xterm or 78/xterm); false where none does. A name that is empty,
// "." or "..", or holds a '/', names no entry.
bool FindTerminfoEntry(const char* term, const Text& searchPath, TerminfoEntry& entry);
