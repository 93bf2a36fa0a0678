// The reader's key scripts on the terminals people use, each screen checked through tmux, pyte
// and VTE against libvterm at every step: scrolling then a prompt, a page down after a line,
// a catalogue's document and the way back to its menu, the help, a find's highlight, resizing,
// and a stop and a return. On any terminal of at least 80 x 24 the 80 x 25 layout stands at
// the top-left, with the status line, the prompts and the menu's hint on the terminal's last
// row and the document page on every row above it.
//
// What the emulators taught here: after a one-line scroll the status row must be reached by an
// absolute move, since tmux, pyte and VTE stop a cursor-down at the region's margin where
// libvterm lets it through; and a box or shade run sent as one glyph and REP shows one glyph on
// tmux 3.3 and pyte.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/e2e/emulator_oracle.h"
#include "tests/e2e/packed_reader.h"
#include "tests/e2e/pty_harness.h"
#include "tests/support/temp_dir.h"

namespace {

struct Setting {
  int Cols, Rows;
  const char* Term;
  bool Utf8;
};

// A name of an xterm-like terminal that the terminfo database has no entry for: the reader
// draws it with its built-in description.
constexpr const char* BuiltInTerm = "xterm-folio-unlisted";

// Every size on four descriptions that differ most (background colour erase, a scroll region,
// the alternate screen, 8 colours, wrapping at once); the rest at the design's size.
std::vector<Setting> AllSettings() {
  std::vector<Setting> all;
  for (const auto& [cols, rows] : {std::pair{80, 25}, std::pair{80, 24}, std::pair{100, 40}})
    for (const char* term : {"xterm-256color", "screen-256color", "linux", "ansi"})
      for (bool utf8 : {true, false}) all.push_back(Setting{cols, rows, term, utf8});
  for (const char* term : {"xterm", "tmux-256color", "vt220", "rxvt-unicode", BuiltInTerm})
    for (bool utf8 : {true, false}) all.push_back(Setting{80, 25, term, utf8});
  return all;
}

std::string SettingName(const ::testing::TestParamInfo<Setting>& info) {
  std::string name = std::to_string(info.param.Cols) + "x" + std::to_string(info.param.Rows) + "_" +
                     info.param.Term + (info.param.Utf8 ? "_utf8" : "_c");
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

class EveryTerminal : public ::testing::TestWithParam<Setting> {
 protected:
  // 100 lines "Line n".
  std::string Document() { return PackWithFolio(Dir, {NumberedText(Dir, 100)}); }

  // Three documents of 60 lines "Document i, line k" behind a menu.
  std::string Catalogue() {
    std::string manifest = "title = \"Test Shelf\"\n";
    for (int i = 1; i <= 3; ++i) {
      std::string text;
      for (int k = 1; k <= 60; ++k) text += "Document " + std::to_string(i) + ", line " + std::to_string(k) + "\n";
      const std::string file = "doc" + std::to_string(i) + ".txt";
      Dir.Write(file, text, 0644);
      manifest += "\n[[document]]\nfile = \"" + file + "\"\ntitle = \"Document " + std::to_string(i) + "\"\n";
    }
    return PackWithFolio(Dir, {Dir.Write("catalogue.toml", manifest, 0644)});
  }

  bool Start(const std::string& reader) {
    if (reader.empty()) return false;
    const Setting s = GetParam();
    PtyOptions options;
    options.Cols = s.Cols;
    options.Rows = s.Rows;
    options.Term = s.Term;
    options.Locale = s.Utf8 ? "C.UTF-8" : "C";
    if (!P.Start(reader, options)) return false;
    Oracle.Open(P, s.Utf8);
    return true;
  }

  // The terminal's last row, where the status line, the prompts and the menu's hint belong.
  int Last() const { return P.Rows(); }
  // Whether the terminal's description has a program's screen (the alternate screen).
  bool HasAltScreen() const {
    const std::string term = GetParam().Term;
    return term != "linux" && term != "ansi" && term != "vt220";
  }
  bool LastRowHas(const std::string& text) const { return P.RowText(Last()).find(text) != std::string::npos; }

  // Waits for the screen a step should give, then checks it through every emulator.
  bool Step(const std::string& what, const std::function<bool()>& shown) {
    if (!P.WaitUntil(shown, what)) return false;
    return Oracle.Check(P, what);
  }

  void Quit(const std::string& key = "q") {
    P.Send(key);
    EXPECT_EQ(P.WaitExit(), 0);
  }

  void TearDown() override {
    if (!Oracle.Missing().empty()) GTEST_SKIP() << "not every emulator could be had: " << Oracle.Missing();
  }

  TempDir Dir;
  PtyProgram P;
  EmulatorOracle Oracle;
};

TEST_P(EveryTerminal, ScrollThenPromptOnTheLastRow) {
  ASSERT_TRUE(Start(Document()));
  ASSERT_TRUE(Step("the first screen", [&] { return LastRowHas("Top= 1/100"); }));
  P.SendKey(TermKey::Down);
  ASSERT_TRUE(Step("a line down", [&] { return LastRowHas("Top= 2/100") && P.RowText(1).rfind("Line 2 ", 0) == 0; }));
  P.Send("f");
  ASSERT_TRUE(Step("the find prompt", [&] { return LastRowHas("Find :"); }));
  P.Send("Line 7");
  ASSERT_TRUE(Step("typing into the prompt", [&] { return LastRowHas("Find : Line 7"); }));
  // Esc at a prompt takes back what was typed; Enter on nothing closes it.
  P.SendKey(TermKey::Esc);
  ASSERT_TRUE(Step("the typing taken back", [&] { return LastRowHas("Find :") && !LastRowHas("Line 7"); }));
  P.SendKey(TermKey::Enter);
  ASSERT_TRUE(Step("the prompt closed", [&] { return LastRowHas("Top= 2/100"); }));
  P.Send("g");
  ASSERT_TRUE(Step("the line prompt", [&] { return LastRowHas("Line #"); }));
  P.Send("40");
  P.SendKey(TermKey::Enter);
  ASSERT_TRUE(Step("the line prompt closed", [&] { return LastRowHas("Top= 40/100"); }));
  Quit();
}

TEST_P(EveryTerminal, DownThenPageDownShowsThePositionOnTheLastRow) {
  ASSERT_TRUE(Start(Document()));
  ASSERT_TRUE(Step("the first screen", [&] { return LastRowHas("Top= 1/100"); }));
  P.SendKey(TermKey::Down);
  ASSERT_TRUE(Step("a line down", [&] { return LastRowHas("Top= 2/100"); }));
  // A page is every row above the last.
  const int top = 2 + (Last() - 1);
  P.SendKey(TermKey::PgDn);
  ASSERT_TRUE(Step("a page down", [&] {
    return LastRowHas("Top= " + std::to_string(top) + "/100") &&
           P.RowText(1).rfind("Line " + std::to_string(top) + " ", 0) == 0;
  }));
  P.SendKey(TermKey::Down);
  ASSERT_TRUE(Step("a line down after the page", [&] { return LastRowHas("Top= " + std::to_string(top + 1) + "/100"); }));
  Quit();
}

TEST_P(EveryTerminal, CatalogueDocumentAndBackToTheMenu) {
  ASSERT_TRUE(Start(Catalogue()));
  // The hint's arrows are ASCII stand-ins without UTF-8: its words are the same.
  ASSERT_TRUE(Step("the menu", [&] { return LastRowHas("Enter to Choose.") && P.ScreenContains("Document 3"); }));
  P.SendKey(TermKey::Down);
  ASSERT_TRUE(Step("the second title lit", [&] { return P.ScreenContains("Document 2"); }));
  P.SendKey(TermKey::Enter);
  ASSERT_TRUE(Step("the document", [&] {
    return LastRowHas("Top= 1/60") && P.RowText(1).rfind("Document 2, line 1", 0) == 0;
  }));
  P.SendKey(TermKey::Down);
  ASSERT_TRUE(Step("a line down in the document", [&] { return LastRowHas("Top= 2/60"); }));
  P.Send("q");
  ASSERT_TRUE(Step("the menu again", [&] { return LastRowHas("Enter to Choose."); }));
  Quit("\033");
}

TEST_P(EveryTerminal, HelpOpensAndCloses) {
  ASSERT_TRUE(Start(Document()));
  ASSERT_TRUE(Step("the first screen", [&] { return LastRowHas("Top= 1/100"); }));
  P.SendKey(TermKey::Down);
  ASSERT_TRUE(Step("a line down", [&] { return LastRowHas("Top= 2/100"); }));
  P.SendKey(TermKey::F1);
  ASSERT_TRUE(Step("the help", [&] { return P.ScreenContains("Goto Line#") && P.ScreenContains("Print to Disk"); }));
  P.SendKey(TermKey::Esc);
  ASSERT_TRUE(Step("the help closed", [&] { return !P.ScreenContains("Goto Line#") && LastRowHas("Top= 2/100"); }));
  Quit();
}

TEST_P(EveryTerminal, FindShowsItsHighlight) {
  ASSERT_TRUE(Start(Document()));
  ASSERT_TRUE(Step("the first screen", [&] { return LastRowHas("Top= 1/100"); }));
  P.Send("f");
  ASSERT_TRUE(Step("the find prompt", [&] { return LastRowHas("Find :"); }));
  P.Send("Line 50");
  P.SendKey(TermKey::Enter);
  // The hit line on top, the word lit in another look than the text after it (other colours,
  // or bold and reverse video where the terminal has no colours).
  ASSERT_TRUE(Step("the hit", [&] {
    const ScreenCell lit = P.Cell(1, 1), text = P.Cell(20, 1);
    return LastRowHas("50/100") && P.RowText(1).rfind("Line 50", 0) == 0 &&
           (lit.Bg != text.Bg || lit.Fg != text.Fg || lit.Bold != text.Bold || lit.Reverse != text.Reverse);
  }));
  Quit();
}

TEST_P(EveryTerminal, ResizingRelaysThePage) {
  ASSERT_TRUE(Start(Document()));
  ASSERT_TRUE(Step("the first screen", [&] { return LastRowHas("Top= 1/100"); }));
  P.SendKey(TermKey::Down);
  ASSERT_TRUE(Step("a line down", [&] { return LastRowHas("Top= 2/100"); }));
  // A size other than the one it started at (a resize to the same size is none).
  const bool tall = GetParam().Rows == 40;
  const int cols = tall ? 120 : 100, rows = tall ? 50 : 40;
  P.Resize(cols, rows);
  ASSERT_TRUE(Step("taller", [&] { return P.Rows() == rows && P.RowText(rows).find("Top= 2/100") != std::string::npos; }));
  P.Resize(80, 25);
  ASSERT_TRUE(Step("at 80 x 25", [&] { return P.RowText(25).find("Top= 2/100") != std::string::npos; }));
  P.SendKey(TermKey::Down);
  ASSERT_TRUE(Step("a line down after resizing", [&] { return P.RowText(25).find("Top= 3/100") != std::string::npos; }));
  Quit();
}

TEST_P(EveryTerminal, StopAndGoOn) {
  ASSERT_TRUE(Start(Document()));
  ASSERT_TRUE(Step("the first screen", [&] { return LastRowHas("Top= 1/100"); }));
  P.SendKey(TermKey::Down);
  ASSERT_TRUE(Step("a line down", [&] { return LastRowHas("Top= 2/100"); }));
  P.Send("\032");
  ASSERT_TRUE(Step("stopped, the terminal given back", [&] { return P.Stopped() && !P.AltScreen(); }));
  P.Signal(SIGCONT);
  // (linux and ansi have no program's screen: theirs is the normal one.)
  ASSERT_TRUE(Step("drawn again", [&] {
    return (P.AltScreen() || !HasAltScreen()) && LastRowHas("Top= 2/100") && P.RowText(1).rfind("Line 2 ", 0) == 0;
  }));
  P.SendKey(TermKey::Down);
  ASSERT_TRUE(Step("a line down after going on", [&] { return LastRowHas("Top= 3/100"); }));
  Quit();
}

INSTANTIATE_TEST_SUITE_P(Terminals, EveryTerminal, ::testing::ValuesIn(AllSettings()), SettingName);

}  // namespace
