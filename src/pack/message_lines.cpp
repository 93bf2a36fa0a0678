// folio's message lines, spelt out for the terminal.
#include "pack/message_lines.h"

#include "text/escape_controls.h"

std::string FolioLine(const std::string& message) { return EscapeControls("folio: " + message); }

std::string ShownName(const std::string& name) { return EscapeControls(name); }
