// Printing as the viewer's commands do it: through the device in use, with the numbered
// error report when the printer fails.
#pragma once

#include <string>

// Whether the printer can take a job now.
bool PrinterReady();
// Shows the grid (so that the user sees any "Printing.. " window while the printer works),
// hands the bytes to the printer as one job, and ends the run with the numbered error
// report when the printer fails.
void SendPrintJob(const std::string& bytes);
