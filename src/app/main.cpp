// The reader's entry point: find the own file, answer a request of the command line, or take
// the terminal (or, in a pipe, write the documents as text), run, give the terminal back, then
// report an error if one ended the run.
#include <unistd.h>

#include <cstdio>

#include "app/command_line.h"
#include "app/own_path.h"
#include "app/plain_output.h"
#include "app/reader_commands.h"
#include "app/reader_main.h"
#include "runtime/run_error.h"
#include "terminal/terminal_device.h"
#include "store/data_start.h"

namespace {

void Report(const std::string& line) {
  std::fputs(("folio-reader: " + line + "\n").c_str(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
  const Text path = OwnProgramPath();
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
      Report(std::string("cannot use the terminal: ") + TerminalFailure());
      return 1;
    }
    exitCode = RunReader(*terminal, path, DataStart());
    CloseTerminal();
  }
  if (!ErrorReport.empty()) Report(ErrorReport);
  return exitCode;
}
