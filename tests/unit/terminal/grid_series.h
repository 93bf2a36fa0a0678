// The grids the writer's tests draw: a page of numbered lines under a status row, and a fixed
// series of pseudo-random changes of the kinds the reader makes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "screen/grid.h"
#include "text/glyphs.h"

// A cell that shows a code page 437 byte, as the toolkit writes one.
inline Cell ByteCell(int byte, uint8_t attr) { return Cell{Cp437ToUnicode[byte & 0xFF], attr, CellSingle}; }
// The code page 437 byte that shows a cell's character ('?' for one the code page lacks).
inline uint8_t ByteOf(char32_t ch) {
  const int byte = ch == 0 ? ' ' : Cp437FromUnicode(ch);
  return static_cast<uint8_t>(byte < 0 ? '?' : byte);
}

// A page of text: a different line for each row and each top line, light grey on blue, and
// a status row in black on cyan.
inline ScreenGrid Page(int top, const std::string& status = "Status") {
  ScreenGrid g = {};
  g.Rows = DesignRows;
  for (int r = 0; r < DesignRows - 1; ++r) {
    std::string line = "Line " + std::to_string(top + r) + " ";
    for (int i = 0; i < 40; ++i) line += static_cast<char>('a' + (top + r + i) % 26);
    for (int c = 0; c < ScreenCols; ++c)
      g.Cells[r][c] = ByteCell(static_cast<uint8_t>(c < static_cast<int>(line.size()) ? line[c] : ' '), 0x17);
  }
  for (int c = 0; c < ScreenCols; ++c)
    g.Cells[DesignRows - 1][c] = ByteCell(static_cast<uint8_t>(c < static_cast<int>(status.size()) ? status[c] : ' '), 0x30);
  g.Cursor = CursorState{1, 1, false};
  return g;
}

// A fixed series of pseudo-random grids, the same on every run: the kinds of change the
// reader makes (scrolls, pages, popups, a changed status row, runs of one glyph, single cells
// anywhere) in random colours and glyphs, over every byte value.
class GridSeries {
 public:
  explicit GridSeries(uint32_t seed) : State(seed) {}
  uint32_t Next(uint32_t n) {
    State = State * 1664525u + 1013904223u;
    return (State >> 8) % n;
  }
  uint8_t Attr() { return static_cast<uint8_t>(Next(128)); }
  void Change(ScreenGrid& g) {
    switch (Next(6)) {
      case 0:  // a line scrolls in at the bottom or the top of rows 1 to 24
        if (Next(2) == 0) {
          for (int r = 0; r < DesignRows - 2; ++r) std::memcpy(g.Cells[r], g.Cells[r + 1], sizeof g.Cells[r]);
          Line(g, DesignRows - 2);
        } else {
          for (int r = DesignRows - 2; r > 0; --r) std::memcpy(g.Cells[r], g.Cells[r - 1], sizeof g.Cells[r]);
          Line(g, 0);
        }
        break;
      case 1:  // a new page
        for (int r = 0; r < DesignRows - 1; ++r) Line(g, r);
        break;
      case 2: {  // a box of one glyph and colour
        const int top = static_cast<int>(Next(DesignRows)), left = static_cast<int>(Next(ScreenCols));
        const int rows = 1 + static_cast<int>(Next(8)), cols = 1 + static_cast<int>(Next(40));
        const int byte = static_cast<int>(Next(256));
        const Cell fill = ByteCell(byte, Attr());
        for (int r = top; r < top + rows && r < DesignRows; ++r)
          for (int c = left; c < left + cols && c < ScreenCols; ++c) g.Cells[r][c] = fill;
        break;
      }
      case 3:  // the status row
        Line(g, DesignRows - 1);
        break;
      default:  // a few cells anywhere, the last ones of rows and of the screen among them
        for (int i = 0; i < 5; ++i) {
          const int r = Next(4) == 0 ? DesignRows - 1 : static_cast<int>(Next(DesignRows));
          const int c = Next(3) == 0 ? ScreenCols - 1 : static_cast<int>(Next(ScreenCols));
          const int byte = static_cast<int>(Next(256));
          g.Cells[r][c] = ByteCell(byte, Attr());
        }
    }
    g.Cursor = CursorState{1 + static_cast<int>(Next(ScreenCols)), 1 + static_cast<int>(Next(DesignRows)), Next(3) == 0};
  }

 private:
  // A row of text: a run of glyphs in one colour, then blanks in the row's colour.
  void Line(ScreenGrid& g, int r) {
    const uint8_t attr = Attr(), textAttr = Next(3) == 0 ? Attr() : attr;
    const int length = static_cast<int>(Next(ScreenCols + 1));
    for (int c = 0; c < ScreenCols; ++c)
      g.Cells[r][c] = c < length ? ByteCell(static_cast<int>(Next(4) == 0 ? Next(256) : 'a' + Next(26)), textAttr)
                                 : ByteCell(' ', attr);
  }
  uint32_t State;
};
