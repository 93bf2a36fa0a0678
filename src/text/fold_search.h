// Searching UTF-8 text regardless of letter case, by Unicode's simple case folding.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "text/list.h"

// The folded characters of a UTF-8 text, the way a line is compared with it. A malformed
// sequence is one U+FFFD for its longest valid-looking start, as the screen shows it.
List<char32_t> FoldedChars(const char* text, size_t length);

// The first place in the line where the folded characters occur, as its byte offset at and
// its byte count; false when they do not occur (an empty wanted occurs nowhere).
bool FindFolded(const char* line, size_t length, const List<char32_t>& wanted, size_t& at, size_t& count);
