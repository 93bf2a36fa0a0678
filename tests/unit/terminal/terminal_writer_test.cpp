// The terminal writer, checked by what an emulated terminal (libvterm) shows after its bytes:
// grids before and after a change, for terminals with and without a scroll region, background
// colour erase, the repeat sequence, colours and UTF-8. Where the sequence itself is the point
// (a one-line scroll is a line feed and the new line), the bytes are looked at too.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "screen/grid.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_writer.h"
#include "tests/support/cp437_reference.h"
#include "tests/support/utf8.h"
#include "tests/unit/terminal/grid_series.h"

namespace {

// The terminal's colour numbers count red, green, yellow, blue; the PC's blue, green, cyan,
// red.
int PcFromTerminal(int index) { return (index & 0x0A) | ((index & 1) << 2) | ((index & 4) >> 2); }

// An 80 x 25 terminal emulated by libvterm, fed the writer's bytes.
class Emulator {
 public:
  explicit Emulator(bool utf8 = true, int rows = DesignRows, int cols = ScreenCols) {
    Vt = vterm_new(rows, cols);
    vterm_set_utf8(Vt, utf8 ? 1 : 0);
    Vs = vterm_obtain_screen(Vt);
    vterm_screen_reset(Vs, 1);
  }
  ~Emulator() { vterm_free(Vt); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Feed(const Text& bytes) { vterm_input_write(Vt, bytes.data(), bytes.size()); }

  struct Shown {
    char32_t Char;
    int Fg, Bg;  // PC colours; -1 the terminal's own
    bool Bold, Reverse;
  };
  Shown At(int row, int col) const {
    VTermScreenCell cell = {};
    vterm_screen_get_cell(Vs, VTermPos{row, col}, &cell);
    // The second half of a wide character: a blank in the character's colours.
    if (cell.chars[0] == static_cast<uint32_t>(-1) && col > 0) {
      Shown head = At(row, col - 1);
      head.Char = U' ';
      return head;
    }
    auto colour = [](const VTermColor& c) {
      if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
      return VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < 16 ? PcFromTerminal(c.indexed.idx) : -2;
    };
    return Shown{cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]), colour(cell.fg), colour(cell.bg),
                 cell.attrs.bold != 0, cell.attrs.reverse != 0};
  }

 private:
  VTerm* Vt;
  VTermScreen* Vs;
};

// How a terminal of each kind shows an attribute, worked out here apart from the writer.
enum class Colours { Sixteen, Eight, None };

// Compares every cell the emulator shows with the grid: the byte's glyph and its colours.
void ExpectShows(const Emulator& e, const ScreenGrid& grid, Colours colours, const Text& what,
                 const std::function<char32_t(uint8_t)>& glyph = ReferenceGlyph) {
  int wrong = 0;
  for (int r = 0; r < DesignRows && wrong < 5; ++r)
    for (int c = 0; c < ScreenCols && wrong < 5; ++c) {
      const Cell& cell = grid.Cells[r][c];
      const Emulator::Shown s = e.At(r, c);
      const int fg = cell.Attr & 15, bg = (cell.Attr >> 4) & 7;
      bool right = s.Char == glyph(ByteOf(cell.Char));
      if (colours == Colours::Sixteen) right = right && s.Fg == fg && s.Bg == bg && !s.Bold && !s.Reverse;
      // A blank shows its background alone: an erase gives it the background and nothing of
      // the pen's bold (libvterm from 0.3 on, as terminals do), which no eye can tell apart.
      const bool blank = s.Char == U' ' && glyph(ByteOf(cell.Char)) == U' ';
      if (colours == Colours::Eight)
        right = right && s.Bg == bg && (blank || (s.Fg == (fg & 7) && s.Bold == (fg >= 8)));
      // Blank cells show no foreground; without colours only bold and reverse video count.
      if (colours == Colours::None) right = right && s.Bold == (fg >= 8) && s.Reverse == (bg != 0);
      if (!right) {
        ++wrong;
        ADD_FAILURE() << what << ": row " << r + 1 << ", column " << c + 1 << " shows U+" << std::hex
                      << static_cast<uint32_t>(s.Char) << std::dec << " in " << s.Fg << " on " << s.Bg
                      << (s.Bold ? " bold" : "") << (s.Reverse ? " reverse" : "") << ", not byte "
                      << static_cast<int>(ByteOf(cell.Char)) << " in attribute " << static_cast<int>(cell.Attr);
      }
    }
}

// Terminals by what they lack, from the built-in xterm description.
TerminalCaps Xterm() { return BuiltInXtermCaps(); }
TerminalCaps WithoutRegion() {
  TerminalCaps k = Xterm();
  k.Csr.clear();
  return k;
}
TerminalCaps WithoutRegionOrLineInsert() {
  TerminalCaps k = WithoutRegion();
  k.Il1.clear();
  k.Il.clear();
  k.Dl1.clear();
  k.Dl.clear();
  return k;
}
TerminalCaps WithoutErase() {
  TerminalCaps k = Xterm();
  k.Bce = false;
  return k;
}
TerminalCaps EightColours() {
  TerminalCaps k = Xterm();
  k.Colours = 8;
  k.Setaf = "\033[3%p1%dm";
  k.Setab = "\033[4%p1%dm";
  return k;
}
TerminalCaps NoColours() {
  TerminalCaps k = Xterm();
  k.Colours = 0;
  k.Setaf.clear();
  k.Setab.clear();
  k.Bce = false;
  return k;
}
// A terminal that wraps at the last column at once, so that writing the last cell of the
// screen would scroll it.
TerminalCaps WrapsAtOnce() {
  TerminalCaps k = Xterm();
  k.Xenl = false;
  return k;
}
// Like ansi: the corner cell goes in by inserting the cell before it.
TerminalCaps WrapsAtOnceWithoutMargins() {
  TerminalCaps k = WrapsAtOnce();
  k.Rmam.clear();
  k.Smam.clear();
  return k;
}
TerminalCaps WrapsAtOnceWithInsertMode() {
  TerminalCaps k = WrapsAtOnceWithoutMargins();
  k.Ich1.clear();
  k.Ich.clear();
  return k;
}
TerminalCaps WrapsAtOnceWithNoWayToTheCorner() {
  TerminalCaps k = WrapsAtOnceWithInsertMode();
  k.Smir.clear();
  k.Rmir.clear();
  return k;
}
// Like ansi: no scroll region, lines inserted and deleted, wrapping at once, 8 colours.
TerminalCaps AnsiLike() {
  TerminalCaps k = WrapsAtOnceWithoutMargins();
  k.Csr.clear();
  k.Bce = false;
  k.Colours = 8;
  k.Setaf = "\033[3%p1%dm";
  k.Setab = "\033[4%p1%dm";
  return k;
}

size_t Count(const Text& text, const Text& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != Text::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// The SGR sequences among the bytes.
size_t SgrCount(const Text& text) {
  size_t n = 0;
  for (size_t at = text.find("\033["); at != Text::npos; at = text.find("\033[", at + 1)) {
    size_t end = at + 2;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) ++end;
    if (end < text.size() && text[end] == 'm') ++n;
  }
  return n;
}

// A grid drawn first, then a change: the emulator must show each grid after its bytes.
struct Change {
  const char* Name;
  TerminalCaps (*Caps)();
  Colours Shade;
  ScreenGrid (*Before)();
  ScreenGrid (*After)();
  // A check of the change's own bytes, where the sequence is the point; nullptr: none.
  void (*Bytes)(const Text& update);
};

ScreenGrid Top1() { return Page(1); }
ScreenGrid Top2() { return Page(2); }
ScreenGrid Top25() { return Page(25); }
// A page of lines that fill the whole width, for a page change onto shorter lines.
ScreenGrid FullWidth() {
  ScreenGrid g = Page(1);
  for (int r = 0; r < DesignRows - 1; ++r)
    for (int c = 0; c < ScreenCols; ++c) g.Cells[r][c].Char = static_cast<char32_t>('A' + (r + c) % 26);
  return g;
}
ScreenGrid BottomRight() {
  ScreenGrid g = Page(1);
  g.Cells[DesignRows - 1][ScreenCols - 1] = Cell{'#', 0x4E, CellSingle};
  return g;
}
ScreenGrid ColourMidRow() {
  ScreenGrid g = Page(1);
  for (int c = 30; c < 40; ++c) g.Cells[5][c].Attr = 0x4E;  // yellow on red
  for (int c = 40; c < 45; ++c) g.Cells[5][c].Attr = 0x1F;  // white on blue
  return g;
}
// The catalogue's backdrop: a shade glyph over the whole screen, a box in the middle.
ScreenGrid Backdrop() {
  ScreenGrid g = {};
  g.Rows = DesignRows;
  for (auto& row : g.Cells)
    for (Cell& cell : row) cell = ByteCell(0xB0, 0x17);
  for (int r = 8; r < 14; ++r)
    for (int c = 20; c < 60; ++c) g.Cells[r][c] = ByteCell(r == 8 || r == 13 ? 0xCD : ' ', 0x70);
  g.Cursor = CursorState{1, 1, false};
  return g;
}
ScreenGrid Blank() {
  ScreenGrid g = {};
  g.Rows = DesignRows;
  for (auto& row : g.Cells)
    for (Cell& cell : row) cell = Cell{' ', 0x07, CellSingle};
  g.Cursor = CursorState{1, 1, false};
  return g;
}

void OneLineFeedAndTheNewLine(const Text& update) {
  // The region was set once (rows 1 to 24), then one line feed scrolled it; the new line and
  // the status row are all that is written besides.
  EXPECT_EQ(Count(update, "\033[1;24r"), 1u) << update;
  EXPECT_EQ(Count(update, "\n"), 1u) << update;
  EXPECT_LT(update.size(), 120u) << update;
}
void OneReverseIndexAndTheNewLine(const Text& update) {
  EXPECT_EQ(Count(update, "\033M"), 1u) << update;
  EXPECT_LT(update.size(), 120u) << update;
}
void OneLineDeletedAndOneInserted(const Text& update) {
  // Without a region the status row moves with a deleted line and comes back with an
  // inserted one: two sequences and the new line, never the whole page.
  EXPECT_EQ(Count(update, "\033[M"), 1u) << update;
  EXPECT_EQ(Count(update, "\033[L"), 1u) << update;
  EXPECT_LT(update.size(), 140u) << update;
}
void NoScrollWithoutARegion(const Text& update) {
  // Without a region a scroll would move the status row too: the rows are rewritten.
  EXPECT_EQ(Count(update, "\033[1;24r"), 0u) << update;
  EXPECT_EQ(Count(update, "\033M"), 0u) << update;
  EXPECT_GT(update.size(), 24u * 30u) << update;
}
void NoErase(const Text& update) { EXPECT_EQ(Count(update, "\033[K"), 0u) << update; }
void RegionScrolledAwayWhole(const Text& update) {
  // The 24 rows scrolled out in the text's colours at once, by line feeds at the region's
  // bottom (pyte carries out no counted scroll): no row needs its end erased.
  EXPECT_EQ(Count(update, Text(24, '\n')), 1u) << update;
  EXPECT_EQ(Count(update, "\033[24S"), 0u) << update;
  EXPECT_EQ(Count(update, "\033[K"), 0u) << update;
}
void OneSgrEachChange(const Text& update) {
  // Yellow on red, then white on blue: two changes, one sequence each, foreground and
  // background together.
  EXPECT_EQ(SgrCount(update), 2u) << update;
  EXPECT_EQ(Count(update, "\033[93;41m"), 1u) << update;
  EXPECT_EQ(Count(update, "\033[97;44m"), 1u) << update;
}
void NoRepeat(const Text& update) { EXPECT_EQ(Count(update, "b"), 0u) << update; }

const Change Changes[] = {
    {"a one-line scroll up", Xterm, Colours::Sixteen, Top1, Top2, OneLineFeedAndTheNewLine},
    {"a one-line scroll down", Xterm, Colours::Sixteen, Top2, Top1, OneReverseIndexAndTheNewLine},
    {"a scroll without a scroll region", WithoutRegion, Colours::Sixteen, Top1, Top2, OneLineDeletedAndOneInserted},
    {"a scroll down without a scroll region", WithoutRegion, Colours::Sixteen, Top2, Top1, OneLineDeletedAndOneInserted},
    {"a scroll without a region or line insert", WithoutRegionOrLineInsert, Colours::Sixteen, Top1, Top2,
     NoScrollWithoutARegion},
    {"a scroll on an ansi-like terminal", AnsiLike, Colours::Eight, Top1, Top2, OneLineDeletedAndOneInserted},
    {"a page change", Xterm, Colours::Sixteen, Top1, Top25, nullptr},
    {"a page change onto shorter lines", Xterm, Colours::Sixteen, FullWidth, Top25, RegionScrolledAwayWhole},
    {"a page change onto shorter lines, without background colour erase", WithoutErase, Colours::Sixteen, FullWidth,
     Top25, nullptr},
    {"the bottom-right cell", Xterm, Colours::Sixteen, Top1, BottomRight, nullptr},
    {"the bottom-right cell, wrapping at once", WrapsAtOnce, Colours::Sixteen, Top1, BottomRight, nullptr},
    {"the bottom-right cell by insertion", WrapsAtOnceWithoutMargins, Colours::Sixteen, Top1, BottomRight, nullptr},
    {"the bottom-right cell in insert mode", WrapsAtOnceWithInsertMode, Colours::Sixteen, Top1, BottomRight, nullptr},
    {"a colour change mid-row", Xterm, Colours::Sixteen, Top1, ColourMidRow, OneSgrEachChange},
    {"without background colour erase", WithoutErase, Colours::Sixteen, Top1, Top25, NoErase},
    // Many terminals repeat nothing, or only ASCII (tmux before 3.5): runs go out glyph by glyph.
    {"the backdrop", Xterm, Colours::Sixteen, Blank, Backdrop, NoRepeat},
    {"8 colours, bright as bold", EightColours, Colours::Eight, Top1, ColourMidRow, nullptr},
    {"8 colours, a scroll", EightColours, Colours::Eight, Top1, Top2, nullptr},
    {"no colours", NoColours, Colours::None, Top1, ColourMidRow, nullptr},
    {"no colours, the backdrop", NoColours, Colours::None, Blank, Backdrop, nullptr},
};

TEST(TerminalWriter, EachChangeShowsTheGridOnTheTerminal) {
  for (const Change& change : Changes) {
    SCOPED_TRACE(change.Name);
    const TerminalCaps caps = change.Caps();
    TerminalWriter w;
    StartWriter(w, caps, true, DesignRows, ScreenCols);
    Emulator e;
    Text first, update;
    const ScreenGrid before = change.Before(), after = change.After();
    WriteGrid(w, before, first);
    e.Feed(first);
    ExpectShows(e, before, change.Shade, "before");
    WriteGrid(w, after, update);
    e.Feed(update);
    ExpectShows(e, after, change.Shade, "after");
    if (change.Bytes != nullptr) change.Bytes(update);
    // Nothing changed, nothing is written.
    Text again;
    WriteGrid(w, after, again);
    EXPECT_EQ(again, "");
  }
}

TEST(TerminalWriter, LinesScrolledOneByOneCostOneChangeOfColoursEach) {
  // Down after Down: the text scrolls a line and the status row's position changes. Written
  // in the order that starts in the colours the terminal has, each update changes colours
  // once, and scrolls with one line feed.
  const TerminalCaps caps = Xterm();
  TerminalWriter w;
  StartWriter(w, caps, true, DesignRows, ScreenCols);
  Emulator e;
  Text out;
  WriteGrid(w, Page(1, "Top= 1"), out);
  e.Feed(out);
  for (int top = 2; top <= 7; ++top) {
    SCOPED_TRACE(top);
    const ScreenGrid g = Page(top, "Top= " + std::to_string(top));
    Text update;
    WriteGrid(w, g, update);
    e.Feed(update);
    ExpectShows(e, g, Colours::Sixteen, "after the scroll");
    EXPECT_EQ(SgrCount(update), 1u) << update;
    EXPECT_EQ(Count(update, "\n"), 1u) << update;
  }
}

TEST(TerminalWriter, EveryGridOfALongSeriesIsShownOnEveryKindOfTerminal) {
  struct Kind {
    const char* Name;
    TerminalCaps (*Caps)();
    Colours Shade;
  } kinds[] = {
      {"xterm", Xterm, Colours::Sixteen},
      {"without a scroll region", WithoutRegion, Colours::Sixteen},
      {"without background colour erase", WithoutErase, Colours::Sixteen},
      {"without a region or line insert", WithoutRegionOrLineInsert, Colours::Sixteen},
      {"ansi-like", AnsiLike, Colours::Eight},
      {"wrapping at once, insert mode", WrapsAtOnceWithInsertMode, Colours::Sixteen},
      {"8 colours", EightColours, Colours::Eight},
      {"no colours", NoColours, Colours::None},
      {"wrapping at once", WrapsAtOnce, Colours::Sixteen},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    const TerminalCaps caps = kind.Caps();
    TerminalWriter w;
    StartWriter(w, caps, true, DesignRows, ScreenCols);
    Emulator e;
    GridSeries series(12345);
    ScreenGrid g = Page(1);
    for (int step = 0; step < 300 && !::testing::Test::HasFailure(); ++step) {
      if (step > 0) series.Change(g);
      if (step == 150) ForgetTerminal(w, DesignRows, ScreenCols);
      Text out;
      WriteGrid(w, g, out);
      e.Feed(out);
      ExpectShows(e, g, kind.Shade, "step " + std::to_string(step));
    }
  }
}

TEST(TerminalWriter, TheBottomRightCellNeverScrollsTheScreen) {
  // Written with auto margins off where the terminal would wrap at once; left alone where it
  // cannot turn them off. Either way the first row stays where it is.
  for (TerminalCaps (*caps)() :
       {Xterm, WrapsAtOnce, WrapsAtOnceWithoutMargins, WrapsAtOnceWithInsertMode, WrapsAtOnceWithNoWayToTheCorner}) {
    const TerminalCaps k = caps();
    TerminalWriter w;
    StartWriter(w, k, true, DesignRows, ScreenCols);
    Emulator e;
    Text out;
    WriteGrid(w, BottomRight(), out);
    e.Feed(out);
    EXPECT_EQ(e.At(0, 0).Char, U'L');
    EXPECT_EQ(e.At(1, 5).Char, U'2');
    if (k.Xenl || !k.Rmam.empty() || !k.Ich.empty() || !k.Smir.empty()) {
      EXPECT_EQ(e.At(DesignRows - 1, ScreenCols - 1).Char, U'#');
    }
  }
}

TEST(TerminalWriter, AfterAResizeOrAStopTheWholeGridIsWrittenOnce) {
  const TerminalCaps caps = Xterm();
  TerminalWriter w;
  StartWriter(w, caps, true, DesignRows, ScreenCols);
  Text out;
  WriteGrid(w, Page(1), out);
  // The terminal shows anything now: another program's screen, say.
  Emulator e;
  Text garbage = "\033[42;35m";
  for (int i = 0; i < DesignRows * ScreenCols; ++i) garbage += static_cast<char>('!' + i % 90);
  e.Feed(garbage);
  ForgetTerminal(w, DesignRows, ScreenCols);
  Text whole;
  WriteGrid(w, Page(1), whole);
  e.Feed(whole);
  ExpectShows(e, Page(1), Colours::Sixteen, "after forgetting");
  Text again;
  WriteGrid(w, Page(1), again);
  EXPECT_EQ(again, "");
}

TEST(TerminalWriter, AWiderTerminalKeepsItsOwnColoursBeyondTheGrid) {
  const TerminalCaps caps = Xterm();
  TerminalWriter w;
  StartWriter(w, caps, true, DesignRows, 100);
  Emulator e(true, DesignRows, 100);
  // The first screen, a scroll up and one down, and a page change onto shorter lines.
  Text out;
  for (const ScreenGrid& g : {Page(1), Page(2), Page(1), FullWidth(), Page(25)}) WriteGrid(w, g, out);
  e.Feed(out);
  ExpectShows(e, Page(25), Colours::Sixteen, "the grid");
  for (int r : {0, 12, 22, 23, 24})
    for (int c : {80, 99}) {
      EXPECT_EQ(e.At(r, c).Char, U' ');
      EXPECT_EQ(e.At(r, c).Bg, -1) << r << "," << c;
    }
}

TEST(TerminalWriter, WithoutUtf8BoxesUseTheLineDrawingSetAndTheRestAsciiStandIns) {
  const TerminalCaps caps = Xterm();
  TerminalWriter w;
  StartWriter(w, caps, false, DesignRows, ScreenCols);
  ScreenGrid g = Page(1);
  const uint8_t bytes[] = {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9, 0xC9, 0xCD, 'a', 0x82, 0x01};
  const char32_t shown[] = {U'┌', U'─', U'┐', U'│', U'└', U'┘', U'┌', U'─', U'a', U'e', U'o'};
  for (int i = 0; i < 11; ++i) g.Cells[3][10 + i] = ByteCell(bytes[i], 0x17);
  Emulator e(false);
  Text out;
  WriteGrid(w, g, out);
  e.Feed(out);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(Utf8(e.At(3, 10 + i).Char), Utf8(shown[i])) << i;
  for (unsigned char ch : out) EXPECT_LT(ch, 0x80) << "only ASCII reaches a terminal without UTF-8";
}

// Without UTF-8 nothing but ASCII goes out on any description: ansi's line-drawing set maps
// its pieces to 8-bit PC bytes, which a terminal without UTF-8 reads as Latin-1 letters or as
// C1 controls; there the boxes take the ASCII stand-ins.
TEST(TerminalWriter, WithoutUtf8OnlyAsciiGoesOutOnEveryDescription) {
  for (const char* term : {"ansi", "linux", "vt220", "xterm", "screen-256color", "rxvt-unicode"}) {
    SCOPED_TRACE(term);
    ASSERT_TRUE(LoadTerminalDescription(term));
    const TerminalCaps caps = ReadTerminalCaps(term);
    TerminalWriter w;
    StartWriter(w, caps, false, DesignRows, ScreenCols);
    ScreenGrid g = Page(1);
    for (int c = 0; c < 60; ++c) g.Cells[5][c] = ByteCell(0xB0 + c, 0x17);
    Text out;
    WriteGrid(w, g, out);
    WriteGrid(w, Page(2), out);
    for (unsigned char ch : out) ASSERT_LT(ch, 0x80) << "on " << term;
  }
}

TEST(TerminalWriter, NoticeAskingToEnlargeIsWrappedAtTheWidth) {
  const TerminalCaps caps = Xterm();
  TerminalWriter w;
  StartWriter(w, caps, true, 20, 30);
  Emulator e(true, 20, 30);
  Text out;
  const Text notice = "Please enlarge the terminal to at least 80 x 24 (it is 30 x 20), or press Ctrl-C to leave.";
  WriteNotice(w, notice.c_str(), out);
  e.Feed(out);
  // Word by word on rows of at most 29 columns (the last column would wrap at once on
  // some terminals); read back, the rows give the notice.
  Text joined;
  int rows = 0;
  for (int r = 0; r < 20; ++r) {
    Text row;
    for (int c = 0; c < 30; ++c) row += Utf8(e.At(r, c).Char);
    EXPECT_EQ(row.back(), ' ') << r;
    while (!row.empty() && row.back() == ' ') row.pop_back();
    if (row.empty()) continue;
    ++rows;
    joined += (joined.empty() ? "" : " ") + row;
  }
  EXPECT_EQ(joined, notice);
  EXPECT_GE(rows, 3);
}

// A grid of the design's 25 rows on a terminal of another height, before the program has
// laid its screen out again: its rows from the top, its last row on the terminal's last.
TEST(TerminalWriter, AGridOfAnotherHeightKeepsItsLastRowOnTheTerminalsLast) {
  for (int termRows : {24, 40}) {
    SCOPED_TRACE(termRows);
    const TerminalCaps caps = Xterm();
    TerminalWriter w;
    StartWriter(w, caps, true, termRows, ScreenCols);
    Emulator e(true, termRows, ScreenCols);
    Text out;
    WriteGrid(w, Page(1), out);
    WriteGrid(w, Page(2), out);
    e.Feed(out);
    const ScreenGrid g = Page(2);
    const int kept = (termRows < DesignRows ? termRows : DesignRows) - 1;
    for (int r = 0; r < termRows; ++r)
      for (int c = 0; c < ScreenCols; c += 7) {
        const char32_t want = r < kept ? ReferenceGlyph(ByteOf(g.Cells[r][c].Char))
                              : r == termRows - 1 ? ReferenceGlyph(ByteOf(g.Cells[DesignRows - 1][c].Char))
                                                  : U' ';
        EXPECT_EQ(Utf8(e.At(r, c).Char), Utf8(want)) << r << "," << c;
      }
  }
}

// A grid as tall as the terminal: the region is every row but the last, so a scroll moves
// every row of the page and none of the status line.
TEST(TerminalWriter, AGridAsTallAsTheTerminalScrollsAboveItsLastRow) {
  for (int rows : {24, 40}) {
    SCOPED_TRACE(rows);
    const TerminalCaps caps = Xterm();
    TerminalWriter w;
    StartWriter(w, caps, true, rows, ScreenCols);
    Emulator e(true, rows, ScreenCols);
    auto page = [rows](int top) {
      ScreenGrid g = {};
      g.Rows = rows;
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < ScreenCols; ++c) {
          const Text line = r == rows - 1 ? "Status " + std::to_string(top) : "line " + std::to_string(top + r);
          g.Cells[r][c] = ByteCell(c < static_cast<int>(line.size()) ? line[c] : ' ',
                                   static_cast<uint8_t>(r == rows - 1 ? 0x30 : 0x17));
        }
      g.Cursor = CursorState{1, 1, false};
      return g;
    };
    Text out;
    WriteGrid(w, page(1), out);
    Text update;
    WriteGrid(w, page(2), update);
    EXPECT_EQ(Count(update, CapWith(caps.Csr, 0, rows - 2)), 1u) << update;
    e.Feed(out + update);
    const ScreenGrid want = page(2);
    for (int r = 0; r < rows; ++r) {
      Text shown, wanted;
      for (int c = 0; c < 12; ++c) {
        shown += Utf8(e.At(r, c).Char);
        wanted += Utf8(ReferenceGlyph(ByteOf(want.Cells[r][c].Char)));
      }
      EXPECT_EQ(shown, wanted) << "row " << r;
    }
  }
}

TEST(TerminalCaps, PaddingIsTakenOut) {
  const struct {
    const char* Cap;
    const char* Sent;
  } cases[] = {
      {"\033[K$<3>", "\033[K"},           {"\033[H\033[J$<50>", "\033[H\033[J"},
      {"\033[%i%p1%d;%p2%dH$<5>", "\033[%i%p1%d;%p2%dH"}, {"$<2*/>\033[1m", "\033[1m"},
      {"\033[m\017$<2>", "\033[m\017"},    {"$ and $<", "$ and $<"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripPadding(c.Cap), c.Sent) << c.Cap;
  EXPECT_EQ(StripPadding(nullptr), "");
}

TEST(TerminalCaps, XtermLikeNamesHaveTheBuiltInDescription) {
  for (const char* name : {"xterm", "xterm-256color", "xterm-kitty", "screen.xterm-256color", "tmux-256color",
                           "rxvt-unicode", "vte-256color", "alacritty", "kitty", "foot", "konsole", "gnome-256color"})
    EXPECT_TRUE(TermIsXtermLike(name)) << name;
  for (const char* name : {"dumb", "vt100", "linux", "ansi", "", "footprint", "kittyhawk", "emacs"})
    EXPECT_FALSE(TermIsXtermLike(name)) << name;
  EXPECT_FALSE(TermIsXtermLike(nullptr));
}

}  // namespace
