// The check of an output file name before a document is saved.
#pragma once

#include "text/text.h"

// True when the name holds * or ?; the message has then been shown.
bool HasWildcards(const Text& name);
// True when the name may be used for the output file; when false, the reason has been shown.
bool CheckOutputName(const Text& name);
