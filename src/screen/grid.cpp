// The cell model's storage and its clipped cell access.
#include "screen/grid.h"

#include <string.h>

#include "text/list.h"

ScreenGrid Screen = {};

void SetCell(int col, int row, uint8_t ch, uint8_t attr) {
  if (col < 1 || col > ScreenCols || row < 1 || row > Screen.Rows) return;
  Screen.Cells[row - 1][col - 1] = Cell{ch, attr};
}

Cell GetCell(int col, int row) {
  if (col < 1 || col > ScreenCols || row < 1 || row > Screen.Rows) return Cell{' ', 7};
  return Screen.Cells[row - 1][col - 1];
}

void ClearGrid(uint8_t attr) {
  for (int r = 0; r < Screen.Rows; ++r)
    for (auto& cell : Screen.Cells[r]) cell = Cell{' ', attr};
  Screen.Cursor.Col = 1;
  Screen.Cursor.Row = 1;
}

void ScrollGridUp(uint8_t attr) {
  const int last = Screen.Rows - 1;
  memmove(Screen.Cells[0], Screen.Cells[1], sizeof Screen.Cells[0] * last);
  for (auto& cell : Screen.Cells[last]) cell = Cell{' ', attr};
}

bool SetGridRows(int rows, uint8_t attr) {
  rows = Clamp(rows, MinScreenRows, MaxScreenRows);
  if (rows == Screen.Rows) return false;
  Screen.Rows = rows;
  ClearGrid(attr);
  return true;
}

void CopyGrid(const ScreenGrid& from, ScreenGrid& to) {
  memcpy(to.Cells, from.Cells, sizeof from.Cells[0] * from.Rows);
  to.Cursor = from.Cursor;
  to.Rows = from.Rows;
}
