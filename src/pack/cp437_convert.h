// Unicode characters to code page 437 and back.
#pragma once

#include <string>

#include "text/text.h"
#include "text/utf8.h"  // and back: AppendUtf8, Utf8FromCp437

enum class Cp437Match {
  Exact,    // the code page holds the character
  StandIn,  // written as a close stand-in ("-" for a dash), or left out (a zero-width space)
  None,     // nothing: the caller decides what to write
};

// Appends the character's code page 437 form to out. Control characters have no exact
// form: the bytes below 0x20 are the PC's graphic symbols (U+263A for 0x01, and so on).
Cp437Match AppendCp437(char32_t c, std::string& out);
