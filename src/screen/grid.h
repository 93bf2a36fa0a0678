// The cell model: what the screen shows, held in memory like video memory. It is 80 columns
// wide and as tall as the terminal it is shown on: the design's 25 rows, 24 on the smallest
// terminal a reader accepts, more on a taller one. The last row holds the status line.
// Every toolkit operation writes here; a device only presents a finished grid.
#pragma once

#include <stdint.h>

constexpr int ScreenCols = 80;
constexpr int DesignRows = 25, MinScreenRows = 24, MaxScreenRows = 200;

// A cell holds one Unicode character and an attribute (background x 16 + foreground). A wide
// character (East Asian Wide and Fullwidth, emoji) takes two cells: the head, and the tail
// on its right, which holds the same character and attribute. The grid never holds half of a
// pair, and never a head in column 80. Byte 0 of code page 437 and a zeroed cell (Char 0)
// show as a blank.
constexpr uint8_t CellSingle = 0, CellWideHead = 1, CellWideTail = 2;
struct Cell {
  char32_t Char;
  uint8_t Attr;
  uint8_t Part;  // CellSingle, CellWideHead or CellWideTail
};

// The cursor has two shapes: hidden and the normal underline.
struct CursorState {
  int Col;  // 1 to 80
  int Row;  // 1 to the grid's last row
  bool Visible;
};

// Rows has no initializer so that the grids of the program stay in zeroed memory rather
// than in the file; whoever makes a grid sets it (the run's reset sets the screen's).
struct ScreenGrid {
  Cell Cells[MaxScreenRows][ScreenCols];
  CursorState Cursor;
  int Rows;  // rows in use, MinScreenRows to MaxScreenRows
};

extern ScreenGrid Screen;

inline uint8_t MakeAttr(int fg, int bg) { return static_cast<uint8_t>(((bg & 15) << 4) | (fg & 15)); }
inline int AttrFg(uint8_t attr) { return attr & 15; }
inline int AttrBg(uint8_t attr) { return (attr >> 4) & 7; }

// The grid's rows now; the status line, the prompts on it and the menu's hint stand on the
// last, the document page on every row above it.
inline int ScreenRows() { return Screen.Rows; }
inline int PageRows() { return Screen.Rows - 1; }

// Writes a one-column character into one cell, 1-based; a cell outside the grid is dropped,
// never written past it. Writing over either half of a wide character turns its other half
// into a space in that half's attribute.
void SetCell(int col, int row, char32_t ch, uint8_t attr);
// Writes a two-column character into col and col + 1, repairing pairs as SetCell does. Where
// col + 1 is outside the grid (column 80) a space goes into col instead: a wide character
// never splits at the row's end.
void SetWideCell(int col, int row, char32_t ch, uint8_t attr);
// Reads one cell, 1-based; outside the grid gives a blank cell.
Cell GetCell(int col, int row);
// Every cell becomes a space in the attribute; the cursor goes home.
void ClearGrid(uint8_t attr);
// Moves every row up one and blanks the last in the attribute.
void ScrollGridUp(uint8_t attr);
// Gives the grid this many rows (held to MinScreenRows..MaxScreenRows) and clears it in the
// attribute when that changes its height; true when it did.
bool SetGridRows(int rows, uint8_t attr);
// Copies the rows in use and the cursor: a presented grid is kept whole without copying
// the rows beyond.
void CopyGrid(const ScreenGrid& from, ScreenGrid& to);
