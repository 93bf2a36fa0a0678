// The cell model's storage and its clipped cell access.
#include "screen/grid.h"

#include <string.h>

#include "text/list.h"

ScreenGrid Screen = {};

namespace {

// Before a cell (0-based c in row `cells`) is written: the other half of the wide character
// it holds becomes a space, so that no half of a pair stays behind.
void BreakPairAt(Cell* cells, int c) {
  const Cell& cell = cells[c];
  if (cell.Part == CellWideHead && c + 1 < ScreenCols)
    cells[c + 1] = Cell{' ', cells[c + 1].Attr, CellSingle};
  else if (cell.Part == CellWideTail && c > 0)
    cells[c - 1] = Cell{' ', cells[c - 1].Attr, CellSingle};
}

}  // namespace

void SetCell(int col, int row, char32_t ch, uint8_t attr) {
  if (col < 1 || col > ScreenCols || row < 1 || row > Screen.Rows) return;
  Cell* cells = Screen.Cells[row - 1];
  BreakPairAt(cells, col - 1);
  cells[col - 1] = Cell{ch, attr, CellSingle};
}

void SetWideCell(int col, int row, char32_t ch, uint8_t attr) {
  if (col < 1 || col > ScreenCols || row < 1 || row > Screen.Rows) return;
  if (col == ScreenCols) {
    SetCell(col, row, ' ', attr);
    return;
  }
  Cell* cells = Screen.Cells[row - 1];
  BreakPairAt(cells, col - 1);
  BreakPairAt(cells, col);
  cells[col - 1] = Cell{ch, attr, CellWideHead};
  cells[col] = Cell{ch, attr, CellWideTail};
}

Cell GetCell(int col, int row) {
  if (col < 1 || col > ScreenCols || row < 1 || row > Screen.Rows) return Cell{' ', 7, CellSingle};
  return Screen.Cells[row - 1][col - 1];
}

void ClearGrid(uint8_t attr) {
  for (int r = 0; r < Screen.Rows; ++r)
    for (auto& cell : Screen.Cells[r]) cell = Cell{' ', attr, CellSingle};
  Screen.Cursor.Col = 1;
  Screen.Cursor.Row = 1;
}

void ScrollGridUp(uint8_t attr) {
  const int last = Screen.Rows - 1;
  memmove(Screen.Cells[0], Screen.Cells[1], sizeof Screen.Cells[0] * last);
  for (auto& cell : Screen.Cells[last]) cell = Cell{' ', attr, CellSingle};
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
