// The printer: a queue of the system's print service ("cups:NAME"), or the device, file or
// pipe that the setting FOLIO_PRINTER names. Without the setting it is the print service's
// default destination, or /dev/lp0 where there is none. A queue is ready when it exists, is
// not stopped and accepts jobs; a parallel port when its status shows the printer ready; a
// file or a pipe when it can be opened for writing. To a device, file or pipe a print job's
// bytes go out unchanged (code page 437, CR LF, form feeds), in one piece of work, and a file
// collects every job, as a printer's paper would; to a queue the job is one text job
// (print/print_queue.h) titled with the document's title.
#pragma once

#include <stdint.h>

#include "text/text.h"

constexpr const char* DefaultPrinter = "/dev/lp0";
// A printer name that starts so names a print queue; anything else is a path.
constexpr const char* PrintQueuePrefix = "cups:";

// The printer's name: FOLIO_PRINTER; when it is unset or empty, "cups:" and the print
// service's default destination, or /dev/lp0 when there is none.
Text PrinterName();

// A parallel port's status as the kernel reports it (LPGETSTATUS: the port's status
// register), turned into the PC BIOS printer status: the BIOS reports the error and
// acknowledge lines the other way up and leaves the three low bits for its own use.
uint8_t BiosPrinterStatus(int portStatus);
// Not busy, selected, paper present, no I/O error: status AND 0xB8 equal to 0x90.
bool BiosStatusReady(uint8_t biosStatus);

// Opens the printer and tells whether it can take a job now. A ready printer stays open
// for the job that follows, so that a pipe's reader does not see the end of its input
// between the test and the job.
bool OpenPrinterIfReady(const Text& name);
// Writes one job to the printer (the one left open by OpenPrinterIfReady, else opened now),
// all of it, under an exclusive lock so that jobs of two readers never interleave, and
// closes it. A file is appended to. Returns 0, or the errno of the failure; a queue's
// refusal is EIO, with the print service's words in PrintFailure.
int WritePrintJob(const Text& name, const Text& bytes);
extern Text PrintFailure;
// The title of the document being printed, which a queue's job carries (code page 437; an
// empty one gives "folio-reader").
extern Text PrintJobTitle;
// Set while the job's bytes and title are UTF-8 (a format 2 document): a queue takes them as
// they are, and a device, file or pipe gets them in code page 437, with ASCII stand-ins and
// "?" for what the code page lacks, as it gets every other job.
extern bool PrintJobUtf8;
// UTF-8 as code page 437 for a printer: line ends and form feeds kept, every character the
// code page lacks as its ASCII stand-in or "?".
Text Cp437ForPrinter(const Text& utf8);
// Closes a printer left open by OpenPrinterIfReady without a job.
void ClosePrinter();
