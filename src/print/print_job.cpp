// The viewer's side of printing: readiness and one job, through the device.
#include "print/print_job.h"

#include "print/printer.h"
#include "runtime/run_error.h"
#include "screen/device.h"
#include "screen/grid.h"

bool PrinterReady() { return ActiveDevice->PrinterReady(); }

void SendPrintJob(const std::string& bytes) {
  ActiveDevice->Present(Screen);
  PrintFailure.clear();
  const int err = ActiveDevice->PrintJob(bytes);
  if (err == 0) return;
  if (!PrintFailure.empty())
    RunErrorWithMessage(ErrorNumberFor(err), "the print service refused the job: " + PrintFailure, "printing to",
                        PrinterName());
  SystemError(err, "printing to", PrinterName());
}
