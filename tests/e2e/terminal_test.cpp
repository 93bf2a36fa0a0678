// The terminal device end to end: folio-pattern in a pseudo-terminal, read by libvterm, for
// each kind of terminal the device must drive.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/e2e/pty_harness.h"
#include "tests/support/cp437_reference.h"
#include "tests/support/utf8.h"

namespace {

constexpr const char* Title = "folio terminal test pattern";
constexpr const char* EnlargeRequest = "Please enlarge the terminal to at least 80 x 24";

// A kind of terminal: its name, how many colours it has (16 or more, 8, none), and whether
// it reports the mouse, has an alternate screen and can hide the cursor.
struct Terminal {
  const char* Term;
  int Colours;
  bool Mouse;
  bool AltScreen;
  bool HidesCursor;
};
const Terminal Terminals[] = {
    {"xterm-256color", 16, true, true, true}, {"tmux-256color", 16, true, true, true},
    {"screen", 8, true, true, true},          {"linux", 8, true, false, true},
    {"vt100", 0, false, false, false},
};
std::string TermName(const ::testing::TestParamInfo<Terminal>& info) {
  std::string name = info.param.Term;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

bool StartPattern(PtyProgram& p, const PtyOptions& options = PtyOptions()) {
  return p.Start(PatternProgram(), options) && p.WaitForRowText(options.Rows, "Ready");
}

PtyOptions On(const char* term, const char* locale = "C.UTF-8") {
  PtyOptions o;
  o.Term = term;
  o.Locale = locale;
  return o;
}

// The character shown in a cell, as UTF-8.
std::string At(const PtyProgram& p, int col, int row) { return Utf8(p.Cell(col, row).Char); }

// The pattern counts the events it reads on row 25 and shows the latest codes on row 24,
// the newest last. Codes follows them: Expect sends the bytes and waits until exactly these
// codes have been added (and the status row shows the fragment, when one is given).
class Codes {
 public:
  explicit Codes(PtyProgram& p) : P(p) {}
  bool Expect(const std::string& bytes, const std::vector<int>& codes, const std::string& what,
              const std::string& status = "") {
    P.Send(bytes);
    Count += static_cast<int>(codes.size());
    std::string tail;
    for (int c : codes) tail += " " + std::to_string(c);
    const std::string event = "Event " + std::to_string(Count) + ": code " + std::to_string(codes.back()) + " ";
    return P.WaitUntil(
        [&] {
          const std::string history = P.RowText(P.Rows() - 1), line = P.RowText(P.Rows());
          const size_t end = history.find_last_not_of(' ');
          return end != std::string::npos && end + 1 >= tail.size() &&
                 history.compare(end + 1 - tail.size(), tail.size(), tail) == 0 && line.compare(0, event.size(), event) == 0 &&
                 line.find("buttons") != std::string::npos && line.find(status) != std::string::npos;
        },
        what + " giving" + tail);
  }

 private:
  PtyProgram& P;
  int Count = 0;
};

class EachTerminal : public ::testing::TestWithParam<Terminal> {};

TEST_P(EachTerminal, KeysGiveTheirPcCodes) {
  const Terminal t = GetParam();
  PtyProgram p;
  ASSERT_TRUE(StartPattern(p, On(t.Term)));
  Codes codes(p);
  struct Case {
    const char* Name;
    std::string Bytes;
    int Code;
  };
  const Case cases[] = {
      {"Up", p.KeyBytes(TermKey::Up), 200},        {"Down", p.KeyBytes(TermKey::Down), 208},
      {"Left", p.KeyBytes(TermKey::Left), 203},    {"Right", p.KeyBytes(TermKey::Right), 205},
      {"PgUp", p.KeyBytes(TermKey::PgUp), 201},    {"PgDn", p.KeyBytes(TermKey::PgDn), 209},
      {"Home", p.KeyBytes(TermKey::Home), 199},    {"End", p.KeyBytes(TermKey::End), 207},
      {"Ins", p.KeyBytes(TermKey::Ins), 210},      {"Del", p.KeyBytes(TermKey::Del), 211},
      {"F1", p.KeyBytes(TermKey::F1), 187},        {"F5", p.KeyBytes(TermKey::F5), 191},
      {"F10", p.KeyBytes(TermKey::F10), 196},      {"Alt-P", "\033p", 153},
      {"Alt-D", "\033d", 160},                     {"Alt-Shift-P", "\033P", 153},
      {"Esc", "\033", 27},                         {"Enter", "\r", 13},
      {"Backspace", "\177", 8},                    {"Tab", "\t", 9},
      {"a", "a", 'a'},                             {"é", "\xc3\xa9", 0x82},
      {"Home (vt220)", "\033[1~", 199},            {"End (vt220)", "\033[4~", 207},
      {"F1 (linux)", "\033[[A", 187},
  };
  for (const Case& c : cases) ASSERT_TRUE(codes.Expect(c.Bytes, {c.Code}, c.Name));
  // Keys outside the table are passed over: Ctrl-Up, F11, Alt-1, a character the code page
  // lacks. Only the x behind them arrives.
  ASSERT_TRUE(codes.Expect("\033[1;5A\033[23~\0331\xe2\x82\xac" "x", {'x'}, "keys outside the table"));
  // While a line input keeps Unicode they arrive, as '?' with the character beside it.
  ASSERT_TRUE(codes.Expect("u", {'u'}, "Unicode typing on"));
  ASSERT_TRUE(codes.Expect("\xe2\x82\xac", {'?'}, "a euro sign", "U+20AC"));
  ASSERT_TRUE(codes.Expect("\xf0\x9f\x98\x80", {'?'}, "an emoji", "U+1F600"));
  ASSERT_TRUE(codes.Expect("\xc3\xa9", {0x82}, "é, which the code page has"));
  ASSERT_TRUE(codes.Expect("u\xe2\x82\xac" "x", {'u', 'x'}, "Unicode typing off again"));
  // Several keys at once, as a held key or a paste sends them.
  ASSERT_TRUE(codes.Expect(p.KeyBytes(TermKey::Up) + p.KeyBytes(TermKey::Up) + "\033pab", {200, 200, 153, 'a', 'b'},
                           "a burst of keys"));
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
}

TEST_P(EachTerminal, MouseButtonsWheelAndMotion) {
  const Terminal t = GetParam();
  PtyProgram p;
  ASSERT_TRUE(StartPattern(p, On(t.Term)));
  if (!t.Mouse) {
    // No mouse in the terminal description: the program asks for no reports.
    EXPECT_FALSE(p.SendMouse(MouseAction::LeftPress, 10, 10));
    p.Send("q");
    EXPECT_EQ(p.WaitExit(), 0);
    return;
  }
  Codes codes(p);
  struct Step {
    const char* Name;
    MouseAction Action;
    int Col, Row;
    std::vector<int> Codes;
    const char* Buttons;
  };
  const Step steps[] = {
      {"wheel up", MouseAction::WheelUp, 40, 12, {128}, "buttons 0"},
      {"wheel down", MouseAction::WheelDown, 40, 12, {129}, "buttons 0"},
      {"left press", MouseAction::LeftPress, 40, 12, {133}, "buttons 1"},
      {"left release", MouseAction::LeftRelease, 40, 12, {}, nullptr},
      {"right press", MouseAction::RightPress, 40, 12, {132}, "buttons 2"},
      {"right release", MouseAction::RightRelease, 40, 12, {}, nullptr},
      {"a row up", MouseAction::Move, 40, 11, {128}, nullptr},
      {"two rows down", MouseAction::Move, 40, 13, {129}, nullptr},
      {"two columns right", MouseAction::Move, 42, 13, {}, nullptr},
      {"a third column right", MouseAction::Move, 43, 13, {131}, nullptr},
      {"three columns left", MouseAction::Move, 40, 13, {130}, nullptr},
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(p.SendMouse(s.Action, s.Col, s.Row)) << s.Name;
    // An event that gives no code shows when the next key arrives after it and nothing else.
    if (s.Codes.empty()) {
      ASSERT_TRUE(codes.Expect("x", {'x'}, s.Name));
    } else {
      ASSERT_TRUE(codes.Expect("", s.Codes, s.Name, s.Buttons != nullptr ? s.Buttons : ""));
    }
  }
  // After the releases the buttons are up again.
  ASSERT_TRUE(codes.Expect("y", {'y'}, "a key after the releases", "buttons 0"));
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
}

TEST_P(EachTerminal, ColoursBoxesAndArrows) {
  const Terminal t = GetParam();
  PtyProgram p;
  ASSERT_TRUE(StartPattern(p, On(t.Term)));
  for (int c = 0; c < 16; ++c) {
    const ScreenCell cell = p.Cell(5 * c + 3, 3);
    if (t.Colours >= 16) {
      EXPECT_EQ(cell.Fg, c) << "foreground " << c;
      EXPECT_FALSE(cell.Bold) << "foreground " << c;
    } else if (t.Colours == 8) {
      EXPECT_EQ(cell.Fg, c & 7) << "foreground " << c;
      EXPECT_EQ(cell.Bold, c >= 8) << "foreground " << c;
    } else {
      EXPECT_EQ(cell.Fg, -1) << "foreground " << c;
      EXPECT_EQ(cell.Bold, c >= 8) << "foreground " << c;
      EXPECT_FALSE(cell.Reverse) << "foreground " << c;
    }
    if (t.Colours > 0) {
      EXPECT_EQ(cell.Bg, 0) << "foreground " << c;
    }
  }
  for (int b = 0; b < 8; ++b) {
    const ScreenCell cell = p.Cell(10 * b + 2, 4);
    if (t.Colours > 0) {
      EXPECT_EQ(cell.Bg, b) << "background " << b;
    } else {
      EXPECT_EQ(cell.Reverse, b != 0) << "background " << b;
    }
  }
  // The frames: single (yellow on blue), double (white on red), and spaces.
  EXPECT_EQ(At(p, 14, 6), "┌");
  EXPECT_EQ(At(p, 15, 6), "─");
  EXPECT_EQ(At(p, 25, 6), "┐");
  EXPECT_EQ(At(p, 14, 7), "│");
  EXPECT_EQ(At(p, 14, 10), "└");
  EXPECT_EQ(At(p, 25, 10), "┘");
  EXPECT_EQ(At(p, 27, 6), "╔");
  EXPECT_EQ(At(p, 28, 6), "═");
  EXPECT_EQ(At(p, 38, 6), "╗");
  EXPECT_EQ(At(p, 27, 7), "║");
  EXPECT_EQ(At(p, 38, 10), "╝");
  EXPECT_EQ(At(p, 1, 6), " ");
  EXPECT_EQ(At(p, 12, 10), " ");
  if (t.Colours >= 16) {
    EXPECT_EQ(p.Cell(14, 6).Fg, 14);
    EXPECT_EQ(p.Cell(14, 6).Bg, 1);
    EXPECT_EQ(p.Cell(38, 10).Fg, 15);
    EXPECT_EQ(p.Cell(38, 10).Bg, 4);
  }
  // The arrows of the screen texts, bytes 0x18 and 0x19.
  EXPECT_EQ(At(p, 9, 12), "↑");
  EXPECT_EQ(At(p, 11, 12), "↓");
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
}

TEST_P(EachTerminal, TheTerminalIsLeftAsItWasFound) {
  const Terminal t = GetParam();
  struct Way {
    const char* Name;
    int Signal;          // 0: the bytes are typed
    const char* Typed;
    int ExitStatus;
  };
  const Way ways[] = {
      {"q", 0, "q", 0},
      {"Ctrl-C", 0, "\003", 128 + SIGINT},
      {"SIGTERM", SIGTERM, nullptr, 128 + SIGTERM},
      {"SIGHUP", SIGHUP, nullptr, 128 + SIGHUP},
      {"a crash (SIGSEGV)", SIGSEGV, nullptr, 128 + SIGSEGV},
      {"Ctrl-\\ (SIGQUIT)", 0, "\034", 128 + SIGQUIT},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(std::string(t.Term) + ", ended by " + w.Name);
    PtyProgram p;
    ASSERT_TRUE(StartPattern(p, On(t.Term)));
    EXPECT_EQ(p.AltScreen(), t.AltScreen);
    EXPECT_EQ(p.CursorVisible(), !t.HidesCursor);
    if (t.Mouse) {
      EXPECT_EQ(p.MouseMode(), 3);
    }
    if (w.Typed != nullptr) {
      p.Send(w.Typed);
    } else {
      p.Signal(w.Signal);
    }
    EXPECT_EQ(p.WaitExit(), w.ExitStatus);
    EXPECT_EQ(p.ModeNow(), p.ModeAtStart());
    EXPECT_FALSE(p.AltScreen());
    EXPECT_TRUE(p.CursorVisible());
    EXPECT_EQ(p.MouseMode(), 0);
    for (int mode : {1000, 1002, 1003, 1006, 1}) EXPECT_FALSE(p.DecModeOn(mode)) << "mode " << mode;
  }
}

TEST(TerminalGone, ClosingTheTerminalEndsTheRunAsAHangup) {
  PtyProgram p;
  ASSERT_TRUE(StartPattern(p));
  p.HangUp();
  EXPECT_EQ(p.WaitExit(), 128 + SIGHUP);
}

INSTANTIATE_TEST_SUITE_P(Terminals, EachTerminal, ::testing::ValuesIn(Terminals), TermName);

TEST(TerminalGlyphs, AllGlyphsInAUtf8Locale) {
  PtyProgram p;
  ASSERT_TRUE(StartPattern(p, On("xterm-256color", "C.UTF-8")));
  for (int hi = 0; hi < 16; ++hi)
    for (int lo = 0; lo < 16; ++lo) {
      const int byte = 16 * hi + lo;
      const char32_t want = ReferenceGlyph(static_cast<uint8_t>(byte));
      EXPECT_EQ(At(p, 45 + lo, 6 + hi), Utf8(want)) << "byte 0x" << std::hex << byte;
    }
  // The grid around the block stays in place: no glyph moved the cursor.
  EXPECT_EQ(At(p, 44, 21), " ");
  EXPECT_EQ(At(p, 61, 21), " ");
  EXPECT_NE(p.RowText(23).find("Cursor:"), std::string::npos);
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
}

class CLocale : public ::testing::TestWithParam<Terminal> {};

TEST_P(CLocale, AsciiStandInsAndLineDrawing) {
  PtyProgram p;
  ASSERT_TRUE(StartPattern(p, On(GetParam().Term, "C")));
  // Box pieces come from the terminal's line-drawing set, the double ones as single lines.
  EXPECT_EQ(At(p, 14, 6), "┌");
  EXPECT_EQ(At(p, 15, 6), "─");
  EXPECT_EQ(At(p, 14, 7), "│");
  EXPECT_EQ(At(p, 25, 10), "┘");
  EXPECT_EQ(At(p, 27, 6), "┌");
  EXPECT_EQ(At(p, 28, 6), "─");
  EXPECT_EQ(At(p, 38, 10), "┘");
  // Everything else is plain ASCII: é as e, the arrows as ^ and v.
  EXPECT_EQ(At(p, 9, 12), "^");
  EXPECT_EQ(At(p, 11, 12), "v");
  for (int hi = 0; hi < 16; ++hi)
    for (int lo = 0; lo < 16; ++lo) {
      const int byte = 16 * hi + lo;
      const char32_t shown = p.Cell(45 + lo, 6 + hi).Char;
      if (byte >= 0xB3 && byte <= 0xDA) {
        EXPECT_TRUE(shown >= 0x2500 && shown <= 0x257F) << "byte 0x" << std::hex << byte;
      } else {
        EXPECT_TRUE(shown >= 0x20 && shown < 0x7F) << "byte 0x" << std::hex << byte << " shows " << Utf8(shown);
      }
    }
  EXPECT_EQ(At(p, 45 + 2, 6 + 8), "e");  // 0x82
  EXPECT_EQ(At(p, 45 + 1, 6 + 4), "A");  // 0x41
  // Typed keys still arrive.
  Codes codes(p);
  ASSERT_TRUE(codes.Expect(p.KeyBytes(TermKey::Down) + "\033d", {208, 160}, "Down and Alt-D"));
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, CLocale,
                         ::testing::Values(Terminals[0], Terminals[1], Terminals[3], Terminals[4]), TermName);

TEST(TerminalSize, ASmallerTerminalShowsTheRequestAndHoldsInputUntilEnlarged) {
  PtyProgram p;
  ASSERT_TRUE(StartPattern(p));
  p.Resize(60, 20);
  ASSERT_TRUE(p.WaitForRowText(1, EnlargeRequest));
  EXPECT_FALSE(p.ScreenContains(Title));
  // Keys typed meanwhile are held back, none lost, and count once the grid is shown again;
  // nothing is drawn for them while the request shows.
  p.MarkOutput();
  ASSERT_TRUE(p.SendAndWaitRead("ab" + p.KeyBytes(TermKey::Down), "three keys while the request shows"));
  p.Resize(80, 23);  // one row short is still too small
  // The request drawn anew for the new size is the sentinel: all that the program wrote for
  // the keys, read before the resize, came ahead of it.
  ASSERT_TRUE(p.WaitUntil(
      [&] { return p.OutputSinceMark() > 0 && p.RowText(1).find(EnlargeRequest) == 0 && p.Rows() == 23; },
      "the request drawn again at 80 x 23"));
  EXPECT_EQ(p.Output().substr(p.Output().size() - p.OutputSinceMark()).find("Event"), std::string::npos);
  EXPECT_FALSE(p.ScreenContains("Event"));
  p.Resize(80, 24);
  ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(1).find(Title) != std::string::npos && At(p, 14, 6) == "┌"; },
                          "the pattern drawn again"));
  Codes codes(p);
  ASSERT_TRUE(codes.Expect("z", {'a', 'b', 208, 'z'}, "the held keys, then a key after enlarging"));
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
}

TEST(TerminalSize, StartingSmallShowsTheRequestAtOnce) {
  PtyProgram p;
  PtyOptions o;
  o.Cols = 70;
  o.Rows = 30;
  ASSERT_TRUE(p.Start(PatternProgram(), o));
  ASSERT_TRUE(p.WaitForRowText(1, EnlargeRequest));
  // The request names the terminal's size and the way out.
  EXPECT_TRUE(p.ScreenContains("(it is 70 x 30)")) << p.ScreenText();
  EXPECT_TRUE(p.ScreenContains("Ctrl-C")) << p.ScreenText();
  p.Resize(90, 30);
  ASSERT_TRUE(p.WaitForRowText(30, "Ready"));
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
}

TEST(TerminalSize, ALargerTerminalShowsBlankCellsBeyondTheGrid) {
  PtyProgram p;
  PtyOptions o;
  o.Cols = 100;
  o.Rows = 30;
  ASSERT_TRUE(StartPattern(p, o));
  for (int row : {1, 3, 30}) {
    for (int col = 81; col <= 100; ++col) {
      EXPECT_EQ(At(p, col, row), " ") << col << "," << row;
      EXPECT_EQ(p.Cell(col, row).Bg, -1) << col << "," << row;
    }
  }
  // The grid is as tall as the terminal: the rows between the pattern and its last two rows
  // are blank.
  for (int row = 24; row <= 28; ++row) EXPECT_EQ(p.RowText(row), std::string(100, ' '));
  // Growing or shrinking draws it again in full, laid out for the new height.
  p.Resize(120, 40);
  ASSERT_TRUE(p.WaitUntil([&] { return p.Cols() == 120 && p.RowText(1).find(Title) != std::string::npos &&
                                       p.RowText(40).find("Ready") != std::string::npos; },
                          "the pattern at 120 x 40"));
  p.Resize(80, 25);
  ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(1).find(Title) != std::string::npos &&
                                       At(p, 45 + 9, 6 + 12) == "╔"; },
                          "the pattern at 80 x 25"));
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
}

TEST(TerminalCursor, ShownAtTheGridsCursorOnlyWhenVisible) {
  PtyProgram p;
  ASSERT_TRUE(StartPattern(p));
  EXPECT_FALSE(p.CursorVisible());
  p.Send("c");
  ASSERT_TRUE(p.WaitUntil([&] { return p.CursorVisible() && p.CursorCol() == 10 && p.CursorRow() == 23; },
                          "the cursor shown at column 10, row 23"));
  p.Send("c");
  ASSERT_TRUE(p.WaitUntil([&] { return !p.CursorVisible(); }, "the cursor hidden"));
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
}

TEST(TerminalStop, CtrlZGivesTheTerminalBackAndContinuingDrawsTheGridAgain) {
  PtyProgram p;
  ASSERT_TRUE(StartPattern(p));
  Codes codes(p);
  ASSERT_TRUE(codes.Expect("k", {'k'}, "a key before the stop"));
  p.Send("\032");
  ASSERT_TRUE(p.WaitUntil([&] { return p.Stopped(); }, "the program stopped"));
  // Stopped, it has written all it will; its last bytes may still be on their way.
  EXPECT_TRUE(p.WaitUntil([&] { return p.ModeNow() == p.ModeAtStart() && !p.AltScreen() && p.CursorVisible() &&
                                       p.MouseMode() == 0 && !p.ScreenContains(Title); },
                          "the terminal given back"));
  EXPECT_EQ(p.ModeNow(), p.ModeAtStart());
  EXPECT_FALSE(p.AltScreen());
  EXPECT_TRUE(p.CursorVisible());
  EXPECT_EQ(p.MouseMode(), 0);
  EXPECT_FALSE(p.ScreenContains(Title));
  p.Signal(SIGCONT);
  ASSERT_TRUE(p.WaitUntil([&] { return p.AltScreen() && p.ScreenContains(Title) && At(p, 14, 6) == "┌" &&
                                       p.RowText(25).find("Event 1:") == 0; },
                          "the pattern drawn again"));
  EXPECT_NE(p.ModeNow(), p.ModeAtStart());
  EXPECT_EQ(p.MouseMode(), 3);
  EXPECT_FALSE(p.CursorVisible());
  ASSERT_TRUE(codes.Expect(p.KeyBytes(TermKey::PgDn), {209}, "a key after continuing"));
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
  EXPECT_EQ(p.ModeNow(), p.ModeAtStart());
  EXPECT_FALSE(p.AltScreen());
}

}  // namespace

TEST(TerminalDescriptions, ATerminalThatCannotMoveTheCursorIsRefusedWithAClearMessage) {
  const struct {
    const char* Term;
    const char* Says;
  } cases[] = {
      {"dumb", "cannot drive the terminal (TERM=dumb): it cannot move the cursor"},
      {"folio-no-such-terminal", "cannot drive the terminal (TERM=folio-no-such-terminal)"},
      {"", "cannot drive the terminal (TERM=)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Term);
    PtyProgram p;
    ASSERT_TRUE(p.Start(PatternProgram(), On(c.Term)));
    EXPECT_EQ(p.WaitExit(), 1);
    EXPECT_TRUE(p.ScreenContains(c.Says)) << p.ScreenText();
    EXPECT_FALSE(p.AltScreen());
    EXPECT_EQ(p.ModeNow(), p.ModeAtStart());
  }
}

TEST(TerminalDescriptions, AnXtermLikeTerminalWithoutADescriptionGetsTheBuiltInOne) {
  // No terminfo entry anywhere for this name: the built-in xterm sequences draw the pattern
  // all the same, in colour, with the mouse and the alternate screen.
  PtyProgram p;
  PtyOptions o = On("xterm-folio-test");
  o.Env = {"TERMINFO=/nonexistent", "TERMINFO_DIRS=/nonexistent"};
  ASSERT_TRUE(StartPattern(p, o));
  EXPECT_TRUE(p.ScreenContains(Title));
  EXPECT_EQ(At(p, 14, 6), "┌");
  EXPECT_TRUE(p.AltScreen());
  EXPECT_EQ(p.MouseMode(), 3);
  Codes codes(p);
  ASSERT_TRUE(codes.Expect(p.KeyBytes(TermKey::PgDn) + "\033OP", {209, 187}, "keys from the built-in description"));
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
  EXPECT_FALSE(p.AltScreen());
  EXPECT_EQ(p.ModeNow(), p.ModeAtStart());
}

TEST(TerminalAltKeys, XtermIsAskedToSendAltAsEscAndTheLetterAndItsSettingComesBack) {
  // Without this, xterm sends Alt-P as one 8-bit character, which reads as a typed letter.
  PtyProgram p;
  ASSERT_TRUE(StartPattern(p));
  const std::string& out = p.Output();
  const size_t on = out.find("\033[?1036s\033[?1036h");
  EXPECT_NE(on, std::string::npos);
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
  const size_t restored = p.Output().rfind("\033[?1036r");
  ASSERT_NE(restored, std::string::npos);
  EXPECT_GT(restored, on);
}
