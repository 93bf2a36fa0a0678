// The viewer's side of printing: readiness and one job, through the device.
#include "print/print_job.h"

#include <errno.h>
#include <string.h>

#include "print/printer.h"
#include "screen/device.h"
#include "screen/grid.h"
#include "text/utf8.h"

bool PrinterReady() { return ActiveDevice->PrinterReady(); }

Text PrintFailureMessage(int err, const Text& serviceWords) {
  // The printer's name is a path or a queue's name, in UTF-8; the screen shows code page 437.
  const Text printer = Cp437FromUtf8(PrinterName());
  if (!serviceWords.empty()) return "Not printed: " + Cp437FromUtf8(serviceWords);
  if (err == ENOSPC || err == EDQUOT) return "Disk full: not all printed to " + printer;
  Text reason = strerror(err);
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  return "Cannot print to " + printer + ": " + reason;
}

Text SendPrintJob(const Text& bytes, const Text& title) {
  ActiveDevice->Present(Screen);
  PrintFailure.clear();
  PrintJobTitle = title;
  const int err = ActiveDevice->PrintJob(bytes);
  if (err == 0) return Text();
  return PrintFailureMessage(err, PrintFailure);
}
