// The cell model's storage and its clipped cell access.
#include "screen/grid.h"

ScreenGrid Screen = {};

void SetCell(int col, int row, uint8_t ch, uint8_t attr) {
  if (col < 1 || col > ScreenCols || row < 1 || row > ScreenRows) return;
  Screen.Cells[row - 1][col - 1] = Cell{ch, attr};
}

Cell GetCell(int col, int row) {
  if (col < 1 || col > ScreenCols || row < 1 || row > ScreenRows) return Cell{' ', 7};
  return Screen.Cells[row - 1][col - 1];
}

void ClearGrid(uint8_t attr) {
  for (auto& row : Screen.Cells)
    for (auto& cell : row) cell = Cell{' ', attr};
  Screen.Cursor.Col = 1;
  Screen.Cursor.Row = 1;
}

void ScrollGridUp(uint8_t attr) {
  for (int r = 0; r + 1 < ScreenRows; ++r)
    for (int c = 0; c < ScreenCols; ++c) Screen.Cells[r][c] = Screen.Cells[r + 1][c];
  for (auto& cell : Screen.Cells[ScreenRows - 1]) cell = Cell{' ', attr};
}
