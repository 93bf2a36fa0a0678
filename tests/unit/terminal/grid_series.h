// The grids the writer's tests draw: a page of numbered lines under a status row, and a fixed
// series of pseudo-random changes of the kinds the reader makes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "screen/grid.h"
#include "screen/toolkit.h"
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

// Characters beyond code page 437 whose width every emulator of the oracle agrees on: narrow
// letters of Greek, Cyrillic, Arabic and Hebrew and the euro sign; wide CJK ideographs, kana,
// a Hangul syllable, a fullwidth letter and an emoji.
inline constexpr char32_t NarrowBeyondCp437[] = {U'λ', U'Ж', U'щ', U'ب', U'ש', U'€', U'ł'};
inline constexpr char32_t WideCharacters[] = {U'中', U'語', U'の', U'한', U'Ａ', U'\U0001F600'};

// The same kinds of change over Unicode cells, made through the grid's own writes so that
// wide pairs stay whole as the program keeps them: wide and narrow characters beyond the code
// page among its glyphs, popups opened over the halves of pairs and closed again, and rows
// written again one column over, so that wide characters meet narrow ones where they stood.
// It draws on the program's grid (Screen) and the popups.
class UnicodeGridSeries {
 public:
  explicit UnicodeGridSeries(uint32_t seed) : State(seed) { ResetPopups(); }
  uint32_t Next(uint32_t n) {
    State = State * 1664525u + 1013904223u;
    return (State >> 8) % n;
  }
  uint8_t Attr() { return static_cast<uint8_t>(Next(128)); }
  void Change(ScreenGrid& g) {
    CopyGrid(g, Screen);
    switch (Next(7)) {
      case 0:  // a line scrolls in at the bottom or the top of rows 1 to 24
        if (Next(2) == 0) {
          for (int r = 0; r < DesignRows - 2; ++r) std::memcpy(Screen.Cells[r], Screen.Cells[r + 1], sizeof Screen.Cells[r]);
          Line(DesignRows - 1);
        } else {
          for (int r = DesignRows - 2; r > 0; --r) std::memcpy(Screen.Cells[r], Screen.Cells[r - 1], sizeof Screen.Cells[r]);
          Line(1);
        }
        break;
      case 1:  // a new page
        for (int r = 1; r < DesignRows; ++r) Line(r);
        break;
      case 2: {  // a box of one glyph and colour
        const int top = 1 + static_cast<int>(Next(DesignRows)), left = 1 + static_cast<int>(Next(ScreenCols));
        const int rows = 1 + static_cast<int>(Next(8)), cols = 1 + static_cast<int>(Next(40));
        const Glyph glyph = Pick();
        const uint8_t attr = Attr();
        for (int r = top; r < top + rows; ++r)
          for (int c = left; c < left + cols && c <= ScreenCols;) c += Write(c, r, glyph, attr);
        break;
      }
      case 3:  // the status row
        Line(DesignRows);
        break;
      case 4:  // a popup opens over whatever stands there, or the latest one closes
        if (OpenPopupCount() < 3 && Next(2) == 0) {
          const int col = 1 + static_cast<int>(Next(70)), row = 1 + static_cast<int>(Next(20));
          OpenPopup(col, row, col + 2 + static_cast<int>(Next(30)), row + 2 + static_cast<int>(Next(8)), 15,
                    static_cast<int>(Next(8)), static_cast<int>(Next(3)));
        } else {
          ClosePopup();
        }
        break;
      case 5: {  // a row written again one column to the right or the left
        const int r = 1 + static_cast<int>(Next(DesignRows - 1));
        Cell row[ScreenCols];
        std::memcpy(row, Screen.Cells[r - 1], sizeof row);
        const int shift = Next(2) == 0 ? 1 : -1;
        for (int c = 1; c <= ScreenCols;) {
          const Cell& from = row[(c - 1 - shift + ScreenCols) % ScreenCols];
          if (from.Part == CellWideHead) {
            // (In column 80 it becomes a space.)
            SetWideCell(c, r, from.Char, from.Attr);
            c += c < ScreenCols ? 2 : 1;
          } else {
            SetCell(c, r, from.Part == CellWideTail ? U'-' : from.Char, from.Attr);
            ++c;
          }
        }
        break;
      }
      default:  // a few cells anywhere, the last ones of rows and of the screen among them
        for (int i = 0; i < 5; ++i) {
          const int r = Next(4) == 0 ? DesignRows : 1 + static_cast<int>(Next(DesignRows));
          const int c = Next(3) == 0 ? ScreenCols - static_cast<int>(Next(2)) : 1 + static_cast<int>(Next(ScreenCols));
          const Glyph glyph = Pick();
          Write(c, r, glyph, Attr());
        }
    }
    Screen.Cursor = CursorState{1 + static_cast<int>(Next(ScreenCols)), 1 + static_cast<int>(Next(DesignRows)), Next(3) == 0};
    CopyGrid(Screen, g);
  }

 private:
  struct Glyph {
    char32_t Char;
    bool Wide;
  };
  Glyph Pick() {
    switch (Next(4)) {
      case 0: return {WideCharacters[Next(sizeof WideCharacters / sizeof WideCharacters[0])], true};
      case 1: return {NarrowBeyondCp437[Next(sizeof NarrowBeyondCp437 / sizeof NarrowBeyondCp437[0])], false};
      case 2: return {Cp437ToUnicode[Next(256)], false};
      default: return {static_cast<char32_t>('a' + Next(26)), false};
    }
  }
  // Writes the glyph at the cell; the columns it took.
  int Write(int c, int r, const Glyph& glyph, uint8_t attr) {
    if (!glyph.Wide) {
      SetCell(c, r, glyph.Char, attr);
      return 1;
    }
    SetWideCell(c, r, glyph.Char, attr);
    return 2;
  }
  // A row of text: a run of glyphs in one colour, then blanks in the row's colour.
  void Line(int r) {
    const uint8_t attr = Attr(), textAttr = Next(3) == 0 ? Attr() : attr;
    const int length = static_cast<int>(Next(ScreenCols + 1));
    for (int c = 1; c <= ScreenCols;) {
      if (c <= length) {
        c += Write(c, r, Pick(), textAttr);
      } else {
        SetCell(c, r, ' ', attr);
        ++c;
      }
    }
  }
  uint32_t State;
};
