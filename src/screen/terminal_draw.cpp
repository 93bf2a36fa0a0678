// One grid cell as an ncurses character: its glyph, colour pair and video attributes.
#include "screen/terminal_draw.h"

#include <curses.h>

#include <climits>
#include <cwchar>

#include "screen/glyphs.h"
#include "screen/terminal_colours.h"
#include "screen/terminal_glyphs.h"

namespace {

// Turns a cell's attribute and character into one ncurses output call. PrepareDrawing must run
// first, once the locale is set and ncurses and its colours are started: it decides how each of
// 256 codes is shown and forgets earlier colour pairs. DrawCell then relies on those choices and
// has pairs created as new colour combinations turn up.
GlyphChoice Glyphs[256];
int Colours = 0;
// The pair of each terminal foreground and background, 0 until first used. A terminal with
// 8 colours often has only 63 pairs for its 64 combinations; the one left over shows in the
// terminal's own colours (pair 0).
short PairOf[16][8];
short NextPair = 1;

// wcrtomb gives -1 when the locale's encoding has no form for the character.
bool LocaleCanShow(char32_t ch) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, static_cast<wchar_t>(ch), &state) != static_cast<size_t>(-1);
}

// The ACS_ values are looked up at run time and hold only after ncurses has started, hence a
// switch and not a constant table.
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
    // The number is used up only when init_pair succeeds. After a failure the entry stays 0, and
    // the next cell with these colours tries again.
    if (init_pair(NextPair, static_cast<short>(look.Fg), static_cast<short>(look.Bg)) == OK) pair = NextPair++;
  }
  return pair;
}

}  // namespace

void PrepareDrawing(int colours) {
  Colours = colours;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int b = 0; b < 256; ++b) {
    const uint8_t byte = static_cast<uint8_t>(b);
    Glyphs[b] = ChooseGlyph(byte, LocaleCanShow(Cp437ToUnicode[b]));
  }
  for (auto& row : PairOf)
    for (short& p : row) p = 0;
  NextPair = 1;
}

void DrawCell(int y, int x, Cell cell) {
  const CellLook look = LookFor(cell.Attr, Colours);
  attr_t attrs = A_NORMAL;
  if (look.Bold) attrs |= A_BOLD;
  if (look.Reverse) attrs |= A_REVERSE;
  const short pair = Colours > 0 ? PairFor(look) : 0;
  const GlyphChoice& g = Glyphs[cell.Char];
  if (g.How == GlyphChoice::AsUnicode) {
    const wchar_t text[2] = {static_cast<wchar_t>(g.Character), L'\0'};
    cchar_t wide;
    setcchar(&wide, text, attrs, pair, nullptr);
    mvadd_wch(y, x, &wide);
    return;
  }
  // Without the unsigned char step, a negative char would spread its sign into the attribute bits.
  const chtype ch = g.How == GlyphChoice::AsLineDrawing ? LineDrawingChar(g.Arms)
                                                      : static_cast<chtype>(static_cast<unsigned char>(g.StandIn));
  mvaddch(y, x, ch | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
}
