// std::string preparation: an input file's characters become the lines of a document, in code page
// 437, no longer than the wrap width and without the end-of-line byte.
#pragma once

#include <string>
#include <vector>

#include "pack/text_columns.h"
#include "text/text.h"

constexpr int DefaultWrapWidth = 80;
constexpr int DefaultTabSize = 8;
constexpr int MaxTabSize = 80;
// Lines with replaced characters that are named one by one; the rest are counted.
constexpr int MaxWarnedLines = 20;

struct PrepareOptions {
  int Width = DefaultWrapWidth;  // 1 to 81
  int TabSize = DefaultTabSize;  // 1 to 80
  int Format = Format1;          // the text form of the lines: code page 437 or UTF-8
};

// CR LF, CR and LF (and U+0085, U+2028, U+2029) end a line; a form feed ends a line too,
// together with a line end right behind it; tabs become spaces up to the next tab stop;
// characters that code page 437 lacks are transliterated (pack/transliterate.h), with one
// warning for the input when letters of other scripts were; every other control character,
// a character that neither the code page nor the transliteration has a form for, malformed
// UTF-8 and the end-of-line byte 0xEA become "?", each with a warning that names the source
// and the line. A line end at the very end of the input opens no further line.
// In format 2 the lines are UTF-8 instead: the text is composed to NFC (pack/compose_text.h,
// one warning for the marks dropped), nothing is transliterated, tab stops and the wrap width
// are display columns, and only control characters and malformed UTF-8 become "?".
std::vector<std::string> PrepareText(std::vector<char32_t> chars, const PrepareOptions& options,
                              const std::string& sourceName, std::vector<std::string>& warnings);

// Breaks a line longer than the width at its last space that leaves a non-empty first part,
// dropping the spaces at the break; a word longer than the width is broken at the width.
// In format 2, by display columns (WrapUtf8Line).
std::vector<std::string> WrapLine(const std::string& line, int width, int format = Format1);
