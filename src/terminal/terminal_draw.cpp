// One grid cell as an ncurses character: its glyph, colour pair and video attributes.
#include "terminal/terminal_draw.h"

#include <curses.h>

#include <climits>
#include <cwchar>

#include "text/glyphs.h"
#include "terminal/terminal_colours.h"
#include "terminal/terminal_glyphs.h"

namespace {

GlyphChoice Glyphs[256];
int Colours = 0;
// The pair of each terminal foreground and background, 0 until first used. A terminal with
// 8 colours often has only 63 pairs for its 64 combinations; the one left over shows in the
// terminal's own colours (pair 0).
short PairOf[16][8];
short NextPair = 1;

bool LocaleCanShow(char32_t ch) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, static_cast<wchar_t>(ch), &state) != static_cast<size_t>(-1);
}

chtype LineDrawingChar(int arms) {
  switch (arms) {
    case ArmUp | ArmDown: return ACS_VLINE;
    case ArmLeft | ArmRight: return ACS_HLINE;
    case ArmDown | ArmRight: return ACS_ULCORNER;
    case ArmDown | ArmLeft: return ACS_URCORNER;
    case ArmUp | ArmRight: return ACS_LLCORNER;
    case ArmUp | ArmLeft: return ACS_LRCORNER;
    case ArmUp | ArmDown | ArmRight: return ACS_LTEE;
    case ArmUp | ArmDown | ArmLeft: return ACS_RTEE;
    case ArmDown | ArmLeft | ArmRight: return ACS_TTEE;
    case ArmUp | ArmLeft | ArmRight: return ACS_BTEE;
    default: return ACS_PLUS;
  }
}

short PairFor(const CellLook& look) {
  short& pair = PairOf[look.Fg][look.Bg];
  if (pair == 0 && NextPair < COLOR_PAIRS && NextPair > 0) {
    if (init_pair(NextPair, static_cast<short>(look.Fg), static_cast<short>(look.Bg)) == OK) pair = NextPair++;
  }
  return pair;
}

}  // namespace

void PrepareDrawing(int colours) {
  Colours = colours;
  for (int b = 0; b < 256; ++b) {
    const uint8_t byte = static_cast<uint8_t>(b);
    Glyphs[b] = ChooseGlyph(byte, LocaleCanShow(Cp437ToUnicode[b]));
  }
  for (auto& row : PairOf)
    for (short& p : row) p = 0;
  NextPair = 1;
}

void DrawCells(int y, int x, const Cell* cells, int count) {
  // The cells go to ncurses as one row of complex characters, which costs a fraction of
  // adding them one by one; the look is worked out again only where the attribute changes.
  cchar_t row[ScreenCols];
  if (count > ScreenCols) count = ScreenCols;
  int lookAttr = -1;
  attr_t attrs = A_NORMAL;
  short pair = 0;
  for (int i = 0; i < count; ++i) {
    const Cell cell = cells[i];
    if (cell.Attr != lookAttr) {
      const CellLook look = LookFor(cell.Attr, Colours);
      attrs = A_NORMAL;
      if (look.Bold) attrs |= A_BOLD;
      if (look.Reverse) attrs |= A_REVERSE;
      pair = Colours > 0 ? PairFor(look) : 0;
      lookAttr = cell.Attr;
    }
    const GlyphChoice& g = Glyphs[cell.Char];
    wchar_t text[2] = {L' ', L'\0'};
    attr_t cellAttrs = attrs;
    if (g.How == GlyphChoice::AsUnicode) {
      text[0] = static_cast<wchar_t>(g.Character);
    } else if (g.How == GlyphChoice::AsLineDrawing) {
      // The piece's character in the terminal's line-drawing set, and that set's attribute.
      const chtype piece = LineDrawingChar(g.Arms);
      text[0] = static_cast<wchar_t>(piece & A_CHARTEXT);
      cellAttrs |= piece & (A_ATTRIBUTES & ~A_COLOR);
    } else {
      text[0] = static_cast<wchar_t>(static_cast<unsigned char>(g.StandIn));
    }
    setcchar(&row[i], text, cellAttrs, pair, nullptr);
  }
  mvadd_wchnstr(y, x, row, count);
}
