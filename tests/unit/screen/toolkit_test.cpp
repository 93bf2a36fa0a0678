// The toolkit's drawing, popup and text operations, read back from the grid.
#include <gtest/gtest.h>

#include "screen/grid.h"
#include "screen/console.h"
#include "screen/toolkit.h"
#include "text/glyphs.h"
#include "tests/support/grid_text.h"

namespace {

// Calls the drawing, popup and text routines and then reads characters, colours and cursor back
// from the shared Screen grid. That grid and the stack of open popups are global, so each fixture
// test starts from ResetRuntime, and a loop over cases resets again before each case. The plain
// TextHelpers tests need no fixture because they only compare returned strings.
class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRuntime(); }
};

TEST_F(ToolkitTest, PutTextRunsOnToTheNextRowAndIsCutAtEighty) {
  PutText(75, 3, 14, 4, std::string(85, 'x').replace(0, 6, "abcdef"));
  EXPECT_EQ(RowText(3).substr(74), "abcdef");
  EXPECT_EQ(GetCell(75, 3).Attr, MakeAttr(14, 4));
  // 80 characters written from column 75: 6 on row 3, 74 on row 4, none further.
  EXPECT_EQ(RowText(4), Text(74, 'x') + Text(6, ' '));
  EXPECT_EQ(RowText(5), Text(80, ' '));
}

TEST_F(ToolkitTest, PutTextNeverWritesPastTheGrid) {
  // Columns 70 to 80 hold 11 of the 40 characters. The other 29 are dropped: they neither scroll
  // the grid nor come round to row 1.
  PutText(70, 25, 7, 0, Text(40, 'z'));
  EXPECT_EQ(RowText(25).substr(69), Text(11, 'z'));
  EXPECT_EQ(RowText(1), Text(80, ' '));
}

struct CentredCase {
  int Col1, Col2;
  Text Input;
  int ExpectedStart;
};

// The start is Col1 plus half the spare room, rounded down: 17 characters in 80 columns leave 63,
// so 31 are skipped and the text starts in column 32. Text as wide as the span or wider starts at
// Col1.
TEST_F(ToolkitTest, PutTextCentredStartsWhereTheWidthLeavesHalfTheRoom) {
  const CentredCase cases[] = {
      {1, 80, "Printer not ready", 32},              // 17 characters
      {1, 80, "Wild cards are not supported.", 26},  // 29 characters
      {1, 25, "Printing.. ", 8},                     // odd room: 14 div 2
      {1, 80, Text(79, 'w'), 1},                     // one short of the width
      {10, 20, Text(11, 'e'), 10},                   // exactly the width
      {10, 20, Text(30, 'l'), 10},                   // longer than the width
  };
  for (const CentredCase& c : cases) {
    ResetRuntime();
    PutTextCentred(c.Col1, c.Col2, 19, 14, 4, c.Input);
    const std::string row = RowText(19);
    // The index found counts from 0 and columns count from 1, hence the added 1.
    const size_t first = row.find_first_not_of(' ');
    EXPECT_EQ(static_cast<int>(first) + 1, c.ExpectedStart) << c.Input;
  }
  ResetRuntime();
  PutTextCentred(1, 80, 19, 14, 4, Text(90, 'q'));
  EXPECT_EQ(RowText(19), Text(80, 'q'));
  EXPECT_EQ(RowText(20), Text(80, ' '));
}

TEST_F(ToolkitTest, DrawBoxFramesForEachStyle) {
  DrawBox(1, 1, 5, 3, 15, 0, FrameDouble);
  DrawBox(10, 1, 14, 3, 7, 1, FrameSingle);
  // This frame is made of spaces, so only the attribute shows that the box was drawn.
  DrawBox(20, 1, 24, 3, 7, 2, FrameSpaces);
  EXPECT_EQ(RowText(1).substr(0, 24), Text("\xC9\xCD\xCD\xCD\xBB    \xDA\xC4\xC4\xC4\xBF          "));
  EXPECT_EQ(RowText(2).substr(0, 24), Text("\xBA   \xBA    \xB3   \xB3          "));
  EXPECT_EQ(RowText(3).substr(0, 14), Text("\xC8\xCD\xCD\xCD\xBC    \xC0\xC4\xC4\xC4\xD9"));
  EXPECT_EQ(GetCell(22, 2).Attr, MakeAttr(7, 2));
  EXPECT_EQ(GetCell(20, 1).Char, ' ');
}

TEST_F(ToolkitTest, PopupsRestoreCellsAndCursorInReverseOrder) {
  PutText(1, 10, 7, 0, "underneath");
  SetCursor(3, 4);
  ShowCursor();
  const ScreenGrid before = Screen;

  OpenPopup(1, 9, 20, 11, 14, 4, FrameDouble);
  SetCursor(5, 10);
  HideCursor();
  PutText(2, 10, 14, 4, "first");
  const ScreenGrid withFirst = Screen;

  // Overlaps the first popup in columns 5 to 20 of rows 10 and 11, so closing has to bring back
  // the first popup's cells, not the text beneath both.
  OpenPopup(5, 10, 30, 12, 15, 1, FrameSingle);
  SetCursor(8, 11);
  EXPECT_EQ(OpenPopupCount(), 2);

  ClosePopup();
  EXPECT_EQ(GridText(Screen), GridText(withFirst));
  // The cursor returns to where it stood when the second popup opened, still hidden.
  EXPECT_EQ(Screen.Cursor.Col, 5);
  EXPECT_FALSE(Screen.Cursor.Visible);

  ClosePopup();
  EXPECT_EQ(GridText(Screen), GridText(before));
  EXPECT_EQ(GetCell(1, 10).Attr, MakeAttr(7, 0));
  EXPECT_EQ(Screen.Cursor.Col, 3);
  EXPECT_EQ(Screen.Cursor.Row, 4);
  EXPECT_TRUE(Screen.Cursor.Visible);

  ClosePopup();  // none open: nothing happens
  EXPECT_EQ(GridText(Screen), GridText(before));
}

TEST_F(ToolkitTest, AnEleventhPopupIsRefusedWithoutDisturbingTheTenth) {
  for (int i = 0; i < MaxPopups; ++i) OpenPopup(1, 1, 10, 3, 7, i % 8, FrameSingle);
  const Text tenth = GridText(Screen);
  OpenPopup(1, 1, 40, 10, 15, 4, FrameDouble);
  EXPECT_EQ(GridText(Screen), tenth);
  // A refused open still takes one close, so callers can pair every OpenPopup with a ClosePopup
  // without knowing whether it was drawn.
  ClosePopup();  // closes the refused one
  EXPECT_EQ(GridText(Screen), tenth);
  EXPECT_EQ(OpenPopupCount(), MaxPopups);
  for (int i = 0; i < MaxPopups; ++i) ClosePopup();
  EXPECT_EQ(RowText(1), Text(80, ' '));
}

TEST_F(ToolkitTest, PopupsOffTheGridAreClipped) {
  OpenPopup(70, 20, 95, 30, 15, 4, FrameDouble);
  EXPECT_EQ(GetCell(70, 20).Char, Cp437ToUnicode[0xC9]);
  ClosePopup();
  EXPECT_EQ(RowText(20), Text(80, ' '));
}

TEST(TextHelpers, PadRightAndCentreInWidth) {
  EXPECT_EQ(PadRight("abc", 6, '.'), "abc...");
  EXPECT_EQ(PadRight(Text(81, 'a'), 80, ' '), Text(80, 'a'));
  // Five columns are spare: two go left and the odd one goes right.
  EXPECT_EQ(CentreInWidth("ab", 7, '-'), "--ab---");
  EXPECT_EQ(CentreInWidth("", 4, ' '), "    ");
  // A longer text gives its middle width characters.
  EXPECT_EQ(CentreInWidth("0123456789", 4, ' '), "3456");
  // Of the five surplus characters, two are cut from the front and three from the end.
  EXPECT_EQ(CentreInWidth("012345678", 4, ' '), "2345");
  EXPECT_EQ(CentreInWidth(Text(11, 'T'), 78, ' ').find('T'), 33u);
}

TEST(TextHelpers, UpperCaseChangesOnlyAToZ) {
  // The characters just outside a to z, ` and {, must stay as they are.
  EXPECT_EQ(UpperCase("abz{`@AZ"), "ABZ{`@AZ");
  EXPECT_EQ(UpperCase("\x82\x87\xA4"), "\x82\x87\xA4");  // accented small letters stay
  EXPECT_EQ(IntToText(-2147483648LL), "-2147483648");
}

}  // namespace
