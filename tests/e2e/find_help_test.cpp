// Find, go to line and the help window in the real reader, in a pseudo-terminal: a reader file
// packed by folio from a text file, keys typed as a terminal sends them, the screen read back
// cell by cell in PC colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/pty_harness.h"
#include "tests/e2e/packed_reader.h"
#include "tests/e2e/screen_checks.h"
#include "tests/support/temp_dir.h"

namespace {

// The packer's default colours: text light grey on blue, status black on cyan.
constexpr int TextFg = 7, TextBg = 1, StatusFg = 0, StatusBg = 3;
constexpr int MatchFg = 14, MatchBg = 4;

class FindHelpReader : public ::testing::Test {
 protected:
  // 100 lines "Line n", line 40 holding a capitalised word.
  void SetUp() override {
    std::string lines;
    for (int i = 1; i <= 100; ++i) lines += (i == 40 ? std::string("The Quick brown fox") : "Line " + std::to_string(i)) + "\n";
    reader = PackWithFolio(dir, {dir.Write("doc.txt", lines, 0644)});
    ASSERT_FALSE(reader.empty());
    ASSERT_TRUE(p.Start(reader));
    ASSERT_TRUE(p.WaitForRowText(25, "1/100"));
  }

  // Types a line into the prompt that the key opened, once the prompt shows.
  void Prompt(char key, const std::string& promptText, const std::string& typed) {
    p.Send(std::string(1, key));
    ASSERT_TRUE(p.WaitForRowText(25, promptText));
    EXPECT_FALSE(p.CursorVisible()) << "the cursor stays hidden in the prompt";
    p.Send(typed);
    p.SendKey(TermKey::Enter);
  }

  bool HasColours(int col, int row, int fg, int bg) const {
    const ScreenCell c = p.Cell(col, row);
    return c.Fg == fg && c.Bg == bg;
  }

  std::vector<ScreenCell> Snapshot() const {
    std::vector<ScreenCell> cells;
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) cells.push_back(p.Cell(col, row));
    return cells;
  }

  void Quit() {
    p.Send("q");
    EXPECT_EQ(p.WaitExit(), 0);
  }

  TempDir dir;
  std::string reader;
  PtyProgram p;
};

TEST_F(FindHelpReader, FindShowsTheHitLineOnTopWithTheWordInYellowOnRed) {
  Prompt('f', "Find : ", "quick");
  ASSERT_TRUE(p.WaitForRowText(25, "40/100"));
  ASSERT_TRUE(p.WaitUntil([&] { return HasColours(5, 1, MatchFg, MatchBg); }, "the highlight"));
  EXPECT_EQ(p.RowText(1).substr(0, 19), "The Quick brown fox");
  for (int col = 1; col <= 20; ++col) {
    SCOPED_TRACE(col);
    const bool inMatch = col >= 5 && col <= 9;
    EXPECT_TRUE(HasColours(col, 1, inMatch ? MatchFg : TextFg, inMatch ? MatchBg : TextBg));
  }
  EXPECT_TRUE(HasColours(1, 2, TextFg, TextBg));
  EXPECT_EQ(p.RowText(25).find("Find"), std::string::npos) << "the prompt is gone";
  EXPECT_TRUE(HasColours(1, 25, StatusFg, StatusBg));
  Quit();
}

TEST_F(FindHelpReader, GoToLineJumpsToTheNumberAndTheLastPageStopsAJumpPastTheEnd) {
  Prompt('g', "Line # ", "50");
  ASSERT_TRUE(p.WaitForRowText(25, "50/100"));
  EXPECT_EQ(p.RowText(1).substr(0, 8), "Line 50 ");
  EXPECT_EQ(p.RowText(24).substr(0, 8), "Line 73 ");

  Prompt('g', "Line # ", "$FFFF");
  ASSERT_TRUE(p.WaitForRowText(25, "77/100"));
  EXPECT_EQ(p.RowText(24).substr(0, 9), "Line 100 ");

  // Not a number: nothing moves.
  Prompt('g', "Line # ", "12 ");
  ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(25).find("Line #") == std::string::npos; }, "the prompt closed"));
  ASSERT_TRUE(EarlierKeysHandled(p));
  EXPECT_NE(p.RowText(25).find("77/100"), std::string::npos);
  EXPECT_EQ(p.RowText(1).substr(0, 8), "Line 77 ");
  Quit();
}

TEST_F(FindHelpReader, HelpCoversTheMiddleAndAnyKeyGivesBackTheSameScreenHighlightIncluded) {
  Prompt('f', "Find : ", "quick");
  ASSERT_TRUE(p.WaitUntil([&] { return HasColours(5, 1, MatchFg, MatchBg); }, "the highlight"));
  ASSERT_TRUE(EarlierKeysHandled(p));  // the whole page of the find is drawn
  const std::vector<ScreenCell> before = Snapshot();

  p.SendKey(TermKey::F1);
  // Wait for the whole window, down to its bottom-right corner.
  ASSERT_TRUE(p.WaitUntil([&] { return p.Cell(63, 17).Char == U'╝'; }, "the help window's frame"));
  EXPECT_NE(p.RowText(10).find("Goto Line#        -   G"), std::string::npos) << p.ScreenText();
  std::string topFrame = "╔";
  for (int i = 0; i < 45; ++i) topFrame += "═";
  topFrame += "╗";
  // Columns 1 to 16 of row 7 hold "Line 46" and spaces, one byte each: the frame is at 17.
  EXPECT_EQ(p.RowText(7).substr(16, topFrame.size()), topFrame);
  EXPECT_NE(p.RowText(9).find("Scroll            -   ↑↓ PgUp PgDn Home End"), std::string::npos);
  EXPECT_NE(p.RowText(15).find("Print to Disk     -   Alt-D    [if enabled]"), std::string::npos);
  EXPECT_TRUE(HasColours(17, 7, StatusFg, StatusBg));
  EXPECT_TRUE(HasColours(40, 12, StatusFg, StatusBg));
  EXPECT_TRUE(HasColours(63, 17, StatusFg, StatusBg));

  // A key that would otherwise move the page only closes the help.
  p.SendKey(TermKey::Down);
  ASSERT_TRUE(p.WaitUntil([&] { return !p.ScreenContains("Goto Line#"); }, "the help closed"));
  ASSERT_TRUE(EarlierKeysHandled(p));  // and the Down that closed it moved nothing after
  const std::vector<ScreenCell> after = Snapshot();
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE("column " + std::to_string(i % 80 + 1) + ", row " + std::to_string(i / 80 + 1));
    EXPECT_EQ(after[i].Char, before[i].Char);
    EXPECT_EQ(after[i].Fg, before[i].Fg);
    EXPECT_EQ(after[i].Bg, before[i].Bg);
  }
  Quit();
}

}  // namespace

namespace {

// Every glyph a document shows can be typed at the find prompt, the glyphs of the control
// bytes too: each is found on its own line.
TEST(FindGlyphs, TheGlyphsOfControlBytesAreFoundAsTyped) {
  const char* const glyphs[] = {"☺", "♪", "←", "◘", "⌂", "▼", "○"};
  std::string lines;
  for (int i = 1; i <= 100; ++i) {
    const int g = i - 30;
    lines += (g >= 0 && g < 7 ? std::string("glyph ") + glyphs[g] + " here" : "Line " + std::to_string(i)) + "\n";
  }
  TempDir dir;
  const std::string reader = PackWithFolio(dir, {dir.Write("glyphs.txt", lines, 0644)});
  ASSERT_FALSE(reader.empty());
  PtyProgram p;
  ASSERT_TRUE(p.Start(reader));
  ASSERT_TRUE(p.WaitForRowText(25, " 1/100"));
  for (int g = 0; g < 7; ++g) {
    SCOPED_TRACE(glyphs[g]);
    p.SendKey(TermKey::Home);
    ASSERT_TRUE(p.WaitForRowText(25, " 1/100"));
    p.Send("f");
    ASSERT_TRUE(p.WaitForRowText(25, "Find : "));
    p.Send(glyphs[g]);
    ASSERT_TRUE(p.WaitForRowText(25, glyphs[g]));
    p.SendKey(TermKey::Enter);
    ASSERT_TRUE(p.WaitForRowText(25, " " + std::to_string(30 + g) + "/100"));
    EXPECT_EQ(p.RowText(1).substr(0, 6), "glyph ");
  }
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
}

}  // namespace
