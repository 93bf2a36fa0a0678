// The terminal writer: keeps a copy of the cells the terminal shows and turns each presented
// grid into the bytes that make the terminal show it, as few as its description allows: a
// held scroll region (or line insert and delete) for one-line scrolls, the cheapest cursor
// move that every terminal carries out alike, one SGR per change of colours, erasing where
// the terminal erases in the background colour. It never sends the repeat sequence, which
// many terminals that claim it do not honour for every character.
#pragma once

#include <stdint.h>

#include "screen/grid.h"
#include "terminal/terminal_caps.h"
#include "text/text.h"

// How one character goes to the terminal: its bytes, and whether they are in the
// line-drawing set. A wide character's bytes cover both of its cells.
struct GlyphBytes {
  char Text[4];
  uint8_t Length;
  bool LineDrawing;
};

// A cell as the terminal shows it. Look is the cell's appearance (LookKey); Known is false
// where the terminal may show anything; Part tells the halves of a wide character as the
// grid does.
// Eight bytes without padding, so that cells and rows compare as words.
struct ShownCell {
  char32_t Char;  // ' ' for a blank, whichever blank the grid holds for it
  int16_t Look;
  bool Known;
  uint8_t Part;
};
static_assert(sizeof(ShownCell) == 8, "a shown cell is eight bytes without padding");

// Every character of code page 437 lies below this.
constexpr char32_t Cp437CharsEnd = 0x2670;

struct TerminalWriter {
  const TerminalCaps* Caps = nullptr;
  bool Utf8 = false;
  // How each code page 437 byte goes to this terminal, and the byte of each character below
  // Cp437CharsEnd that the code page holds (0 for the rest), so that the characters of a
  // code page 437 screen take exactly the bytes they always have, without a search.
  GlyphBytes Glyphs[256];
  uint8_t Cp437Bytes[Cp437CharsEnd];
  // LookKey of every attribute byte, worked out once: the update looks up every cell's.
  int16_t LookKeys[256];
  ShownCell Cells[MaxScreenRows][ScreenCols];
  // The terminal's size, for telling whether the grid covers all of it, and the rows drawn:
  // the terminal's, MaxScreenRows at the most. A grid of another height is shown with its
  // last row on the last of these (until the program lays its screen out again).
  int TermRows = DesignRows, TermCols = ScreenCols;
  int Rows = DesignRows;
  // The cursor (0-based), when known; after the last column it is not. There it waits for
  // a wrap on a terminal that wraps late (xenl), and from there only a carriage return (to
  // the first column of WrapRow) goes alike on every terminal; -1 where it does not wait.
  int Row = 0, Col = 0;
  bool CursorKnown = false;
  int WrapRow = -1;
  // The look the terminal writes in now (LookKey), when known.
  int Look = 0;
  bool LookKnown = false;
  bool LineDrawingOn = false, LineDrawingKnown = false;
  // The scroll region is held at every row but the last once a scroll has used it.
  bool RegionSet = false;
  int CursorShown = -1;  // -1 unknown
  // Nothing of the terminal is known: the next update clears it and draws every cell.
  bool Fresh = true;
};

// Prepares the writer for a terminal with these capabilities; utf8 tells whether the
// terminal takes UTF-8 (else the line-drawing set and ASCII stand-ins are used, and a wide
// character shows as its stand-in and a space). The caps must outlive the writer.
void StartWriter(TerminalWriter& w, const TerminalCaps& caps, bool utf8, int termRows, int termCols);
// Forgets what the terminal shows (after a resize or a stop): the next update draws the whole
// grid, once.
void ForgetTerminal(TerminalWriter& w, int termRows, int termCols);
// Appends to out the bytes that turn what the terminal shows into the grid, its cursor
// included.
void WriteGrid(TerminalWriter& w, const ScreenGrid& grid, Text& out);
// Appends the bytes that clear the terminal in its own colours and show a text from the top,
// its words wrapped at the terminal's width (the request to enlarge a terminal too small for
// the grid).
void WriteNotice(TerminalWriter& w, const char* text, Text& out);

// The look of an attribute on this terminal: attributes that look alike have one key.
int LookKey(const TerminalCaps& caps, uint8_t attr);
// The look of the terminal's own colours.
int DefaultLookKey(const TerminalCaps& caps);
