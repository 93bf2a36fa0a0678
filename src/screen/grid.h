// The 80 x 25 cell model: what the screen shows, held in memory like video memory.
// Every toolkit operation writes here; a device only presents a finished grid.
#pragma once

#include <cstdint>

constexpr int ScreenCols = 80;
constexpr int ScreenRows = 25;

// A cell holds one code page 437 byte and an attribute (background x 16 + foreground).
struct Cell {
  uint8_t Char;
  uint8_t Attr;
};

// The cursor has two shapes: hidden and the normal underline.
struct CursorState {
  int Col;  // 1 to 80
  int Row;  // 1 to 25
  bool Visible;
};

struct ScreenGrid {
  Cell Cells[ScreenRows][ScreenCols];
  CursorState Cursor;
};

extern ScreenGrid Screen;

inline uint8_t MakeAttr(int fg, int bg) { return static_cast<uint8_t>(((bg & 15) << 4) | (fg & 15)); }
inline int AttrFg(uint8_t attr) { return attr & 15; }
inline int AttrBg(uint8_t attr) { return (attr >> 4) & 7; }

// Writes one cell, 1-based; a cell outside the grid is dropped, never written past it.
void SetCell(int col, int row, uint8_t ch, uint8_t attr);
// Reads one cell, 1-based; outside the grid gives a blank cell.
Cell GetCell(int col, int row);
// Every cell becomes a space in the attribute; the cursor goes home.
void ClearGrid(uint8_t attr);
// Moves rows 2 to 25 up one row and blanks row 25 in the attribute.
void ScrollGridUp(uint8_t attr);
