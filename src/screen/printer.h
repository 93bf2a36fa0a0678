// The printer: the device, file or pipe that the setting FOLIO_PRINTER names (default
// /dev/lp0). A parallel port is ready when its status shows the printer ready; a file or a
// pipe when it can be opened for writing. A print job's bytes go out unchanged, in one piece
// of work; a file collects every job, as a printer's paper would.
#pragma once

#include <cstdint>
#include <string>

#include "screen/text.h"

constexpr const char* DefaultPrinter = "/dev/lp0";

// The printer's path: FOLIO_PRINTER, or /dev/lp0 when it is unset or empty.
std::string PrinterName();

// A parallel port's status as the kernel reports it (LPGETSTATUS: the port's status
// register), turned into the PC BIOS printer status: the BIOS reports the error and
// acknowledge lines the other way up and leaves the three low bits for its own use.
uint8_t BiosPrinterStatus(int portStatus);
// Not busy, selected, paper present, no I/O error: status AND 0xB8 equal to 0x90.
bool BiosStatusReady(uint8_t biosStatus);

// Opens the printer and tells whether it can take a job now. A ready printer stays open
// for the job that follows, so that a pipe's reader does not see the end of its input
// between the test and the job.
bool OpenPrinterIfReady(const std::string& name);
// Writes one job to the printer (the one left open by OpenPrinterIfReady, else opened now),
// all of it, under an exclusive lock so that jobs of two readers never interleave, and
// closes it. A file is appended to. Returns 0, or the errno of the failure.
int WritePrintJob(const std::string& name, const std::string& bytes);
// Closes a printer left open by OpenPrinterIfReady without a job.
void ClosePrinter();

// --- The toolkit's side, through the device in use.
// Whether the printer can take a job now.
bool PrinterReady();
// Shows the grid (so that the user sees any "Printing.. " window while the printer works),
// hands the bytes to the printer as one job, and ends the run with the numbered error
// report when the printer fails.
void SendPrintJob(const std::string& bytes);
