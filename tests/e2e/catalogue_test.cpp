// The catalogue menu of a real reader file in a pseudo-terminal: the menu of titles, a chosen
// document in its own colours, the way back to the menu, and the way out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/pty_harness.h"
#include "tests/e2e/packed_reader.h"
#include "tests/support/temp_dir.h"

namespace {

// Box and marks as the terminal shows them.
const std::string Pointer = "\u25BA";  // the highlight's pointer
const std::string Hint = " \u2191\u2193 to scroll.  Enter to Choose.  Esc to Quit. ";
constexpr int RightFrame = 63;

// Runs the packer on a manifest; the reader file's path, or "" (with a failure).
std::string PackCatalogue(const TempDir& dir, const std::string& manifest) {
  SCOPED_TRACE("the manifest:\n" + manifest);
  return PackWithFolio(dir, {dir.Write("catalogue.toml", manifest, 0644)});
}

// A catalogue of n documents "Document 1" ... whose lines read "Document <i>, line <k>"; the
// second document in yellow on red with a white on green status line.
std::string NumberedCatalogue(const TempDir& dir, int n) {
  std::string manifest =
      "title = \"Test Shelf\"\n"
      "title-colours = \"white on blue\"\n"
      "fill-colours = \"light grey on black\"\n"
      "text-colours = \"light grey on blue\"\n"
      "status-colours = \"black on cyan\"\n";
  for (int i = 1; i <= n; ++i) {
    std::string text;
    for (int k = 1; k <= 30; ++k) text += "Document " + std::to_string(i) + ", line " + std::to_string(k) + "\n";
    const std::string file = "doc" + std::to_string(i) + ".txt";
    dir.Write(file, text, 0644);
    manifest += "\n[[document]]\nfile = \"" + file + "\"\ntitle = \"Document " + std::to_string(i) + "\"\n";
    if (i == 2) manifest += "text-colours = \"yellow on red\"\nstatus-colours = \"white on green\"\n";
  }
  return PackCatalogue(dir, manifest);
}

// The list row of the n-th visible title (row 8 onwards).
int ListRow(int visible) { return 7 + visible; }

bool Highlighted(const PtyProgram& p, int row, const std::string& title) {
  return p.RowText(row).find(Pointer + " " + title) != std::string::npos;
}

bool RowHas(const PtyProgram& p, int row, const std::string& text) {
  return p.RowText(row).find(text) != std::string::npos;
}

// The character on the list's right frame at a row.
char32_t FrameMark(const PtyProgram& p, int row) { return p.Cell(RightFrame, row).Char; }

class CatalogueEndToEnd : public ::testing::Test {
 protected:
  TempDir Dir;
  PtyProgram Reader;
};

// The screen arrives in pieces: every wait names all that the next checks rely on.
TEST_F(CatalogueEndToEnd, TwoDocumentsDownEnterOpensTheSecondInItsColoursAndQComesBack) {
  const std::string file = NumberedCatalogue(Dir, 2);
  ASSERT_FALSE(file.empty());
  ASSERT_TRUE(Reader.Start(file));
  ASSERT_TRUE(Reader.WaitUntil(
      [&] {
        return RowHas(Reader, 2, "Test Shelf") && Highlighted(Reader, ListRow(1), "Document 1") &&
               RowHas(Reader, ListRow(2), "  Document 2") && RowHas(Reader, 25, Hint);
      },
      "the menu with the first title lit"));
  // The title bar's frame is white on black; its title row in the title colours.
  EXPECT_EQ(Reader.Cell(1, 1).Fg, 15);
  EXPECT_EQ(Reader.Cell(1, 1).Bg, 0);
  EXPECT_EQ(Reader.Cell(40, 2).Fg, 15);
  EXPECT_EQ(Reader.Cell(40, 2).Bg, 1);
  EXPECT_EQ(Reader.Cell(17, 25).Bg, 1);
  EXPECT_EQ(Reader.Cell(16, 25).Bg, 0);

  Reader.SendKey(TermKey::Down);
  ASSERT_TRUE(Reader.WaitUntil([&] { return Highlighted(Reader, ListRow(2), "Document 2"); }, "the second title lit"));
  Reader.SendKey(TermKey::Enter);
  ASSERT_TRUE(Reader.WaitUntil([&] { return RowHas(Reader, 1, "Document 2, line 1") && RowHas(Reader, 25, "Top= 1/30"); },
                               "the second document"));
  const ScreenCell text = Reader.Cell(1, 1), status = Reader.Cell(1, 25);
  EXPECT_EQ(text.Fg, 14);
  EXPECT_EQ(text.Bg, 4);
  EXPECT_EQ(status.Fg, 15);
  EXPECT_EQ(status.Bg, 2);

  Reader.Send("q");
  ASSERT_TRUE(Reader.WaitUntil(
      [&] {
        return RowHas(Reader, 2, "Test Shelf") && Highlighted(Reader, ListRow(2), "Document 2") &&
               RowHas(Reader, ListRow(1), "  Document 1") && RowHas(Reader, 25, Hint);
      },
      "the menu with the second title lit again"));

  Reader.SendKey(TermKey::Esc);
  EXPECT_EQ(Reader.WaitExit(), 0);
  EXPECT_EQ(Reader.ModeNow(), Reader.ModeAtStart());
}

TEST_F(CatalogueEndToEnd, TwelveDocumentsScrollAndTheRightButtonLeaves) {
  const std::string file = NumberedCatalogue(Dir, 12);
  ASSERT_FALSE(file.empty());
  ASSERT_TRUE(Reader.Start(file));
  // Ten titles shown, more below.
  ASSERT_TRUE(Reader.WaitUntil(
      [&] {
        return Highlighted(Reader, ListRow(1), "Document 1") && RowHas(Reader, ListRow(10), "Document 10 ") &&
               FrameMark(Reader, ListRow(10)) == U'\u2193' && RowHas(Reader, 25, Hint);
      },
      "the first ten titles"));
  EXPECT_NE(FrameMark(Reader, ListRow(1)), U'\u2191');

  // End: the last title lit on the last row, the window moved on by two, more above.
  Reader.SendKey(TermKey::End);
  ASSERT_TRUE(Reader.WaitUntil(
      [&] {
        return RowHas(Reader, ListRow(1), "Document 3 ") && Highlighted(Reader, ListRow(10), "Document 12") &&
               FrameMark(Reader, ListRow(1)) == U'\u2191' && FrameMark(Reader, ListRow(10)) != U'\u2193';
      },
      "titles 3 to 12 with the last lit"));

  Reader.SendKey(TermKey::Up);
  ASSERT_TRUE(Reader.WaitUntil([&] { return Highlighted(Reader, ListRow(9), "Document 11"); }, "the eleventh lit"));
  Reader.SendKey(TermKey::Enter);
  ASSERT_TRUE(Reader.WaitForRowText(1, "Document 11, line 1"));
  Reader.Send("q");
  ASSERT_TRUE(Reader.WaitUntil(
      [&] {
        return RowHas(Reader, ListRow(1), "Document 3 ") && Highlighted(Reader, ListRow(9), "Document 11") &&
               RowHas(Reader, 25, Hint);
      },
      "the menu as it was left"));

  // A letter goes to the next title with that first capital, going round: D from 11 is 12.
  Reader.Send("d");
  ASSERT_TRUE(Reader.WaitUntil([&] { return Highlighted(Reader, ListRow(10), "Document 12"); }, "d to the twelfth"));
  Reader.Send("D");
  ASSERT_TRUE(Reader.WaitUntil([&] { return Highlighted(Reader, ListRow(1), "Document 1 "); }, "D round to the first"));

  ASSERT_TRUE(Reader.SendMouse(MouseAction::RightPress, 40, 12));
  Reader.SendMouse(MouseAction::RightRelease, 40, 12);
  EXPECT_EQ(Reader.WaitExit(), 0);
  EXPECT_EQ(Reader.ModeNow(), Reader.ModeAtStart());
}

}  // namespace
