// Reading the reader's arguments: a table of the options and the request each one makes.
#include "app/command_line.h"

#include <stdio.h>
#include <string.h>

#include "text/escape_controls.h"

namespace {

// Turns the argument list into one ReaderCommand and builds the wording that goes with it.
// ParseReaderCommand looks each option up in the table and returns at the first mistake, with a
// command made by Wrong that carries the message. Text taken from the command line or the
// program's path passes through EscapeControls before it is shown.
struct ReaderOption {
  const char* Name;
  ReaderRequest Request;
};

// Names are compared whole, so "--text=5" is unknown. View has no row: it stands for no request
// seen yet.
const ReaderOption Options[] = {
    {"--help", ReaderRequest::Help},   {"-h", ReaderRequest::Help},    {"--version", ReaderRequest::Version},
    {"--list", ReaderRequest::List},   {"--check", ReaderRequest::Check}, {"--text", ReaderRequest::Text},
};

ReaderCommand Wrong(const Text& problem) {
  ReaderCommand c;
  c.Request = ReaderRequest::Wrong;
  c.Problem = problem;
  return c;
}

Text Quoted(const char* argument) { return "\"" + EscapeControls(argument) + "\""; }

// A document number: 1 to 250, in decimal.
bool DocumentNumber(const char* text, size_t& number) {
  const size_t length = strlen(text);
  // Three digits at most keep the sum below 1000, so it cannot overflow; "007" gives 7, but "0007"
  // is refused.
  if (length == 0 || length > 3) return false;
  number = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    // For "250" the value goes 2, 25, 250.
    number = number * 10 + static_cast<size_t>(*p - '0');
  }
  return number >= 1 && number <= 250;
}

}  // namespace

ReaderCommand ParseReaderCommand(int argc, const char* const* argv) {
  ReaderCommand command;
  bool optionsEnded = false, numberTaken = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // Only the first "--" is skipped; a second one counts as an operand.
    if (!optionsEnded && strcmp(argument, "--") == 0) {
      optionsEnded = true;
      continue;
    }
    // A lone "-" is no option and falls through to the operand checks.
    if (!optionsEnded && argument[0] == '-' && argument[1] != '\0') {
      const ReaderOption* found = nullptr;
      for (const ReaderOption& o : Options)
        if (strcmp(argument, o.Name) == 0) found = &o;
      if (!found) return Wrong("unknown option " + Quoted(argument));
      // A request still at View means none was made, so even the same option given twice is
      // refused.
      if (command.Request != ReaderRequest::View)
        return Wrong("one request at a time: " + Quoted(argument) + " comes after another");
      command.Request = found->Request;
      continue;
    }
    // An operand: only --text takes one, the document's number.
    if (command.Request != ReaderRequest::Text || numberTaken)
      return Wrong("unexpected argument " + Quoted(argument));
    // A refused number may leave a partial value in Document, but Wrong returns a fresh command,
    // so it is dropped.
    if (!DocumentNumber(argument, command.Document))
      return Wrong("--text takes a document number from 1 to 250, not " + Quoted(argument));
    numberTaken = true;
  }
  return command;
}

Text ShownName(const Text& programPath) {
  const size_t slash = programPath.rfind('/');
  // "/opt/reader" gives "reader"; a path without a slash is kept whole.
  const Text base = slash == Text::npos ? programPath : programPath.substr(slash + 1);
  return EscapeControls(base);
}

Text UsageText(const Text& name) {
  // The name is the one line whose width is not ours; the rest keeps within 80 columns.
  return "Usage: " + name + " [--help | --version | --list | --check | --text [N]]\n"
         "\n"
         "This program is a folio reader: it carries its own documents. Run without\n"
         "arguments in a terminal it shows them; with its output going to a pipe or a\n"
         "file it writes them as text.\n"
         "\n"
         "  --help      this text\n"
         "  --version   the version of folio that made the reader, and its documents' form\n"
         "  --list      the documents' line counts and titles, one document a line\n"
         "  --check     the self-test and the whole-file check, as text\n"
         "  --text [N]  document N (counted from 1), or all of them, as UTF-8 text\n"
         "  --          ends the options\n"
         "\n"
         "Exit status: 0 done; 2 a wrong command line; 7 the file fails its self-test or\n"
         "its whole-file check; 8 a document was left out, as its author forbids printing\n"
         "it; the other numbers are errors that folio-reader(1) lists.\n";
}
