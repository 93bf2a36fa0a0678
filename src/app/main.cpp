// The reader's entry point: find the own file, take the terminal (or, in a pipe, write the
// documents as text), run, give the terminal back, then report an error if one ended the run.
#include <unistd.h>

#include <cstdio>

#include "app/own_path.h"
#include "app/plain_output.h"
#include "app/reader_main.h"
#include "runtime/run_error.h"
#include "terminal/terminal_device.h"
#include "store/data_start.h"
#include "text/escape_controls.h"

namespace {

// The report names the program as the user knows it, by the base name of its file; every
// name in it goes out with its control characters written out.
std::string ProgramName = "folio-reader";

void Report(const std::string& line) {
  std::fputs(EscapeControls(ProgramName + ": " + line).append("\n").c_str(), stderr);
}

}  // namespace

int main() {
  const Text path = OwnProgramPath();
  if (const size_t slash = path.rfind('/'); !path.empty() && slash + 1 < path.size())
    ProgramName = path.substr(slash + 1);
  if (path.empty()) {
    Report("Error 2: file not found (the running program cannot find its own file)");
    return ErrorFileNotFound;
  }
  int exitCode;
  if (!isatty(STDOUT_FILENO)) {
    exitCode = WriteDocumentsAsText(path, DataStart(), STDOUT_FILENO);
  } else {
    Device* terminal = OpenTerminal();
    if (terminal == nullptr) {
      Report(std::string("cannot use the terminal: ") + TerminalFailure());
      return 1;
    }
    exitCode = RunReader(*terminal, path, DataStart());
    CloseTerminal();
  }
  if (!ErrorReport.empty()) Report(ErrorReport);
  return exitCode;
}
