// The lines of the document on screen, whichever format it came in: a format 1 document's
// line table of code page 437 text, a format 2 document's UTF-8 text and its line index.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "store/container.h"
#include "store/line_table.h"

// The bytes of line n (1 <= n <= LineCount) in place, without its line feed, and their count.
inline const char* DocumentLine(int32_t n, size_t& length) {
  if (!Reader.LinesUtf8) return LineBytes(*Reader.Lines, static_cast<int>(n), length);
  const uint32_t start = Reader.LineStarts[n - 1];
  uint32_t end = Reader.LineStarts[n];
  if (end > start && Reader.DocumentText[end - 1] == '\n') --end;
  length = end - start;
  return Reader.DocumentText + start;
}
inline Text DocumentLineText(int32_t n) {
  size_t length;
  const char* bytes = DocumentLine(n, length);
  return Text(bytes, length);
}
