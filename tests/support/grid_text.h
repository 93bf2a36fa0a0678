// Test helpers that read the grid back as text.
#pragma once

#include "screen/grid.h"
#include "text/text.h"

// Row r (from 1) of the grid as its 80 character bytes.
inline Text RowText(int row, const ScreenGrid& grid = Screen) {
  Text text;
  for (int c = 0; c < ScreenCols; ++c) text.push_back(static_cast<char>(grid.Cells[row - 1][c].Char));
  return text;
}

// The whole grid, characters and attributes, for comparing two screens.
inline Text GridText(const ScreenGrid& grid) {
  Text text;
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < ScreenCols; ++c) {
      text.push_back(static_cast<char>(grid.Cells[r][c].Char));
      text.push_back(static_cast<char>(grid.Cells[r][c].Attr));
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
