// A Markdown table drawn in single-line box characters (code page 437's, or the same in
// Unicode for format 2), its columns fitted to the width of the screen in display columns.
#pragma once

#include <string>
#include <vector>

#include "pack/text_columns.h"
#include "text/text.h"

enum class CellAlign { Left, Centre, Right };

struct MarkdownTable {
  std::vector<std::vector<std::string>> Rows;  // each cell's text on one line, in the format's text
  std::vector<CellAlign> Align;         // one a column
  size_t HeaderRows = 0;                // the rows above the rule under the header
};

// The lines of the drawn table, none longer than width when fits stays true. Columns keep
// their natural width when the whole table fits; otherwise the narrow columns keep theirs and
// the wide ones share the rest evenly, their cells wrapped inside the column. fits is set to
// false when not even one character a column fits: the lines are then longer than width.
std::vector<std::string> DrawTable(const MarkdownTable& table, int width, bool& fits, int format = Format1);
