// The reader's own command line: what a user asks of a reader file without opening it. With no
// argument the reader runs as it always does.
#pragma once

#include <stddef.h>

#include "text/text.h"

// Exit codes of the command line and of the text output, beside the run's own error numbers
// (runtime/run_error.h) and 128 + a signal.
constexpr int ExitWrongCommandLine = 2;  // as every command has it; the file-not-found error is 2 too
constexpr int ExitFailsItsTest = 7;      // the self-test or the whole-file check fails
constexpr int ExitLeftOut = 8;           // a document was left out: its author forbids printing it

enum class ReaderRequest { View, Help, Version, List, Check, Text, Wrong };

struct ReaderCommand {
  ReaderRequest Request = ReaderRequest::View;
  size_t Document = 0;  // --text N: the document, from 1; 0 for all of them
  Text Problem;  // Wrong: what is wrong, for the one-line error
};

// --help, --version, --list, --check, --text [N]; "--" ends the options, and a number after
// it is --text's N. One request at a time.
ReaderCommand ParseReaderCommand(int argc, const char* const* argv);

// The name messages go under: the base name of the file the user ran, with control
// characters written as \xNN so that no name reaches the terminal raw.
Text ShownName(const Text& programPath);

// The text of --help.
Text UsageText(const Text& name);
