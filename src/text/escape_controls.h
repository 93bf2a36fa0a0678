// Names and titles for standard error, where a control character would act on the terminal
// instead of being read.
#pragma once

#include "text/text.h"

// The bytes with every control character written out: ESC as \e, the other C0 controls and
// DEL as \xNN, the C1 controls as \u0080 to \u009f, and each byte of malformed UTF-8 as \xNN.
// Everything else, well-formed UTF-8 included, stays as it is.
Text EscapeControls(const Text& bytes);
