// The writer's long grid series through every real emulator (libvterm, tmux, pyte, VTE), on the
// terminfo descriptions of the terminals people use and on the built-in one, in UTF-8 and
// without it: after every update each emulator must show the grid, cell for cell.
//
// What the emulators taught, where one differs from the others on a sequence:
// - libvterm lets a relative cursor-down (cud, cud1) cross the scroll region's bottom margin;
//   xterm, VTE, tmux and pyte stop it there. A move out of the region must be absolute.
// - tmux 3.3 repeats only ASCII characters with REP (its issue #3687): "░\e[79b" shows one ░.
//   libvterm and VTE 0.70 repeat anything; many terminals that call themselves xterm repeat
//   nothing.
// - tmux's capture-pane leaves out cells an erase filled with a background colour, so tmux is
//   read off what it draws for an attached client (tests/support/emulator_tmux.cpp).
// - VTE reports no text for the blanks at the end of a line, so their colour is read off the
//   drawn cells; and its text's colours come without bold or reverse video, so its lettered
//   cells are compared by character and hue (tests/support/emulator_helper.py).
// - pyte 0.8 erases the display only where cells were written before, and takes colours 90-97
//   as bold 30-37 that a later 30-37 leaves bold: both mended in the helper, being pyte's
//   faults and no terminal's.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "screen/console.h"
#include "screen/grid.h"
#include "screen/toolkit.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_glyphs.h"
#include "terminal/terminal_writer.h"
#include "text/glyphs.h"
#include "text/unicode.h"
#include "tests/support/cp437_reference.h"
#include "tests/support/emulator_screen.h"
#include "tests/support/utf8.h"
#include "tests/unit/terminal/grid_series.h"

namespace {

constexpr const char* BuiltIn = "built-in";
const char* const TermNames[] = {"xterm-256color", "xterm", "screen-256color", "tmux-256color", "linux",
                                 "vt220", "rxvt-unicode", "ansi", BuiltIn};

// Each description read once: terminfo keeps one loaded description for the whole process.
const TerminalCaps* CapsOf(const Text& name) {
  static std::map<Text, TerminalCaps> loaded;
  auto it = loaded.find(name);
  if (it != loaded.end()) return &it->second;
  if (name == BuiltIn) return &loaded.emplace(name, BuiltInXtermCaps()).first->second;
  if (!LoadTerminalDescription(name.c_str())) return nullptr;
  return &loaded.emplace(name, ReadTerminalCaps(name.c_str())).first->second;
}

// The vt100 line-drawing pieces as a terminal shows them.
char32_t LineDrawingShown(char piece) {
  switch (piece) {
    case 'j': return U'┘';
    case 'k': return U'┐';
    case 'l': return U'┌';
    case 'm': return U'└';
    case 'n': return U'┼';
    case 'q': return U'─';
    case 't': return U'├';
    case 'u': return U'┤';
    case 'v': return U'┴';
    case 'w': return U'┬';
    case 'x': return U'│';
  }
  return U'?';
}

// What a terminal without UTF-8 must show for a byte: the writer's choice of stand-in (its own
// tests check the choice), shown as the line-drawing piece itself where the description has
// the set and sends the piece as an ASCII byte (ansi's set sends 8-bit PC bytes, which every
// emulator here shows as Latin-1 letters: there the ASCII stand-in is right).
char32_t ShownWithoutUtf8(const TerminalCaps& caps, uint8_t byte) {
  const char32_t u = ReferenceGlyph(byte);
  const GlyphChoice choice = ChooseGlyph(byte, u >= 0x20 && u < 0x7F);
  if (choice.How == GlyphChoice::AsUnicode) return choice.Character;
  if (choice.How == GlyphChoice::AsAscii) return static_cast<char32_t>(choice.StandIn);
  const char piece = LineDrawingPiece(choice.Arms);
  bool inSet = false;
  for (size_t i = 0; i + 1 < caps.Acsc.size(); i += 2)
    if (caps.Acsc[i] == piece) {
      const unsigned char sent = static_cast<unsigned char>(caps.Acsc[i + 1]);
      inSet = sent >= 0x20 && sent < 0x7F;
      break;
    }
  return !caps.Smacs.empty() && inSet ? LineDrawingShown(piece) : static_cast<char32_t>(LineDrawingFallback(choice.Arms));
}

// A character beyond code page 437 where the terminal has no UTF-8: its ASCII stand-in
// (a wide one's second half a space), '?' where it has none.
char32_t StandInShown(const Cell& cell) {
  if (cell.Part == CellWideTail) return U' ';
  const char standIn = AsciiStandIn(cell.Char);
  return standIn >= 0x20 && standIn < 0x7F ? static_cast<char32_t>(standIn) : U'?';
}

// The cell a grid's cell must be on this terminal: 16 colours or more show the PC's colours;
// 8 show bright foregrounds as bold (which SeenAs makes bright again); none show normal, bold
// or reverse video. The second half of a wide character reads as a blank in its colours.
EmulatorCell Expected(const TerminalCaps& caps, bool utf8, const Cell& cell) {
  const int byte = cell.Char == 0 ? ' ' : Cp437FromUnicode(cell.Char);
  char32_t glyph;
  if (byte >= 0 && cell.Part == CellSingle)
    glyph = utf8 ? ReferenceGlyph(static_cast<uint8_t>(byte)) : ShownWithoutUtf8(caps, static_cast<uint8_t>(byte));
  else
    glyph = !utf8 ? StandInShown(cell) : cell.Part == CellWideTail ? U' ' : cell.Char;
  const int fg = cell.Attr & 15, bg = (cell.Attr >> 4) & 7;
  if (caps.Colours >= 8 && !caps.Setaf.empty()) return EmulatorCell{glyph, fg, bg, false, false};
  return EmulatorCell{glyph, -1, -1, fg >= 8, bg != 0};
}

// The bytes as text for a message: escapes and controls spelled out, cut to a length.
Text Spelled(const Text& bytes, size_t limit = 1500) {
  Text text;
  for (size_t i = 0; i < bytes.size() && text.size() < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    char piece[8];
    if (c == 0x1B) text += "\\e";
    else if (c < 0x20 || c == 0x7F) std::snprintf(piece, sizeof piece, "\\x%02X", c), text += piece;
    else text += static_cast<char>(c);
  }
  if (text.size() >= limit) text += "... (" + std::to_string(bytes.size()) + " bytes)";
  return text;
}

struct Series {
  const char* Term;
  bool Utf8;
};

Text SeriesName(const ::testing::TestParamInfo<Series>& info) {
  Text name = Text(info.param.Term) + (info.param.Utf8 ? "_utf8" : "_c");
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

std::vector<Series> AllSeries() {
  std::vector<Series> all;
  for (const char* term : TermNames)
    for (bool utf8 : {true, false}) all.push_back(Series{term, utf8});
  return all;
}

class WriterOnEveryEmulator : public ::testing::TestWithParam<Series> {};

// Compares one emulator's cells with the grid; a message naming the first differing cells,
// empty when all are alike.
Text Differences(const std::vector<EmulatorCell>& cells, const ScreenGrid& grid, const TerminalCaps& caps,
                        bool utf8) {
  Text text;
  int wrong = 0;
  for (int r = 0; r < DesignRows; ++r)
    for (int c = 0; c < ScreenCols; ++c) {
      const EmulatorCell want = Expected(caps, utf8, grid.Cells[r][c]);
      const EmulatorCell& got = cells[static_cast<size_t>(r) * ScreenCols + c];
      if (LookAlike(got, want)) continue;
      if (++wrong <= 6)
        text += "  row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) + ": shows " +
                Utf8(got.Char) + " " + DescribeCell(got) + ", not " + Utf8(want.Char) + " " + DescribeCell(want) +
                "\n";
    }
  if (wrong > 6) text += "  ... " + std::to_string(wrong) + " cells differ\n";
  return text;
}

using Emulators = std::vector<std::pair<EmulatorKind, std::unique_ptr<EmulatorScreen>>>;

// Every emulator that can be had here, each with the line-drawing set enabled as the device
// does when it takes the terminal; what is missing goes to `missing` (a failure under CI).
Emulators OpenEmulators(const Series& s, const TerminalCaps& caps, std::string& missing) {
  Emulators emulators;
  for (EmulatorKind kind : AllEmulators) {
    std::string whyNot;
    auto e = OpenEmulator(kind, ScreenCols, DesignRows, s.Utf8, whyNot);
    if (e == nullptr) {
      if (EmulatorsRequired()) ADD_FAILURE() << EmulatorName(kind) << " cannot be had: " << whyNot;
      missing += Text(EmulatorName(kind)) + ": " + whyNot + "; ";
      continue;
    }
    e->Feed(caps.Enacs);
    emulators.emplace_back(kind, std::move(e));
  }
  return emulators;
}

// Feeds an update to every emulator and compares what each shows with the grid; false (with
// a failure naming the cells) where one differs.
bool AllShow(Emulators& emulators, const Series& s, const TerminalCaps& caps, const ScreenGrid& g, const Text& update,
             int step) {
  std::vector<EmulatorCell> cells;
  bool alike = true;
  for (auto& [kind, e] : emulators) {
    e->Feed(update);
    std::string error;
    if (!e->ReadCells(cells, error)) {
      ADD_FAILURE() << EmulatorName(kind) << " on " << s.Term << ": " << error;
      alike = false;
      continue;
    }
    const Text diff = Differences(cells, g, caps, s.Utf8);
    if (diff.empty()) continue;
    alike = false;
    ADD_FAILURE() << EmulatorName(kind) << " on TERM=" << s.Term << (s.Utf8 ? " (UTF-8)" : " (C)") << ", grid "
                  << step << ":\n"
                  << diff << "  the update's bytes: " << Spelled(update);
  }
  return alike;
}

// What every update of Unicode cells must also be: on a terminal without UTF-8 nothing but
// ASCII (stand-ins, and the line-drawing set's ASCII pieces), and a grid shown once needs no
// bytes again (the writer's model of the cells and the cursor follows the terminal).
bool UnicodeUpdateSound(TerminalWriter& w, const Series& s, const ScreenGrid& g, const Text& update, int step) {
  if (!s.Utf8)
    for (unsigned char ch : update)
      if (ch >= 0x80) {
        ADD_FAILURE() << "byte 0x" << std::hex << int(ch) << std::dec << " on " << s.Term
                      << " without UTF-8, grid " << step << ": " << Spelled(update);
        return false;
      }
  Text again;
  WriteGrid(w, g, again);
  if (!g.Cursor.Visible && !again.empty()) {
    ADD_FAILURE() << "grid " << step << " on " << s.Term << (s.Utf8 ? " (UTF-8)" : " (C)")
                  << " written again: " << Spelled(again);
    return false;
  }
  return true;
}

const TerminalCaps* CapsOrSkip(const Series& s) {
  const TerminalCaps* caps = CapsOf(s.Term);
  if (caps == nullptr && EmulatorsRequired()) ADD_FAILURE() << "the terminfo description " << s.Term << " is missing";
  return caps;
}

TEST_P(WriterOnEveryEmulator, EveryGridOfALongSeriesIsShownAlike) {
  const Series s = GetParam();
  const TerminalCaps* caps = CapsOrSkip(s);
  if (caps == nullptr)
    GTEST_SKIP() << "the terminfo description " << s.Term << " is missing (the package ncurses-base or ncurses-term)";
  std::string missing;
  Emulators emulators = OpenEmulators(s, *caps, missing);
  TerminalWriter w;
  StartWriter(w, *caps, s.Utf8, DesignRows, ScreenCols);
  GridSeries series(12345);
  ScreenGrid g = Page(1);
  for (int step = 0; step < 300; ++step) {
    if (step > 0) series.Change(g);
    if (step == 150) ForgetTerminal(w, DesignRows, ScreenCols);
    Text update;
    WriteGrid(w, g, update);
    if (!AllShow(emulators, s, *caps, g, update, step)) break;
  }
  if (!missing.empty()) GTEST_SKIP() << "not every emulator could be had: " << missing;
}

// The same over Unicode cells: wide and narrow characters beyond the code page, popups over
// halves of pairs, rows moved a column so that wide characters turn narrow and back.
TEST_P(WriterOnEveryEmulator, EveryGridOfAUnicodeSeriesIsShownAlike) {
  const Series s = GetParam();
  const TerminalCaps* caps = CapsOrSkip(s);
  if (caps == nullptr)
    GTEST_SKIP() << "the terminfo description " << s.Term << " is missing (the package ncurses-base or ncurses-term)";
  std::string missing;
  Emulators emulators = OpenEmulators(s, *caps, missing);
  TerminalWriter w;
  StartWriter(w, *caps, s.Utf8, DesignRows, ScreenCols);
  UnicodeGridSeries series(4242);
  ScreenGrid g = Page(1);
  for (int step = 0; step < 300; ++step) {
    if (step > 0) series.Change(g);
    if (step == 150) ForgetTerminal(w, DesignRows, ScreenCols);
    Text update;
    WriteGrid(w, g, update);
    if (!AllShow(emulators, s, *caps, g, update, step) || !UnicodeUpdateSound(w, s, g, update, step)) break;
  }
  ResetPopups();
  if (!missing.empty()) GTEST_SKIP() << "not every emulator could be had: " << missing;
}

// One text of each script in its own row, as the toolkit writes UTF-8: Greek, the whole
// Cyrillic alphabet, Chinese, Japanese, Korean, Arabic and Hebrew (in logical order, as
// terminals without bidi show them), fullwidth forms and emoji; and a wide character that
// would stand in column 80 and so moves to the next row's start as a space there.
const char* const ScriptRows[] = {
    "Greek: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία",
    "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
    "абвгдеёжзийклмнопрстуфхцчшщъыьэюя",
    "Chinese: 我能吞下玻璃而不伤身体。",
    "Japanese: 私はガラスを食べられます。",
    "Korean: 나는 유리를 먹을 수 있어요.",
    "Arabic: أنا قادر على أكل الزجاج",
    "Hebrew: אני יכול לאכול זכוכית",
    "Fullwidth: ＦＵＬＬ ｗｉｄｔｈ！ Emoji: 😀😀 ✓ ✗",
    "Box ╔═╗ and 中文 and ░▒▓ side by side",
};

void DrawScripts() {
  ResetRuntime();
  Screen.Rows = DesignRows;
  ClearGrid(0x17);
  for (int i = 0; i < static_cast<int>(sizeof ScriptRows / sizeof ScriptRows[0]); ++i) {
    const Text row = ScriptRows[i];
    PutUtf8(1, 2 + i, 15, 1, row.data(), row.size(), ScreenCols);
  }
  // 79 columns of ASCII and a wide character: it would split at column 80, so a space
  // stands there.
  const Text pushed = Text(79, '.') + "中x";
  PutUtf8(1, 13, 14, 1, pushed.data(), pushed.size(), ScreenCols);
  const Text ends = Text(78, '.') + "中";
  PutUtf8(1, 14, 14, 1, ends.data(), ends.size(), ScreenCols);
  PutText(1, DesignRows, 0, 3, "Status");
  HideCursor();
}

TEST_P(WriterOnEveryEmulator, EveryScriptAndItsChangesAreShownAlike) {
  const Series s = GetParam();
  const TerminalCaps* caps = CapsOrSkip(s);
  if (caps == nullptr)
    GTEST_SKIP() << "the terminfo description " << s.Term << " is missing (the package ncurses-base or ncurses-term)";
  std::string missing;
  Emulators emulators = OpenEmulators(s, *caps, missing);
  TerminalWriter w;
  StartWriter(w, *caps, s.Utf8, DesignRows, ScreenCols);
  std::vector<std::pair<const char*, void (*)()>> steps = {
      {"every script", DrawScripts},
      {"a row of wide characters turned narrow",
       [] {
         SetTextColours(15, 1);
         PutText(1, 5, 15, 1, PadRight("Chinese: abcdefghijklmnopqrstuvwxyz", 80, ' '));
       }},
      {"and back to wide characters, one column over",
       [] {
         const Text row = " Chinese: 我能吞下玻璃而不伤身体。";
         PutUtf8(1, 5, 15, 1, row.data(), row.size(), ScreenCols);
       }},
      {"a popup over half of each pair of a row",
       [] { OpenPopup(11, 4, 20, 8, 0, 7, FrameDouble); }},
      {"the popup closed", [] { ClosePopup(); }},
      {"narrow characters over the heads and tails of pairs",
       [] {
         SetCell(12, 6, U'x', 0x1E);
         SetCell(15, 7, U'y', 0x1E);
         SetCell(1, 10, U'ש', 0x4F);
       }},
      {"every script again", DrawScripts},
  };
  for (int step = 0; step < static_cast<int>(steps.size()); ++step) {
    steps[static_cast<size_t>(step)].second();
    ScreenGrid g;
    CopyGrid(Screen, g);
    Text update;
    WriteGrid(w, g, update);
    SCOPED_TRACE(steps[static_cast<size_t>(step)].first);
    if (!AllShow(emulators, s, *caps, g, update, step) || !UnicodeUpdateSound(w, s, g, update, step)) break;
  }
  ResetPopups();
  if (!missing.empty()) GTEST_SKIP() << "not every emulator could be had: " << missing;
}

INSTANTIATE_TEST_SUITE_P(Terminals, WriterOnEveryEmulator, ::testing::ValuesIn(AllSeries()), SeriesName);

}  // namespace
