// folio's lines for standard error and the names it writes: control characters in names and
// titles are spelt out, so that none acts on the user's terminal.
#pragma once

#include <string>

// "folio: " and the message, with its control characters spelt out (ESC as \e, ...).
std::string FolioLine(const std::string& message);
// A file name for standard output, spelt out the same way.
std::string ShownName(const std::string& name);
