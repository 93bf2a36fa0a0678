// Opening documents from the menu and coming back to it: each document in its own settings,
// the menu as it was left, memory given back in every pass.
#include <string>

#include "tests/support/grid_text.h"
#include "tests/unit/catalogue/catalogue_fixture.h"

namespace {

// The size does not depend on how many titles there are: the three-document catalogue below is
// held to the same figure as the 250-document one in resources_test.cpp.
constexpr size_t TitleListBytes = 10250;

// All five settings differ between the two documents, so a value left over from one cannot pass
// for the other's own.
std::vector<TestDocument> TwoDifferentDocuments() {
  std::vector<TestDocument> docs(2);
  docs[0].Title = "Plain";
  docs[0].Lines = {"first document"};
  docs[0].PrintEnabled = 0;
  docs[0].TextFg = 7, docs[0].TextBg = 1, docs[0].StatusFg = 0, docs[0].StatusBg = 3;
  docs[1].Title = "Printable";
  docs[1].Lines = {"second document", "its second line"};
  docs[1].PrintEnabled = 1;
  docs[1].TextFg = 14, docs[1].TextBg = 4, docs[1].StatusFg = 15, docs[1].StatusBg = 2;
  return docs;
}

TEST_F(CatalogueTest, DownEnterOpensTheSecondDocumentInItsOwnColoursAndQReturnsWithItHighlighted) {
  // Every key read shows a screen first, so Down is read at Shown[0], Enter at Shown[1], q at
  // Shown[2] and Esc at Shown[3].
  RunMenu(TestCatalogue(), TwoDifferentDocuments(), {Key(KeyDown), Key(KeyEnter), TypedChar('q'), Key(KeyEsc)});
  ASSERT_EQ(Device.Shown.size(), 4u);  // menu, menu, viewer, menu
  const ScreenGrid& viewer = Device.Shown[2];
  EXPECT_EQ(RowText(1, viewer), PadRight("second document", 80, ' '));
  EXPECT_EQ(RowText(2, viewer), PadRight("its second line", 80, ' '));
  EXPECT_EQ(RowAttr(1, 1, 80, viewer), MakeAttr(14, 4));
  // Row 3 lies below the two lines of text; the document's colours must reach the empty rows too.
  EXPECT_EQ(RowAttr(3, 1, 80, viewer), MakeAttr(14, 4));
  EXPECT_EQ(RowAttr(25, 1, 80, viewer), MakeAttr(15, 2));
  // Printing is on for this one: the status line offers <M>ore.
  EXPECT_NE(RowText(25, viewer).find("<M>ore"), Text::npos);

  const ScreenGrid& back = Device.Shown[3];
  // Titles start on row 8, under the frame's top on row 7, so the second stands on row 9.
  // Substrings count from 0, hence the column less one.
  EXPECT_EQ(RowText(9, back).substr(ListPointerCol - 1, 11), "\x10 Printable");
  EXPECT_EQ(RowText(8, back).substr(ListPointerCol - 1, 7), "  Plain");
  // The whole screen must match the one Enter was pressed on, not just the two title rows.
  EXPECT_EQ(GridText(back), GridText(Device.Shown[1]));
}

TEST_F(CatalogueTest, EachDocumentTakesItsOwnSettingsNothingCarriesOver) {
  // The printable document is opened first, so that its printing and colours are there to leak
  // into the plain one opened after it.
  RunMenu(TestCatalogue(), TwoDifferentDocuments(),
          {Key(KeyDown), Key(KeyEnter), TypedChar('q'), Key(KeyUp), Key(KeyEnter), TypedChar('m'), TypedChar('q'),
           Key(KeyEsc)});
  ASSERT_EQ(Device.Shown.size(), 8u);
  // Shown[2] is the printable document; Shown[5] and [6] the plain one, before and after M.
  const ScreenGrid& plain = Device.Shown[5];
  EXPECT_EQ(RowText(1, plain), PadRight("first document", 80, ' '));
  EXPECT_EQ(RowAttr(1, 1, 80, plain), MakeAttr(7, 1));
  // The text has one line, so row 24, the last above the status line, shows that the colours fill
  // the page.
  EXPECT_EQ(RowAttr(24, 1, 80, plain), MakeAttr(7, 1));
  EXPECT_EQ(RowAttr(25, 1, 80, plain), MakeAttr(0, 3));
  EXPECT_EQ(RowText(25, plain).find("<M>ore"), Text::npos);
  // With printing off, M keeps the first status text.
  EXPECT_EQ(RowText(25, Device.Shown[6]), RowText(25, plain));
  // The menu has already ended here; the reader still holds the settings of the document opened
  // last.
  EXPECT_EQ(Reader.PrintEnabled, 0);
  EXPECT_EQ(Reader.TextFg, 7);
  EXPECT_EQ(Reader.StatusBg, 3);
}

TEST_F(CatalogueTest, TheMenuComesBackWithTheSameTitleHighlightedAndTheSameTitlesVisible) {
  // End and two Ups go from title 12 to 10 with the window on titles 3 to 12. Title 10 would also
  // fit in a window on 1 to 10, on row 17 instead of 15, so a menu that restored the highlight but
  // not the scroll position would fail.
  RunMenu(TestCatalogue(), NumberedDocuments(12),
          {Key(KeyEnd), Key(KeyUp), Key(KeyUp), Key(KeyEnter), TypedChar('q'), Key(KeyEnter), Key(KeyEsc), Key(KeyEsc)});
  ASSERT_EQ(Device.Shown.size(), 8u);
  // Shown[3]: the menu when Document 10 was chosen; Shown[4] its viewer; Shown[5] the menu
  // again, then Document 10 once more, then the menu.
  EXPECT_EQ(RowText(1, Device.Shown[4]).substr(0, 10), "D10 line 1");
  EXPECT_EQ(GridText(Device.Shown[5]), GridText(Device.Shown[3]));
  EXPECT_EQ(RowText(1, Device.Shown[6]).substr(0, 10), "D10 line 1");
  EXPECT_EQ(GridText(Device.Shown[7]), GridText(Device.Shown[3]));
  EXPECT_EQ(RowText(8, Device.Shown[3]).substr(ListPointerCol + 1, 10), "Document 3");
  EXPECT_EQ(RowText(15, Device.Shown[3]).substr(ListPointerCol - 1, 13), "\x10 Document 10");
}

TEST_F(CatalogueTest, EveryPassGivesBackWhatItTook) {
  RunMenu(TestCatalogue(), NumberedDocuments(3),
          {Key(KeyEnter), TypedChar('q'), Key(KeyDown), Key(KeyEnter), TypedChar('q'), Key(KeyDown), Key(KeyEnter),
           Key(KeyEsc), Key(KeyEsc)});
  const size_t atMenu = DirectoryBytes + TitleListBytes;
  const size_t inViewer = atMenu + sizeof(DocumentRecord) + sizeof(LineTable);  // the packed text is gone
  // One figure for each of the nine keys: Enter and q, then Down, Enter and q, then Down, Enter
  // and Esc, then the closing Esc. A block kept by one pass would raise every figure after it.
  const std::vector<size_t> expected = {atMenu,   inViewer, atMenu, atMenu, inViewer,
                                        atMenu,   atMenu,   inViewer, atMenu};
  EXPECT_EQ(Device.HeapAtRead, expected);
  // Leaving the menu gives back the title list; the directory stays until TearDown releases all
  // blocks.
  EXPECT_EQ(HeapInUse, DirectoryBytes);
  EXPECT_EQ(Reader.CurrentRecord, nullptr);
  EXPECT_EQ(Reader.Lines, nullptr);
}

TEST_F(CatalogueTest, EscAndTheRightButtonLeaveWithoutOpeningAnything) {
  for (const ScriptStep ending : {Key(KeyEsc), Press(RightButton)}) {
    Restart();
    // A device of its own for each ending keeps the count of screens from adding up over the loop.
    RecordingDevice device({Key(KeyDown), ending, Key(KeyEnter)});
    OpenCatalogue(TestCatalogue(), NumberedDocuments(2));
    // OpenCatalogue makes the fixture's device the active one, so the local device has to be put
    // in after it and before the menu runs.
    ActiveDevice = &device;
    ShowCatalogue();
    EXPECT_EQ(device.Shown.size(), 2u);
    EXPECT_EQ(device.StepsLeft(), 1u);  // the Enter behind it is never read
    EXPECT_EQ(HeapInUse, DirectoryBytes);
    EXPECT_EQ(Reader.CurrentRecord, nullptr);
  }
}

TEST_F(CatalogueTest, TheLeftButtonAndALetterOpenTheHighlightedTitle) {
  std::vector<TestDocument> docs = NumberedDocuments(3);
  // The new title is the one that begins with T, which gives the typed t a single title to go to.
  // The text still reads "D3", so the viewer shows which document was opened.
  docs[2].Title = "Troubleshooting";
  RunMenu(TestCatalogue(), docs,
          {Press(LeftButton), Release(LeftButton), TypedChar('q'), TypedChar('t'), Press(LeftButton),
           Release(LeftButton), TypedChar('q'), Key(KeyEsc)});
  // Eight steps but six screens: the two button releases bring no screen of their own.
  ASSERT_EQ(Device.Shown.size(), 6u);
  EXPECT_EQ(RowText(1, Device.Shown[1]).substr(0, 9), "D1 line 1");
  EXPECT_EQ(RowText(1, Device.Shown[4]).substr(0, 9), "D3 line 1");
}

TEST_F(CatalogueTest, SpaceDoesNothingAtTheFirstShowingOrALaterOne) {
  RunMenu(TestCatalogue(), NumberedDocuments(3),
          {Key(KeySpace), Key(KeyEnter), TypedChar('q'), Key(KeySpace), Key(KeyEsc)});
  ASSERT_EQ(Device.Shown.size(), 5u);
  // Had Space opened the title or moved the highlight, the next screen would differ from the
  // first.
  EXPECT_EQ(GridText(Device.Shown[1]), GridText(Device.Shown[0]));
  EXPECT_EQ(GridText(Device.Shown[3]), GridText(Device.Shown[0]));
  EXPECT_EQ(GridText(Device.Shown[4]), GridText(Device.Shown[0]));
  EXPECT_EQ(RowText(1, Device.Shown[2]).substr(0, 9), "D1 line 1");
}

}  // namespace
