// The reader's entry point: find the own file, take the terminal (or, in a pipe, write the
// documents as text), run, give the terminal back, then report an error if one ended the run.
#include <unistd.h>

#include <cstdio>
#include <new>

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
// Whether the terminal must be given back should memory run out.
bool TerminalTaken = false;

void Report(const std::string& line) {
  std::fputs(EscapeControls(ProgramName + ": " + line).append("\n").c_str(), stderr);
}

int RunAll() {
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
    TerminalTaken = true;
    Device* terminal = OpenTerminal();
    if (terminal == nullptr) {
      TerminalTaken = false;
      Report(std::string("cannot use the terminal: ") + TerminalFailure());
      return 1;
    }
    exitCode = RunReader(*terminal, path, DataStart());
    CloseTerminal();
    TerminalTaken = false;
  }
  if (!ErrorReport.empty()) Report(ErrorReport);
  return exitCode;
}

}  // namespace

int main() {
  try {
    return RunAll();
  } catch (const std::bad_alloc&) {
    // Wherever memory ran out (the terminal's tables, the pipe output), the terminal is
    // given back and the report is the heap's; should even the report find no memory, it
    // is written without the program's name.
    if (TerminalTaken) CloseTerminal();
    try {
      Report("Error 203: out of memory");
    } catch (const std::bad_alloc&) {
      std::fputs("folio-reader: Error 203: out of memory\n", stderr);
    }
    return ErrorHeap;
  }
}
