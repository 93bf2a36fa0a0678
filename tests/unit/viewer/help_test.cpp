// The help window: its box and lines over the document, closed by whatever comes next, and
// the screen given back exactly, without a redraw.
#include <string>
#include <vector>

#include "tests/unit/viewer/find_help_document.h"

namespace find_help {
namespace {

// The command summary as the user reads it, rows 8 to 16 from column 19.
const std::vector<std::string> ExpectedHelp = {
    "Quit              -   Q",
    "Scroll            -   \x18\x19 PgUp PgDn Home End",
    "Goto Line#        -   G",
    "Find              -   F",
    "Find Next         -   N",
    "Print Screen      -   P        [if enabled]",
    "Print All         -   Alt-P    [if enabled]",
    "Print to Disk     -   Alt-D    [if enabled]",
    "More Information  -   M",
};

// Row r of the screen with the help window (columns 17 to 63, rows 7 to 17) drawn over the
// row as it stood before.
Text RowWithHelp(const ScreenGrid& before, int row) {
  Text text = RowText(row, before);
  Text window;
  if (row == 7) {
    window = "\xC9" + std::string(45, '\xCD') + "\xBB";
  } else if (row == 17) {
    window = "\xC8" + std::string(45, '\xCD') + "\xBC";
  } else {
    window = "\xBA " + PadRight(ExpectedHelp[static_cast<size_t>(row - 8)], 44, ' ') + "\xBA";
  }
  return std::string(text).replace(16, 47, window);
}

using HelpWindow = FindHelpViewer;

TEST_F(HelpWindow, F1ShowsTheNineLinesInADoubleFrameInTheDocumentsStatusColours) {
  struct Look {
    const char* Name;
    uint8_t PrintEnabled;
    int StatusFg, StatusBg;
  } looks[] = {{"printing allowed", 1, 0, 3}, {"printing off: the same lines", 0, 15, 5}};
  for (const Look& look : looks) {
    SCOPED_TRACE(look.Name);
    ResetRuntime();
    dev.Shown.clear();
    added = 0;
    Load(LinesWith(100, {{9, std::string(81, '#')}}), look.PrintEnabled);
    Reader.StatusFg = static_cast<uint8_t>(look.StatusFg);
    Reader.StatusBg = static_cast<uint8_t>(look.StatusBg);
    Then(Key(KeyF1));
    const size_t helpShown = Mark();
    Then({Key(KeyEsc), Key('q')});
    View();

    const ScreenGrid& before = Shown(0);
    const ScreenGrid& help = Shown(helpShown);
    const uint8_t status = MakeAttr(look.StatusFg, look.StatusBg);
    for (int row = 1; row <= 25; ++row) {
      SCOPED_TRACE(row);
      if (row < 7 || row > 17) {
        EXPECT_EQ(RowText(row, help), RowText(row, before));
        EXPECT_EQ(RowAttr(row, 1, 80, help), RowAttr(row, 1, 80, before));
        continue;
      }
      EXPECT_EQ(RowText(row, help), RowWithHelp(before, row));
      EXPECT_EQ(RowAttr(row, 17, 63, help), status);
      EXPECT_EQ(RowAttr(row, 1, 16, help), TextColours);
      EXPECT_EQ(RowAttr(row, 64, 80, help), TextColours);
    }
    EXPECT_FALSE(help.Cursor.Visible);
  }
}

TEST_F(HelpWindow, AnyKeyOrMouseEventClosesItAndGoesNoFurther) {
  struct Closer {
    const char* Name;
    std::vector<ScriptStep> Steps;
  } closers[] = {
      {"Esc", {Key(KeyEsc)}},
      {"Q", {Key('Q')}},
      {"q", {Key('q')}},
      {"F1", {Key(KeyF1)}},
      {"F", {Key('f')}},
      {"G", {Key('g')}},
      {"N", {Key('n')}},
      {"Down", {Key(KeyDown)}},
      {"PgUp", {Key(KeyPgUp)}},
      {"End", {Key(KeyEnd)}},
      {"mouse up", {Key(KeyMouseUp)}},
      {"mouse down", {Key(KeyMouseDown)}},
      {"mouse left", {Key(130)}},
      {"mouse right", {Key(131)}},
      {"left button", {Press(LeftButton), Release(LeftButton)}},
      {"right button", {Press(RightButton), Release(RightButton)}},
  };
  for (const Closer& c : closers) {
    SCOPED_TRACE(c.Name);
    ResetRuntime();
    dev.Shown.clear();
    added = 0;
    Load(LinesWith(100, {{7, "pin"}}));
    // A search first, so that a pending N has something to act on.
    Then(KeyThenLine('f', "pin"));
    Then(Key(KeyDown));
    const size_t beforeHelp = Mark();
    Then(Key(KeyF1));
    Then(c.Steps);
    // The closing key did nothing more: Down again moves by one line from where it was, and
    // q still has to end the viewer.
    dev.Add({Key(KeyDown), Key('q')});
    View();

    ASSERT_GE(dev.Shown.size(), 3u);
    const ScreenGrid& afterHelp = dev.Shown[dev.Shown.size() - 2];
    EXPECT_EQ(GridText(afterHelp), GridText(Shown(beforeHelp))) << "the same page, restored";
    EXPECT_EQ(RowText(1, dev.Shown.back()), PadRight("Line 9", 80, ' '));
    EXPECT_EQ(OpenPopupCount(), 0);
  }
}

TEST_F(HelpWindow, AMatchHighlightOnScreenIsStillThereAfterTheHelpCloses) {
  Load(LinesWith(100, {{30, "find the Needle here"}}));
  Then(KeyThenLine('f', "needle"));
  const size_t beforeHelp = Mark();
  Then(Key(KeyF1));
  Then(Key(' '));
  const size_t afterHelp = Mark();
  Then(Key('q'));
  View();

  const ScreenGrid& before = Shown(beforeHelp);
  ASSERT_EQ(RowAttr(1, 10, 15, before), MatchColours) << "the highlight was on screen";
  EXPECT_EQ(GridText(Shown(afterHelp)), GridText(before));
}

TEST_F(HelpWindow, ClosingPutsBackEveryCoveredCellAndTheCursor) {
  Load(LinesWith(10, {}));
  // A screen where every cell differs, so that a cell put back wrong shows.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) SetCell(c, r, static_cast<uint8_t>(r * 80 + c), static_cast<uint8_t>(r + c));
  SetCursor(33, 12);
  ShowCursor();
  const Text before = GridText(Screen);
  dev.Add(Key('x'));
  ShowHelp();
  EXPECT_EQ(GridText(Screen), before);
  EXPECT_EQ(Screen.Cursor.Col, 33);
  EXPECT_EQ(Screen.Cursor.Row, 12);
  EXPECT_TRUE(Screen.Cursor.Visible);
  EXPECT_EQ(dev.StepsLeft(), 0u) << "exactly one event is read";
}

}  // namespace
}  // namespace find_help
