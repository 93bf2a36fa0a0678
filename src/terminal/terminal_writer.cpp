// Turning a presented grid into terminal bytes: what changed since the last update, by the
// cheapest sequences the terminal's description offers that xterm, VTE, tmux, konsole, the
// Linux console and the Windows console all carry out alike.
#include "terminal/terminal_writer.h"

#include <string.h>

#include "terminal/terminal_colours.h"
#include "terminal/terminal_glyphs.h"
#include "text/glyphs.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace {

// The last row of the scroll region: every row but the last scrolls, the status row stays.
int RegionBottom(const TerminalWriter& w) { return w.Rows - 2; }
// Single-step moves are repeated at most this often before a counted move is cheaper.
constexpr int MaxRepeatedSteps = 4;

struct LookParts {
  int Fg, Bg;
  bool Bold, Reverse;
};

int MakeLookKey(const CellLook& l) {
  return (l.Fg + 1) | ((l.Bg + 1) << 5) | (l.Bold ? 1 << 9 : 0) | (l.Reverse ? 1 << 10 : 0);
}

LookParts PartsOf(int key) {
  return LookParts{(key & 31) - 1, ((key >> 5) & 15) - 1, (key & (1 << 9)) != 0, (key & (1 << 10)) != 0};
}

char32_t Plain(char32_t ch) { return ch == 0 ? ' ' : ch; }
// A blank as the shown and wanted cells hold it (Plain already).
[[gnu::always_inline]] inline bool IsBlank(const ShownCell& cell) {
  return cell.Char == ' ' && cell.Part == CellSingle;
}
ShownCell BlankIn(int look, bool known = true) { return ShownCell{' ', static_cast<int16_t>(look), known, CellSingle}; }

// Whether the bytes from `at` to the end are one SGR sequence of numbers only.
bool IsPlainSgr(const Text& s, size_t at) {
  if (s.size() < at + 3 || s[at] != '\033' || s[at + 1] != '[' || s.back() != 'm') return false;
  for (size_t i = at + 2; i + 1 < s.size(); ++i)
    if ((s[i] < '0' || s[i] > '9') && s[i] != ';') return false;
  return true;
}

// Appends an SGR piece; two plain SGR sequences in a row become one ("\e[1m" "\e[34m" is
// "\e[1;34m"), which every terminal that takes the first form takes too.
void AppendSgr(Text& out, const Text& piece) {
  if (piece.empty()) return;
  const size_t last = out.rfind('\033');
  if (last != Text::npos && IsPlainSgr(out, last) && IsPlainSgr(piece, 0)) {
    out.pop_back();
    if (out.size() == last + 2) out += '0';
    out += ';';
    if (piece.size() == 3) out += '0';
    for (size_t i = 2; i + 1 < piece.size(); ++i) out += piece[i];
    out += 'm';
    return;
  }
  out += piece;
}

Text Repeated(const Text& step, int n) {
  Text s;
  for (int i = 0; i < n; ++i) s += step;
  return s;
}

// Keeps the shorter of best and a candidate; an empty candidate means "not possible here".
void Consider(Text& best, bool& have, const Text& candidate, bool possible = true) {
  if (!possible) return;
  if (!have || candidate.size() < best.size()) {
    best = candidate;
    have = true;
  }
}

// A move within the row from column `from` to `to`; false when the terminal has none.
bool Horizontal(const TerminalCaps& k, int from, int to, Text& move) {
  if (from == to) {
    move.clear();
    return true;
  }
  bool have = false;
  if (to == 0) Consider(move, have, k.Cr, !k.Cr.empty());
  if (to > from) {
    const int n = to - from;
    Consider(move, have, CapWith(k.Cuf, n), !k.Cuf.empty());
    Consider(move, have, Repeated(k.Cuf1, n), !k.Cuf1.empty() && n <= MaxRepeatedSteps);
  } else {
    const int n = from - to;
    Consider(move, have, CapWith(k.Cub, n), !k.Cub.empty());
    Consider(move, have, Repeated(k.Cub1, n), !k.Cub1.empty() && n <= MaxRepeatedSteps);
    if (!k.Cr.empty() && to > 0) {
      Text rest;
      if (Horizontal(k, 0, to, rest)) Consider(move, have, k.Cr + rest);
    }
  }
  Consider(move, have, CapWith(k.Hpa, to), !k.Hpa.empty());
  return have;
}

// A move within the column from row `from` to `to`. Cursor up and down stop at a scroll
// margin on every DEC-compatible terminal (libvterm alone lets them cross), so between the
// region and the row below it only an absolute move goes; within the region a line feed
// never reaches its bottom.
bool Vertical(const TerminalWriter& w, int from, int to, Text& move) {
  const TerminalCaps& k = *w.Caps;
  if (from == to) {
    move.clear();
    return true;
  }
  bool have = false;
  const bool sameSide = !w.RegionSet || ((from <= RegionBottom(w)) == (to <= RegionBottom(w)));
  if (sameSide && to > from) {
    const int n = to - from;
    Consider(move, have, CapWith(k.Cud, n), !k.Cud.empty());
    Consider(move, have, Repeated(k.Cud1, n), !k.Cud1.empty() && n <= MaxRepeatedSteps);
  } else if (sameSide) {
    const int n = from - to;
    Consider(move, have, CapWith(k.Cuu, n), !k.Cuu.empty());
    Consider(move, have, Repeated(k.Cuu1, n), !k.Cuu1.empty() && n <= MaxRepeatedSteps);
  }
  Consider(move, have, CapWith(k.Vpa, to), !k.Vpa.empty());
  return have;
}

// The cheapest move from a known cursor at (fromRow, fromCol) to (r, c), no dearer than best.
void ConsiderMovesFrom(const TerminalWriter& w, int fromRow, int fromCol, int r, int c, Text& best) {
  const TerminalCaps& k = *w.Caps;
  Text v, h;
  if (r == fromRow) {
    if (Horizontal(k, fromCol, c, h) && h.size() < best.size()) best = h;
    return;
  }
  if (Vertical(w, fromRow, r, v)) {
    if (Horizontal(k, fromCol, c, h) && v.size() + h.size() < best.size()) best = v + h;
    if (!k.Cr.empty() && Horizontal(k, 0, c, h) && k.Cr.size() + v.size() + h.size() < best.size())
      best = k.Cr + v + h;
  }
}

Text MoveString(const TerminalWriter& w, int r, int c) {
  const TerminalCaps& k = *w.Caps;
  if (w.CursorKnown && w.Row == r && w.Col == c) return "";
  Text best = CapWith(k.Cup, r, c);
  if (r == 0 && c == 0 && !k.Home.empty() && k.Home.size() < best.size()) best = k.Home;
  if (w.CursorKnown) {
    ConsiderMovesFrom(w, w.Row, w.Col, r, c, best);
  } else if (w.WrapRow >= 0 && !k.Cr.empty()) {
    Text rest = best;
    ConsiderMovesFrom(w, w.WrapRow, 0, r, c, rest);
    if (k.Cr.size() + rest.size() < best.size()) best = k.Cr + rest;
  }
  return best;
}

void MoveTo(TerminalWriter& w, int r, int c, Text& out) {
  out += MoveString(w, r, c);
  w.Row = r;
  w.Col = c;
  w.CursorKnown = true;
  w.WrapRow = -1;
}

void NoteSgr0(TerminalWriter& w) {
  const TerminalCaps& k = *w.Caps;
  w.Look = DefaultLookKey(k);
  w.LookKnown = true;
  // sgr0 of most descriptions also leaves the line-drawing set.
  if (!k.Rmacs.empty() && k.Sgr0.find(k.Rmacs) != Text::npos) {
    w.LineDrawingOn = false;
    w.LineDrawingKnown = true;
  }
}

void SetLook(TerminalWriter& w, int key, Text& out) {
  if (w.LookKnown && w.Look == key) return;
  const TerminalCaps& k = *w.Caps;
  const LookParts want = PartsOf(key);
  LookParts now = PartsOf(w.LookKnown ? w.Look : DefaultLookKey(k));
  const bool reset = !w.LookKnown || (now.Bold && !want.Bold) || (now.Reverse && !want.Reverse) ||
                     (want.Fg < 0 && now.Fg >= 0) || (want.Bg < 0 && now.Bg >= 0);
  if (reset) {
    AppendSgr(out, k.Sgr0);
    NoteSgr0(w);
    now = PartsOf(DefaultLookKey(k));
  }
  if (want.Bold && !now.Bold) AppendSgr(out, k.Bold);
  if (want.Reverse && !now.Reverse) AppendSgr(out, k.Rev);
  if (want.Fg >= 0 && want.Fg != now.Fg) AppendSgr(out, CapWith(k.Setaf, want.Fg));
  if (want.Bg >= 0 && want.Bg != now.Bg) AppendSgr(out, CapWith(k.Setab, want.Bg));
  w.Look = key;
  w.LookKnown = true;
}

void SetLineDrawing(TerminalWriter& w, bool on, Text& out) {
  if (w.LineDrawingKnown && w.LineDrawingOn == on) return;
  out += on ? w.Caps->Smacs : w.Caps->Rmacs;
  w.LineDrawingOn = on;
  w.LineDrawingKnown = true;
}

// Whether writing a glyph that ends in the cell at r, c would make the terminal scroll: the
// last cell of the screen, or of the scroll region's last row, on a terminal that wraps at once.
bool WrapsAtOnce(const TerminalWriter& w, int r, int c) {
  const TerminalCaps& k = *w.Caps;
  return k.Am && !k.Xenl && c == w.TermCols - 1 && (r == w.TermRows - 1 || (w.RegionSet && r == RegionBottom(w)));
}

// What each cell of the grid being written should show, made once per update: the shown
// cells and rows are compared with it as words, and the cells are written from it.
ShownCell Wanted[MaxScreenRows][ScreenCols];

// The columns the glyph of a wanted cell covers.
int WidthOf(const ShownCell& cell) { return cell.Part == CellWideHead ? 2 : 1; }

// Before the shown cells from `from` to `to` (exclusive) are written: a wide character shown
// across either end loses a half, and the terminal may show anything in the other (some
// terminals blank it, some keep it).
void BreakShownPairs(ShownCell* s, int from, int to) {
  if (from > 0 && s[from].Part == CellWideTail && s[from - 1].Part == CellWideHead) s[from - 1].Known = false;
  if (to < ScreenCols && s[to - 1].Part == CellWideHead && s[to].Part == CellWideTail) s[to].Known = false;
}

// The cell at r, c now shows what is wanted there (both halves of a wide character).
void NoteCell(TerminalWriter& w, int r, int c) {
  ShownCell* s = w.Cells[r];
  if (Wanted[r][c].Part == CellSingle && s[c].Part == CellSingle) {
    s[c] = Wanted[r][c];
    return;
  }
  const int width = WidthOf(Wanted[r][c]);
  BreakShownPairs(s, c, c + width);
  for (int i = c; i < c + width; ++i) s[i] = Wanted[r][i];
}

void Put(GlyphBytes& g, const char* bytes, size_t n) {
  memcpy(g.Text, bytes, n);
  g.Length = static_cast<uint8_t>(n);
}

// The bytes of a character that code page 437 lacks (or of a wide character): its UTF-8
// where the terminal takes UTF-8, else its ASCII stand-in ('?' where it has none); a wide
// one followed by a space there. A character that does not take the cells it stands in (a
// control, one of no width, a narrow one in two cells) shows as U+FFFD or '?', so that the
// terminal's cursor goes where the cells say.
GlyphBytes OtherGlyph(const TerminalWriter& w, char32_t ch, uint8_t part) {
  GlyphBytes g = {{0, 0, 0, 0}, 0, false};
  const int wanted = part == CellWideHead ? 2 : 1;
  const bool fits = CharColumns(ch) == wanted;
  if (w.Utf8) {
    char bytes[4];
    if (fits) {
      Put(g, bytes, static_cast<size_t>(EncodeUtf8(ch, bytes)));
    } else {
      Put(g, wanted == 2 ? "\xEF\xBF\xBD " : "\xEF\xBF\xBD", static_cast<size_t>(wanted == 2 ? 4 : 3));
    }
    return g;
  }
  const char standIn = fits ? AsciiStandIn(ch) : 0;
  const char shown[2] = {standIn >= 0x20 && standIn < 0x7F ? standIn : '?', ' '};
  Put(g, shown, static_cast<size_t>(wanted));
  return g;
}

// A wanted cell's bytes: a character of code page 437 goes exactly as its byte always has
// (printable ASCII, most of every screen, without a look-up); any other is made in `other`.
[[gnu::always_inline]] inline const GlyphBytes& GlyphOf(const TerminalWriter& w, const ShownCell& cell,
                                                        GlyphBytes& other) {
  if (cell.Char - 0x20 < 0x5F && cell.Part == CellSingle) return w.Glyphs[cell.Char];
  if (cell.Char < Cp437CharsEnd && cell.Part == CellSingle) {
    const uint8_t byte = w.Cp437Bytes[cell.Char];
    if (byte != 0) return w.Glyphs[byte];
  }
  other = OtherGlyph(w, cell.Char, cell.Part);
  return other;
}

void PutGlyph(TerminalWriter& w, const ShownCell& cell, Text& out) {
  GlyphBytes other;
  const GlyphBytes& g = GlyphOf(w, cell, other);
  SetLook(w, cell.Look, out);
  if (w.Caps->Smacs.size() + w.Caps->Rmacs.size() > 0) SetLineDrawing(w, g.LineDrawing, out);
  out.append(g.Text, g.Length);
}

// The bottom-right glyph of a terminal that wraps at once, where auto margins cannot be
// switched off: it is written where the glyph before it starts and pushed into the corner by
// inserting as many cells as that glyph takes, then the glyph before it is written again;
// nothing moves past the last column.
bool WriteCornerByInsert(TerminalWriter& w, int r, int at, Text& out) {
  const TerminalCaps& k = *w.Caps;
  const ShownCell* wanted = Wanted[r];
  if (at < 1) return false;
  const int before = wanted[at - 1].Part == CellWideTail && at >= 2 ? at - 2 : at - 1;
  const int width = at - before;
  Text insert = !k.Ich1.empty() ? Repeated(k.Ich1, width) : CapWith(k.Ich, width);
  const bool insertMode = insert.empty() && !k.Smir.empty() && !k.Rmir.empty();
  if (insert.empty() && !insertMode) return false;
  MoveTo(w, r, before, out);
  PutGlyph(w, wanted[at], out);
  w.Col = before + WidthOf(wanted[at]);
  MoveTo(w, r, before, out);
  if (insertMode) {
    out += k.Smir;
  } else {
    out += insert;
  }
  PutGlyph(w, wanted[before], out);
  if (insertMode) out += k.Rmir;
  NoteCell(w, r, before);
  NoteCell(w, r, at);
  w.Col = at;
  return true;
}

// Writes the glyph that starts at column c (one cell, or both of a wide character). The last
// cell of a terminal that wraps at once is written with auto margins off, or by insertion;
// where the terminal has neither it is left as it was, and not tried again.
int WriteCell(TerminalWriter& w, int r, int c, Text& out) {
  const ShownCell& cell = Wanted[r][c];
  const int width = WidthOf(cell);
  const bool corner = WrapsAtOnce(w, r, c + width - 1);
  if (corner && w.Caps->Rmam.empty()) {
    if (!WriteCornerByInsert(w, r, c, out)) NoteCell(w, r, c);
    return width;
  }
  MoveTo(w, r, c, out);
  if (corner) out += w.Caps->Rmam;
  PutGlyph(w, cell, out);
  if (corner) out += w.Caps->Smam;
  NoteCell(w, r, c);
  w.Col = c + width;
  // After the last column of the grid: a wider terminal has the cursor in the next one; at
  // the terminal's last it waits for a wrap, where relative moves differ between terminals.
  if (w.Col >= ScreenCols && w.TermCols == ScreenCols) {
    w.CursorKnown = false;
    w.WrapRow = w.Caps->Am && w.Caps->Xenl ? r : -1;
  }
  return width;
}

// A cell as one word (the C library's memcmp may go byte by byte).
[[gnu::always_inline]] inline uint64_t CellBits(const ShownCell& cell) {
  uint64_t bits;
  memcpy(&bits, &cell, sizeof bits);
  return bits;
}
// Inlined even in a build for size: it runs for every cell of every update.
[[gnu::always_inline]] inline bool SameCell(const ShownCell& shown, const ShownCell& wanted) {
  return CellBits(shown) == CellBits(wanted);
}

// The whole terminal cleared, in the look that most cells of the grid have where the grid
// covers the whole terminal and erasing takes the background: those cells need no writing.
void ClearAll(TerminalWriter& w, const int looks[][ScreenCols], Text& out) {
  const TerminalCaps& k = *w.Caps;
  int look = DefaultLookKey(k);
  if (k.Bce && k.Colours > 0 && w.TermRows == w.Rows && w.TermCols == ScreenCols) {
    static int counts[2048];
    memset(counts, 0, sizeof counts);
    int most = 0;
    for (int r = 0; r < w.Rows; ++r)
      for (int c = 0; c < ScreenCols; ++c) {
        const int key = looks[r][c];
        if (IsBlank(Wanted[r][c]) && ++counts[key] > most) {
          most = counts[key];
          look = key;
        }
      }
  }
  if (w.RegionSet) {
    out += CapWith(k.Csr, 0, w.TermRows - 1);
    w.RegionSet = false;
  }
  AppendSgr(out, k.Sgr0);
  NoteSgr0(w);
  SetLook(w, look, out);
  out += k.Clear;
  for (int r = 0; r < w.Rows; ++r)
    for (ShownCell& s : w.Cells[r]) s = BlankIn(look);
  w.Row = 0;
  w.Col = 0;
  w.CursorKnown = true;
  w.WrapRow = -1;
  w.Fresh = false;
}

void SetRegion(TerminalWriter& w, Text& out) {
  if (w.RegionSet) return;
  out += CapWith(w.Caps->Csr, 0, RegionBottom(w));
  w.RegionSet = true;
  w.CursorKnown = false;  // setting the region homes the cursor
  w.WrapRow = -1;
}

// A page that changes every row above the status line (PgDn, say): where the new rows end in
// blanks that the terminal does not show yet, the region is first scrolled away whole, in the
// look of those blanks, so that no row needs an erase and no blank needs writing. It goes by
// line feeds at the region's bottom, which every terminal scrolls alike; the counted scroll
// (indn, SU) is not carried out by pyte.
void BlankRegionIfCheaper(TerminalWriter& w, const int looks[][ScreenCols], Text& out) {
  const TerminalCaps& k = *w.Caps;
  // The erase takes the whole width: beyond the grid the terminal keeps its own colours.
  const int bottom = RegionBottom(w);
  if (k.Ind.empty() || k.Csr.empty() || !k.Bce || w.TermRows != w.Rows || w.TermCols != ScreenCols) return;
  const int look = looks[bottom][ScreenCols - 1];
  int erases = 0;
  for (int r = 0; r <= bottom; ++r) {
    int c = ScreenCols;
    while (c > 0 && IsBlank(Wanted[r][c - 1]) && looks[r][c - 1] == look) --c;
    bool shown = true;
    for (int i = c; i < ScreenCols && shown; ++i)
      shown = w.Cells[r][i].Known && IsBlank(w.Cells[r][i]) && w.Cells[r][i].Look == look;
    if (!shown) ++erases;
  }
  const size_t cost = k.Ind.size() * static_cast<size_t>(bottom + 1) + (w.RegionSet ? 0 : 8) + 8;
  if (static_cast<size_t>(erases) * k.El.size() <= cost) return;
  SetRegion(w, out);
  SetLook(w, look, out);
  MoveTo(w, bottom, 0, out);
  for (int r = 0; r <= bottom; ++r) out += k.Ind;
  for (int r = 0; r <= bottom; ++r)
    for (ShownCell& s : w.Cells[r]) s = BlankIn(look);
}

bool RowsAlike(const TerminalWriter& w, int gridRow, int shownRow) {
  for (int c = 0; c < ScreenCols; ++c)
    if (!SameCell(w.Cells[shownRow][c], Wanted[gridRow][c])) return false;
  return true;
}

// The terminal's line at row r is deleted (dl1) or a blank one inserted there (il1): the rows
// below move up or down, and the line that comes in is blank in `blank`.
void DeleteLine(TerminalWriter& w, int r, const ShownCell& blank, Text& out) {
  MoveTo(w, r, 0, out);
  out += !w.Caps->Dl1.empty() ? w.Caps->Dl1 : CapWith(w.Caps->Dl, 1);
  memmove(w.Cells[r], w.Cells[r + 1], sizeof w.Cells[r] * (w.Rows - 1 - r));
  for (ShownCell& s : w.Cells[w.Rows - 1]) s = blank;
}

void InsertLine(TerminalWriter& w, int r, const ShownCell& blank, Text& out) {
  MoveTo(w, r, 0, out);
  out += !w.Caps->Il1.empty() ? w.Caps->Il1 : CapWith(w.Caps->Il, 1);
  memmove(w.Cells[r + 1], w.Cells[r], sizeof w.Cells[r] * (w.Rows - 1 - r));
  for (ShownCell& s : w.Cells[r]) s = blank;
}

// A grid that is the shown one moved a line up or down above the status row is shown by
// scrolling: a line feed at the bottom of the region or a reverse index at its top, or,
// where the terminal has no region, a line deleted and one inserted so that the status row
// ends where it was; then only the new line is written.
void ScrollIfMoved(TerminalWriter& w, const int looks[][ScreenCols], Text& out) {
  const TerminalCaps& k = *w.Caps;
  const int bottom = RegionBottom(w);
  const bool region = !k.Csr.empty();
  const bool lines = (!k.Dl1.empty() || !k.Dl.empty()) && (!k.Il1.empty() || !k.Il.empty());
  if ((!region && !lines) || w.TermRows != w.Rows) return;
  int same = 0, up = 0, down = 0;
  for (int r = 0; r <= bottom; ++r) {
    if (RowsAlike(w, r, r)) ++same;
    if (r < bottom && RowsAlike(w, r, r + 1)) ++up;
    if (r > 0 && RowsAlike(w, r, r - 1)) ++down;
  }
  const int enough = bottom / 2;
  const bool scrollUp = up >= enough && up > same + 2 && (!region || !k.Ind.empty());
  const bool scrollDown = !scrollUp && down >= enough && down > same + 2 && (!region || !k.Ri.empty());
  if (!scrollUp && !scrollDown) {
    if (same <= 2) BlankRegionIfCheaper(w, looks, out);
    return;
  }
  if (region) SetRegion(w, out);
  // The line that comes in is blank in the current look where erasing takes the background:
  // in the new line's own look, its blanks need no writing. A terminal wider than the grid
  // keeps its own colours beyond it.
  const int newRow = scrollUp ? bottom : 0;
  if (w.TermCols > ScreenCols)
    SetLook(w, DefaultLookKey(k), out);
  else if (k.Bce && IsBlank(Wanted[newRow][ScreenCols - 1]))
    SetLook(w, looks[newRow][ScreenCols - 1], out);
  // (Terminals differ in what a scroll without background colour erase fills with, unless
  // the current look is the terminal's own.)
  const ShownCell blank = BlankIn(w.Look, w.LookKnown && (k.Bce || w.Look == DefaultLookKey(k)));
  if (!region && scrollUp) {
    DeleteLine(w, 0, blank, out);
    InsertLine(w, bottom, blank, out);
  } else if (!region) {
    DeleteLine(w, bottom, blank, out);
    InsertLine(w, 0, blank, out);
  } else if (scrollUp) {
    MoveTo(w, bottom, 0, out);
    out += k.Ind;
    memmove(w.Cells[0], w.Cells[1], sizeof w.Cells[0] * bottom);
    for (ShownCell& s : w.Cells[bottom]) s = blank;
  } else {
    MoveTo(w, 0, 0, out);
    out += k.Ri;
    memmove(w.Cells[1], w.Cells[0], sizeof w.Cells[0] * bottom);
    for (ShownCell& s : w.Cells[0]) s = blank;
  }
}

// A run of blanks in one look from column c (the list box's rows, a title bar) goes out as
// an erase of that many characters where the terminal erases in that look and the erase
// and the move past it cost less than the blanks; the cells' count, or 0.
int ErasedRun(TerminalWriter& w, int r, const int* looks, int c, int end, Text& out) {
  const TerminalCaps& k = *w.Caps;
  const ShownCell* g = Wanted[r];
  if (k.Ech.empty() || !IsBlank(g[c]) || !(k.Bce || looks[c] == DefaultLookKey(k))) return 0;
  int n = 1;
  while (c + n <= end && IsBlank(g[c + n]) && looks[c + n] == looks[c]) ++n;
  const Text erase = CapWith(k.Ech, n);
  const size_t over = erase.size() + (c + n < ScreenCols ? CapWith(k.Cuf, n).size() : 0) + 2;
  if (over >= static_cast<size_t>(n)) return 0;
  MoveTo(w, r, c, out);
  SetLook(w, looks[c], out);
  out += erase;
  return n;
}

// The cells from `from` to `to` (exclusive) are erased to blanks in the look.
void NoteBlanks(TerminalWriter& w, int r, int from, int to, int look) {
  ShownCell* s = w.Cells[r];
  BreakShownPairs(s, from, to);
  for (int i = from; i < to; ++i) s[i] = BlankIn(look);
}

void WriteRow(TerminalWriter& w, const int* looks, int r, Text& out) {
  const TerminalCaps& k = *w.Caps;
  ShownCell* s = w.Cells[r];
  const ShownCell* wanted = Wanted[r];
  int first = 0;
  while (first < ScreenCols && SameCell(s[first], wanted[first])) ++first;
  if (first == ScreenCols) return;
  int last = ScreenCols - 1;
  while (SameCell(s[last], wanted[last])) --last;

  // Blanks to the end of the row in one look go out as an erase to the end of the line,
  // where erasing takes that look and the row ends where the terminal's line ends.
  int tail = ScreenCols;
  if (!k.El.empty() && w.TermCols == ScreenCols && IsBlank(wanted[ScreenCols - 1])) {
    const int look = looks[ScreenCols - 1];
    int t = ScreenCols - 1;
    while (t > 0 && IsBlank(wanted[t - 1]) && looks[t - 1] == look) --t;
    const int from = t > first ? t : first;
    if ((k.Bce || look == DefaultLookKey(k)) && last >= from &&
        ScreenCols - from > static_cast<int>(k.El.size()) + 1)
      tail = from;
  }
  const int end = tail < ScreenCols && last >= tail ? tail - 1 : last;

  int c = first;
  while (c <= end) {
    if (SameCell(s[c], wanted[c])) {
      // Cells already right between two changes: written again where that is cheaper than
      // moving over them (never from the second half of a wide character).
      int next = c;
      while (next <= end && SameCell(s[next], wanted[next])) ++next;
      if (next > end) break;
      size_t rewrite = 0;
      for (int i = c; i < next; ++i) {
        if (wanted[i].Part == CellWideTail) continue;
        GlyphBytes other;
        const GlyphBytes& g = GlyphOf(w, wanted[i], other);
        rewrite += g.Length;
        if (looks[i] != w.Look || g.LineDrawing != w.LineDrawingOn) rewrite += 8;
      }
      const size_t move = MoveString(w, r, next).size();
      if (wanted[c].Part == CellWideTail || rewrite > move || !w.CursorKnown || w.Row != r || w.Col != c) {
        c = next;
        continue;
      }
    }
    // A change in the second half of a wide character writes the pair again from its head.
    if (wanted[c].Part == CellWideTail && c > 0) --c;
    const int blanks = ErasedRun(w, r, looks, c, end, out);
    if (blanks > 0) {
      NoteBlanks(w, r, c, c + blanks, looks[c]);
      c += blanks;
      continue;
    }
    c += WriteCell(w, r, c, out);
  }
  if (tail < ScreenCols && last >= tail) {
    MoveTo(w, r, tail, out);
    SetLook(w, looks[ScreenCols - 1], out);
    out += k.El;
    NoteBlanks(w, r, tail, ScreenCols, looks[ScreenCols - 1]);
  }
}

void SetCursorShown(TerminalWriter& w, bool shown, Text& out) {
  if (w.CursorShown == (shown ? 1 : 0)) return;
  out += shown ? w.Caps->Cnorm : w.Caps->Civis;
  w.CursorShown = shown ? 1 : 0;
}

}  // namespace

int LookKey(const TerminalCaps& caps, uint8_t attr) { return MakeLookKey(LookFor(attr, caps.Colours)); }

int DefaultLookKey(const TerminalCaps& caps) {
  // Without colours, attribute 7 (light grey on black) is the terminal's own plain look.
  return caps.Colours > 0 ? MakeLookKey(CellLook{-1, -1, false, false}) : LookKey(caps, 7);
}

constexpr bool Cp437CharsBelowEnd() {
  for (const char32_t u : Cp437ToUnicode)
    if (u >= Cp437CharsEnd) return false;
  return true;
}
static_assert(Cp437CharsBelowEnd(), "the writer's table of bytes covers every character of code page 437");

void StartWriter(TerminalWriter& w, const TerminalCaps& caps, bool utf8, int termRows, int termCols) {
  w.Caps = &caps;
  w.Utf8 = utf8;
  // Each character of the code page to its byte; the control characters, which no cell
  // should hold, as the PC's glyphs of their bytes, so that none reaches the terminal.
  memset(w.Cp437Bytes, 0, sizeof w.Cp437Bytes);
  for (int b = 1; b < 256; ++b)
    if (Cp437ToUnicode[b] != ' ') w.Cp437Bytes[Cp437ToUnicode[b]] = static_cast<uint8_t>(b);
  for (int b = 1; b < 0x20; ++b) w.Cp437Bytes[b] = static_cast<uint8_t>(b);
  w.Cp437Bytes[0x20] = ' ';
  for (int attr = 0; attr < 256; ++attr) w.LookKeys[attr] = static_cast<int16_t>(LookKey(caps, static_cast<uint8_t>(attr)));
  for (int b = 0; b < 256; ++b) {
    GlyphBytes& g = w.Glyphs[b];
    g = GlyphBytes{{0, 0, 0, 0}, 0, false};
    const char32_t u = Cp437ToUnicode[b];
    if (utf8) {
      Text bytes;
      AppendUtf8(bytes, u);
      g.Length = static_cast<uint8_t>(bytes.size() < 4 ? bytes.size() : 4);
      memcpy(g.Text, bytes.data(), g.Length);
      continue;
    }
    const GlyphChoice choice = ChooseGlyph(static_cast<uint8_t>(b), u >= 0x20 && u < 0x7F);
    char ch = choice.How == GlyphChoice::AsUnicode ? static_cast<char>(u) : choice.StandIn;
    if (choice.How == GlyphChoice::AsLineDrawing) {
      // The piece in the terminal's line-drawing set where its acsc has it, else the plain
      // ASCII piece.
      const char piece = LineDrawingPiece(choice.Arms);
      ch = LineDrawingFallback(choice.Arms);
      // Only a piece that the set sends as an ASCII byte: a description that maps its pieces
      // to 8-bit bytes (ansi's, for a PC console) would have them read as Latin-1 or as C1
      // controls by a terminal without UTF-8.
      if (!caps.Smacs.empty())
        for (size_t i = 0; i + 1 < caps.Acsc.size(); i += 2)
          if (caps.Acsc[i] == piece) {
            const unsigned char sent = static_cast<unsigned char>(caps.Acsc[i + 1]);
            if (sent < 0x20 || sent > 0x7E) break;
            ch = static_cast<char>(sent);
            g.LineDrawing = true;
            break;
          }
    }
    g.Text[0] = ch;
    g.Length = 1;
  }
  w.LineDrawingOn = false;
  w.LineDrawingKnown = true;
  w.RegionSet = false;
  w.CursorShown = -1;
  ForgetTerminal(w, termRows, termCols);
}

void ForgetTerminal(TerminalWriter& w, int termRows, int termCols) {
  w.TermRows = termRows;
  w.TermCols = termCols;
  w.Rows = termRows < MaxScreenRows ? termRows : MaxScreenRows;
  w.Fresh = true;
  w.CursorKnown = false;
  w.WrapRow = -1;
  w.LookKnown = false;
  w.CursorShown = -1;
  for (int r = 0; r < w.Rows; ++r)
    for (ShownCell& s : w.Cells[r]) s.Known = false;
}

namespace {

// A half of a wide character in the wanted row at c: the tail takes its head's look, as the
// terminal draws the whole character in it. A half without its other half (a grid written
// by hand) is wanted as one cell: the head as a character that does not fit, the tail blank.
void WantPair(ShownCell* wanted, int* looks, const Cell* cells, int c) {
  if (cells[c].Part == CellWideHead) {
    if (c + 1 < ScreenCols && cells[c + 1].Part == CellWideTail && cells[c + 1].Char == cells[c].Char) return;
    wanted[c] = ShownCell{0xFFFD, static_cast<int16_t>(looks[c]), true, CellSingle};
    return;
  }
  if (c > 0 && wanted[c - 1].Part == CellWideHead) {
    looks[c] = looks[c - 1];
    wanted[c].Look = wanted[c - 1].Look;
    wanted[c].Char = wanted[c - 1].Char;
    return;
  }
  wanted[c] = BlankIn(looks[c]);
}

// The grid as the terminal's rows show it: where the program has not laid its screen out for
// the terminal's height yet, its rows from the top and its last row on the terminal's last,
// blank rows between.
const ScreenGrid& FittedToRows(const ScreenGrid& grid, int rows) {
  if (grid.Rows == rows || grid.Rows < 1) return grid;
  static ScreenGrid fitted;
  fitted.Rows = rows;
  const int kept = (grid.Rows < rows ? grid.Rows : rows) - 1;
  memcpy(fitted.Cells, grid.Cells, sizeof grid.Cells[0] * kept);
  // The rows between take the colours of the page's end.
  const uint8_t attr = grid.Cells[kept - 1][ScreenCols - 1].Attr;
  for (int r = kept; r < rows - 1; ++r)
    for (Cell& c : fitted.Cells[r]) c = Cell{' ', attr, CellSingle};
  memcpy(fitted.Cells[rows - 1], grid.Cells[grid.Rows - 1], sizeof grid.Cells[0]);
  fitted.Cursor = grid.Cursor;
  if (fitted.Cursor.Row == grid.Rows)
    fitted.Cursor.Row = rows;
  else if (fitted.Cursor.Row >= rows)
    fitted.Cursor.Row = rows - 1;
  return fitted;
}

}  // namespace

void WriteGrid(TerminalWriter& w, const ScreenGrid& presented, Text& out) {
  const ScreenGrid& grid = FittedToRows(presented, w.Rows);
  if (!grid.Cursor.Visible) SetCursorShown(w, false, out);
  static int looks[MaxScreenRows][ScreenCols];
  for (int r = 0; r < w.Rows; ++r) {
    const Cell* cells = grid.Cells[r];
    for (int c = 0; c < ScreenCols; ++c) {
      const Cell& cell = cells[c];
      looks[r][c] = w.LookKeys[cell.Attr];
      Wanted[r][c] = ShownCell{Plain(cell.Char), static_cast<int16_t>(looks[r][c]), true, cell.Part};
      if (cell.Part != CellSingle) WantPair(Wanted[r], looks[r], cells, c);
    }
  }
  // The last row stands outside the scroll region. It is written first where its change is
  // in the look the terminal writes in now, else last: one change of colours fewer per
  // update where the status row and the text alternate.
  const int last = w.Rows - 1;
  bool lastFirst = false;
  if (!w.Fresh && w.LookKnown)
    for (int c = 0; c < ScreenCols; ++c)
      if (!SameCell(w.Cells[last][c], Wanted[last][c])) {
        lastFirst = looks[last][c] == w.Look;
        break;
      }
  if (lastFirst) WriteRow(w, looks[last], last, out);
  if (w.Fresh)
    ClearAll(w, looks, out);
  else
    ScrollIfMoved(w, looks, out);
  for (int r = 0; r < last; ++r) WriteRow(w, looks[r], r, out);
  if (!lastFirst) WriteRow(w, looks[last], last, out);
  if (grid.Cursor.Visible) {
    MoveTo(w, grid.Cursor.Row - 1, grid.Cursor.Col - 1, out);
    SetCursorShown(w, true, out);
  }
}

void WriteNotice(TerminalWriter& w, const char* text, Text& out) {
  const TerminalCaps& k = *w.Caps;
  SetCursorShown(w, false, out);
  if (w.RegionSet) {
    out += CapWith(k.Csr, 0, w.TermRows - 1);
    w.RegionSet = false;
  }
  AppendSgr(out, k.Sgr0);
  NoteSgr0(w);
  if (w.LineDrawingOn || !w.LineDrawingKnown) SetLineDrawing(w, false, out);
  out += k.Clear;
  // Word by word, a new line where the next word would pass the last column (which would
  // wrap at once on some terminals); a word longer than the row is cut.
  const int width = w.TermCols > 1 ? w.TermCols - 1 : 1;
  const Text words = text;
  int row = 0, col = 0;
  for (size_t at = 0; at < words.size() && row < w.TermRows;) {
    const size_t space = words.find(' ', at);
    const size_t end = space == Text::npos ? words.size() : space;
    const int length = static_cast<int>(end - at);
    if (col > 0 && col + 1 + length > width) {
      if (++row >= w.TermRows) break;
      out += CapWith(k.Cup, row, 0);
      col = 0;
    }
    if (col > 0) {
      out += ' ';
      ++col;
    }
    const int fits = length < width - col ? length : width - col;
    out.append(words, at, static_cast<size_t>(fits));
    col += fits;
    at = end + 1;
  }
  // The grid is drawn whole once the terminal is large enough again.
  const int cursorShown = w.CursorShown;
  ForgetTerminal(w, w.TermRows, w.TermCols);
  w.CursorShown = cursorShown;
}
