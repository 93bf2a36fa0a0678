// The menu screen cell by cell: the title bar, the backdrop, the hint and the list's place.
#include <string>

#include "text/glyphs.h"
#include "tests/support/grid_text.h"
#include "tests/unit/catalogue/catalogue_fixture.h"

namespace {

const Text Hint = " \x18\x19 to scroll.  Enter to Choose.  Esc to Quit. ";

TEST_F(CatalogueTest, TheTitleIsCentredInSeventyEightColumnsOnRowTwo) {
  const std::string sixty = std::string(30, 'L') + std::string(30, 'R');
  struct Case {
    std::string Title;
    int Before, After;
  } cases[] = {
      {sixty, 9, 9},
      {"Guide Books", 33, 34},
      {"", 39, 39},  // 78 spaces
  };
  for (const Case& c : cases) {
    Restart();
    TestCatalogue cat;
    cat.Title = c.Title;
    cat.TitleFg = 14;
    cat.TitleBg = 4;
    RunMenu(cat, NumberedDocuments(2), {Key(KeyEsc)});
    const Text row = RowText(2);
    EXPECT_EQ(row.substr(1, 78), Text(c.Before, ' ') + c.Title + Text(c.After, ' ')) << c.Title;
    EXPECT_EQ(RowAttr(2, 2, 79), MakeAttr(14, 4)) << c.Title;
  }
  // The sixty-character title stands in columns 11 to 70; the eleven from column 35.
  Restart();
  TestCatalogue cat;
  cat.Title = sixty;
  RunMenu(cat, NumberedDocuments(2), {Key(KeyEsc)});
  EXPECT_EQ(RowText(2).substr(10, 60), sixty);
}

TEST_F(CatalogueTest, TheFrameIsWhiteOnBlackAndTheHintAndBackdropTakeTheCatalogueColours) {
  TestCatalogue colours[3];
  colours[0].TitleFg = 15, colours[0].TitleBg = 1, colours[0].FillFg = 7, colours[0].FillBg = 0, colours[0].FillChar = 0xB0;
  colours[1].TitleFg = 0, colours[1].TitleBg = 7, colours[1].FillFg = 14, colours[1].FillBg = 4, colours[1].FillChar = '*';
  // A catalogue in the frame's own colours must still get the frame in white on black.
  colours[2].TitleFg = 15, colours[2].TitleBg = 0, colours[2].FillFg = 15, colours[2].FillBg = 0, colours[2].FillChar = ' ';
  for (const TestCatalogue& c : colours) {
    Restart();
    RunMenu(c, NumberedDocuments(2), {Key(KeyEsc)});
    const uint8_t frame = MakeAttr(15, 0), title = MakeAttr(c.TitleFg, c.TitleBg), fill = MakeAttr(c.FillFg, c.FillBg);
    EXPECT_EQ(RowText(1), "\xC9" + Text(78, '\xCD') + "\xBB");
    EXPECT_EQ(RowText(3), "\xC8" + Text(78, '\xCD') + "\xBC");
    EXPECT_EQ(RowAttr(1, 1, 80), frame);
    EXPECT_EQ(RowAttr(3, 1, 80), frame);
    EXPECT_EQ(GetCell(1, 2).Char, Cp437ToUnicode[0xBA]);
    EXPECT_EQ(GetCell(80, 2).Char, Cp437ToUnicode[0xBA]);
    EXPECT_EQ(GetCell(1, 2).Attr, frame);
    EXPECT_EQ(GetCell(80, 2).Attr, frame);
    EXPECT_EQ(RowAttr(2, 2, 79), title);

    // Row 25: the hint in columns 17 to 63 in the title colours, the backdrop around it.
    const Text fillRun(16, static_cast<char>(c.FillChar));
    EXPECT_EQ(RowText(25), fillRun + Hint + fillRun + Text(1, static_cast<char>(c.FillChar)));
    EXPECT_EQ(RowAttr(25, 17, 63), title);
    EXPECT_EQ(RowAttr(25, 1, 16), fill);
    EXPECT_EQ(RowAttr(25, 64, 80), fill);

    // The backdrop fills every row the bar, the list and the hint leave free.
    const Text fillRow(80, static_cast<char>(c.FillChar));
    for (int row : {4, 5, 6, 11, 18, 24}) {
      EXPECT_EQ(RowText(row), fillRow) << row;
      EXPECT_EQ(RowAttr(row, 1, 80), fill) << row;
    }
    EXPECT_EQ(RowText(8).substr(0, ListLeftFrame - 1), fillRow.substr(0, ListLeftFrame - 1));
    EXPECT_EQ(RowText(8).substr(ListRightFrame), fillRow.substr(ListRightFrame));
  }
}

TEST_F(CatalogueTest, TwoDocumentsGiveAFourRowListWithTheFirstHighlighted) {
  RunMenu(TestCatalogue(), NumberedDocuments(2), {Key(KeyEsc)});
  EXPECT_EQ(GetCell(ListLeftFrame, 7).Char, Cp437ToUnicode[0xDA]);
  EXPECT_EQ(GetCell(ListLeftFrame, 10).Char, Cp437ToUnicode[0xC0]);
  EXPECT_EQ(RowText(8).substr(ListPointerCol - 1, 12), "\x10 Document 1");
  EXPECT_EQ(RowText(9).substr(ListPointerCol - 1, 12), "  Document 2");
  EXPECT_FALSE(Screen.Cursor.Visible);
}

TEST_F(CatalogueTest, TwelveDocumentsShowTenTitlesAndScroll) {
  RunMenu(TestCatalogue(), NumberedDocuments(12), Keys({KeyPgDn, KeyEsc}));
  ASSERT_EQ(Device.Shown.size(), 2u);
  const ScreenGrid& first = Device.Shown[0];
  EXPECT_EQ(first.Cells[17][ListLeftFrame - 1].Char, Cp437ToUnicode[0xC0]);  // bottom frame on row 18
  EXPECT_EQ(RowText(17, first).substr(ListPointerCol + 1, 11), "Document 10");
  EXPECT_EQ(first.Cells[16][ListRightFrame - 1].Char, Cp437ToUnicode[0x19]);
  // PgDn moves ten titles on, to the eleventh; the window shows titles 3 to 12.
  EXPECT_EQ(RowText(8).substr(ListPointerCol + 1, 10), "Document 3");
  EXPECT_EQ(RowText(16).substr(ListPointerCol - 1, 13), "\x10 Document 11");
  EXPECT_EQ(RowText(17).substr(ListPointerCol + 1, 11), "Document 12");
  EXPECT_EQ(GetCell(ListRightFrame, 8).Char, Cp437ToUnicode[0x18]);
}

TEST_F(CatalogueTest, ATitleLongerThanFortyIsListedWithItsFirstForty) {
  OpenCatalogue(TestCatalogue(), NumberedDocuments(2));
  DocumentRecord& record = Reader.Directory[0];
  record.TitleLength = 41;  // the field holds 40: the 41st byte would be the share table
  for (int k = 0; k < MaxTitleLength; ++k) record.TitleChars[k] = static_cast<uint8_t>('A' + k % 26);
  Device.Add(Key(KeyEsc));
  ShowCatalogue();
  EXPECT_EQ(RowText(8).substr(ListPointerCol + 1, 41), "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN ");
}

TEST_F(CatalogueTest, ACountAboveTheDirectoryNeverReadsPastItsSlots) {
  // The start-up refuses such a file; the menu on its own still lists no more than 250.
  OpenCatalogue(TestCatalogue(), NumberedDocuments(2));
  Reader.EntryCount = 255;
  Device.Add(Keys({KeyEnd, KeyEsc}));
  ShowCatalogue();
  EXPECT_EQ(Device.Shown.size(), 2u);
  // Slot 250 is the last: an empty title, highlighted on the last row of the list.
  EXPECT_EQ(RowText(17).substr(ListPointerCol - 1, 2), "\x10 ");
  EXPECT_EQ(RowText(16).substr(ListPointerCol + 1, 10), Text(10, ' '));
  EXPECT_EQ(HeapInUse, DirectoryBytes);
}

}  // namespace

namespace {

// The menu on a terminal of another height: the backdrop fills every row, the hint stands on
// the last, the list where it always is; a resize lays the menu out again with the same title
// highlighted, and the document opened from it has its status line on the last row.
TEST_F(CatalogueTest, OnAnyHeightTheHintTakesTheLastRowAndAResizeLaysTheMenuOutAgain) {
  TestCatalogue cat;
  cat.FillChar = 0xB0;
  Device.Rows = 24;
  ActiveDevice = &Device;
  FitGridToTerminal();
  RunMenu(cat, NumberedDocuments(3), {Key(KeyDown), Resized(40), Key(KeyEnter), Key('q'), Key(KeyEsc)});
  // Shown: the menu at 24 rows, after Down, after the resize, the document, the menu again.
  ASSERT_EQ(Device.Shown.size(), 5u);
  const ScreenGrid& small = Device.Shown[1];
  const Text fillRow(80, '\xB0');
  EXPECT_EQ(small.Rows, 24);
  EXPECT_EQ(RowText(24, small), Text(16, '\xB0') + Hint + Text(17, '\xB0'));
  EXPECT_EQ(RowText(23, small), fillRow);
  EXPECT_EQ(small.Cells[6][ListLeftFrame - 1].Char, Cp437ToUnicode[0xDA]);
  const ScreenGrid& tall = Device.Shown[2];
  EXPECT_EQ(tall.Rows, 40);
  EXPECT_EQ(RowText(40, tall), Text(16, '\xB0') + Hint + Text(17, '\xB0'));
  for (int row : {24, 25, 39}) EXPECT_EQ(RowText(row, tall), fillRow) << row;
  // The highlight stayed on the second title through the resize: Enter opened it.
  EXPECT_EQ(RowText(9, tall), RowText(9, small));
  const ScreenGrid& document = Device.Shown[3];
  EXPECT_EQ(RowText(1, document).substr(0, 9), "D2 line 1");
  EXPECT_EQ(RowText(40, document).substr(0, 9), " Top= 1/3");
  EXPECT_EQ(RowText(40, Device.Shown[4]), RowText(40, tall));
}

}  // namespace
