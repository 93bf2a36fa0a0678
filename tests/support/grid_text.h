// Test helpers that read the grid back as text.
#pragma once

#include "screen/grid.h"
#include "text/glyphs.h"
#include "text/text.h"
#include "text/utf8.h"

// A cell as the code page 437 byte that shows it: '?' for a character the code page lacks,
// a space for the second half of a wide character.
inline char CellByte(const Cell& cell) {
  if (cell.Part == CellWideTail) return ' ';
  if (cell.Char == 0) return 0;
  const int byte = Cp437FromUnicode(cell.Char);
  return static_cast<char>(byte < 0 ? '?' : byte);
}

// Row r (from 1) of the grid as its 80 code page 437 bytes.
inline Text RowText(int row, const ScreenGrid& grid = Screen) {
  Text text;
  for (int c = 0; c < ScreenCols; ++c) text.push_back(CellByte(grid.Cells[row - 1][c]));
  return text;
}

// Row r (from 1) as the UTF-8 of its characters; a wide character's second half adds nothing.
inline Text RowUtf8(int row, const ScreenGrid& grid = Screen) {
  Text text;
  for (int c = 0; c < ScreenCols; ++c) {
    const Cell& cell = grid.Cells[row - 1][c];
    if (cell.Part != CellWideTail) AppendUtf8(text, cell.Char == 0 ? U' ' : cell.Char);
  }
  return text;
}

// The whole grid, characters, halves and attributes, for comparing two screens.
inline Text GridText(const ScreenGrid& grid) {
  Text text;
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < ScreenCols; ++c) {
      const Cell& cell = grid.Cells[r][c];
      AppendUtf8(text, cell.Char);
      text.push_back(static_cast<char>(cell.Part));
      text.push_back(static_cast<char>(cell.Attr));
    }
  return text;
}

// The attribute of a row's cells from col1 to col2, all equal or -1.
inline int RowAttr(int row, int col1, int col2, const ScreenGrid& grid = Screen) {
  const int attr = grid.Cells[row - 1][col1 - 1].Attr;
  for (int c = col1; c <= col2; ++c)
    if (grid.Cells[row - 1][c - 1].Attr != attr) return -1;
  return attr;
}
