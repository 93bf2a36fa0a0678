// Printing as the viewer's commands do it: through the device in use, with what went wrong
// in a line for the message line when the printer fails.
#pragma once

#include "text/text.h"

// Whether the printer can take a job now.
bool PrinterReady();
// Shows the grid (so that the user sees any "Printing.. " window while the printer works)
// and hands the bytes to the printer as one job; a queue's job carries the title. Returns
// "" when the printer took them, else the message line's text (code page 437) that says
// what went wrong.
Text SendPrintJob(const Text& bytes, const Text& title);
// That text for a printer failure's errno and the print service's words (or "").
Text PrintFailureMessage(int err, const Text& serviceWords);
