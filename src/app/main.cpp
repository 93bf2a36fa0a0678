// The reader's entry point: find the own file, answer a request of the command line, or take
// the terminal (or, in a pipe, write the documents as text), run, give the terminal back, then
// report an error if one ended the run.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "app/command_line.h"
#include "app/own_path.h"
#include "app/plain_output.h"
#include "app/reader_commands.h"
#include "app/reader_main.h"
#include "runtime/run_error.h"
#include "store/data_start.h"
#include "sys/write_all.h"
#include "terminal/terminal_device.h"
#include "terminal/terminal_signals.h"
#include "text/escape_controls.h"
#include "text/no_memory.h"

namespace {

// The report names the program as the user knows it, by the base name of its file; every
// name in it goes out with its control characters written out.
Text ProgramName = "folio-reader";
// The same name with its control characters written out, ready before any memory can run
// out; a plain pointer, so that it holds a name even before the globals are made.
Text ShownName;
const char* ShownNameBytes = "folio-reader";

void Report(const Text& line) {
  fputs(EscapeControls(ProgramName + ": " + line).append("\n").c_str(), stderr);
}

// Memory that cannot be had ends the run with error 203 wherever it is asked for. Making the
// report could itself need memory, so the terminal is given back and the report written
// here, with write(2) alone.
void EndForNoMemory() {
  LeaveTerminalNow();
  WriteAll(STDERR_FILENO, ShownNameBytes, strlen(ShownNameBytes));
  static const char report[] = ": Error 203: out of memory\n";
  WriteAll(STDERR_FILENO, report, sizeof report - 1);
  _exit(ErrorHeap);
}

// The handler is in place before any other global of the program is made: some of them take
// memory too.
struct NoMemoryEnd {
  NoMemoryEnd() { OnNoMemory = EndForNoMemory; }
};
__attribute__((init_priority(101))) NoMemoryEnd InstalledFirst;

int RunAll(int argc, char** argv) {
  const Text path = OwnProgramPath();
  if (const size_t slash = path.rfind('/'); !path.empty() && slash + 1 < path.size())
    ProgramName = path.substr(slash + 1);
  ShownName = EscapeControls(ProgramName);
  ShownNameBytes = ShownName.c_str();
  if (path.empty()) {
    Report("Error 2: file not found (the running program cannot find its own file)");
    return ErrorFileNotFound;
  }
  const ReaderCommand command = ParseReaderCommand(argc, argv);
  int exitCode;
  if (command.Request != ReaderRequest::View) {
    exitCode = RunReaderCommand(command, path, DataStart(), STDOUT_FILENO);
  } else if (!isatty(STDOUT_FILENO)) {
    exitCode = WriteDocumentsAsText(path, DataStart(), STDOUT_FILENO);
  } else {
    Device* terminal = OpenTerminal();
    if (terminal == nullptr) {
      Report(Text("cannot use the terminal: ") + TerminalFailure());
      return 1;
    }
    exitCode = RunReader(*terminal, path, DataStart());
    CloseTerminal();
  }
  if (!ErrorReport.empty()) Report(ErrorReport);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) { return RunAll(argc, argv); }
