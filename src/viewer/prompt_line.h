// The one-line prompts of the viewer on the status line's row: find and go to line.
#pragma once

#include "text/text.h"

// Opens a popup over columns 1 to lastCol of the status row in the status colours, writes the prompt
// text there, reads one console line echoed from the column after the prompt in the status
// colours, closes the popup and returns what was typed, cut to 255 characters.
Text ReadStatusPrompt(int lastCol, const Text& prompt);
