// The viewer on a terminal of another height than the design's 25 rows: the page is every row
// above the status line, paging and the position follow it, the prompts stand on the last
// row, a resize lays the page out again (after any popup has closed), and a screen print
// holds the page's lines.
#include <string>
#include <vector>

#include "tests/unit/viewer/find_help_document.h"

namespace find_help {
namespace {

class WindowHeight : public FindHelpViewer {
 protected:
  // Row r of screen k, without the trailing blanks.
  std::string Row(size_t k, int r) const {
    std::string text = RowText(r, Shown(k));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  std::string Status(size_t k) const { return Row(k, Shown(k).Rows); }
  // A fresh run of the 100-line document on a terminal of this many rows (the cases of a
  // table each take one).
  void StartOn(int rows) {
    SetUp();
    dev = ScriptedDevice();
    dev.Rows = rows;
    added = 0;
    Load(LinesWith(100, {}));
  }
};

TEST_F(WindowHeight, ThePageIsEveryRowAboveTheStatusLine) {
  struct Case {
    int Rows;
    int PageDownTop, EndTop;
  } cases[] = {{24, 24, 78}, {25, 25, 77}, {40, 40, 62}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Rows) + " rows");
    StartOn(c.Rows);
    const size_t first = Mark();
    Then(Key(KeyPgDn));
    const size_t paged = Mark();
    Then(Key(KeyEnd));
    const size_t end = Mark();
    Then(KeyThenLine('F', "line 9"));
    const size_t found = Mark();
    Then(Key('q'));
    View();

    EXPECT_EQ(Shown(first).Rows, c.Rows);
    EXPECT_EQ(Row(first, 1), "Line 1");
    EXPECT_EQ(Row(first, c.Rows - 1), "Line " + std::to_string(c.Rows - 1));
    EXPECT_EQ(Status(first).substr(0, 11), " Top= 1/100");
    EXPECT_EQ(RowAttr(c.Rows, 1, 80, Shown(first)), StatusColours);
    EXPECT_EQ(Row(paged, 1), "Line " + std::to_string(c.PageDownTop));
    EXPECT_EQ(Status(paged).substr(0, 12), " Top= " + std::to_string(c.PageDownTop) + "/100");
    EXPECT_EQ(Row(end, 1), "Line " + std::to_string(c.EndTop));
    EXPECT_EQ(Row(end, c.Rows - 1), "Line 100");
    // The find prompt opens on the last row, where the status line is.
    EXPECT_EQ(Row(end + 1, c.Rows).substr(0, 6), "Find :");
    EXPECT_EQ(Shown(end + 1).Cursor.Row, c.Rows);
    // The match is on top, highlighted, and nothing is drawn past the grid's rows.
    EXPECT_EQ(Row(found, 1), "Line 9");
    EXPECT_EQ(Shown(found).Cells[0][0].Attr, MatchColours);
  }
}

TEST_F(WindowHeight, AResizeLaysThePageOutAgainKeepingItFull) {
  Load(LinesWith(100, {}));
  Then(Key(KeyEnd));
  const size_t before = Mark();
  Then(Resized(40));
  const size_t taller = Mark();
  Then(Resized(24));
  const size_t shorter = Mark();
  Then(Key('q'));
  View();
  EXPECT_EQ(Row(before, 1), "Line 77");
  // Taller near the end: the top line moves up so that the page stays full.
  EXPECT_EQ(Shown(taller).Rows, 40);
  EXPECT_EQ(Row(taller, 1), "Line 62");
  EXPECT_EQ(Row(taller, 39), "Line 100");
  EXPECT_EQ(Status(taller).substr(0, 11), " Top= 62/10");
  EXPECT_EQ(Shown(shorter).Rows, 24);
  EXPECT_EQ(Row(shorter, 1), "Line 62");
  EXPECT_EQ(Row(shorter, 23), "Line 84");
  EXPECT_EQ(Status(shorter).substr(0, 11), " Top= 62/10");
}

TEST_F(WindowHeight, UnderThePopupTheScreenWaitsAndIsLaidOutOnceItCloses) {
  Load(LinesWith(100, {}));
  Then(Key(KeyF1));
  const size_t help = Mark();
  // The resize arrives while the help window is open and is passed over there (no screen is
  // shown for it); the next key closes the window.
  Then({Resized(40), Key('x')});
  const size_t after = help + 1;
  Then(Key('q'));
  View();
  ASSERT_EQ(dev.Shown.size(), after + 1);
  EXPECT_EQ(Shown(help).Rows, 25);
  EXPECT_NE(Row(help, 8).find("Quit"), std::string::npos);
  EXPECT_EQ(Shown(after).Rows, 40);
  EXPECT_EQ(Row(after, 8), "Line 8") << "the help window is gone";
  EXPECT_EQ(Row(after, 39), "Line 39");
  EXPECT_EQ(Status(after).substr(0, 11), " Top= 1/100");
}

TEST_F(WindowHeight, AScreenPrintHoldsThePageAndEjectsEveryFiftyEightLines) {
  struct Case {
    int Rows;
    size_t Lines, FormFeeds;
  } cases[] = {{25, 24, 1}, {40, 39, 1}, {70, 69, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Rows) + " rows");
    StartOn(c.Rows);
    Then({Key('p'), Key('q')});
    View();
    ASSERT_EQ(dev.PrintedJobs.size(), 1u);
    const std::string& job = dev.PrintedJobs[0];
    size_t lines = 0, feeds = 0;
    for (size_t at = job.find("Line "); at != std::string::npos; at = job.find("Line ", at + 1)) ++lines;
    for (char ch : job) feeds += ch == '\x0c';
    EXPECT_EQ(lines, c.Lines);
    EXPECT_EQ(feeds, c.FormFeeds);
    EXPECT_NE(job.find("Line " + std::to_string(c.Lines) + "\r\n"), std::string::npos);
    if (c.FormFeeds == 2) {
      EXPECT_NE(job.find("Line 58\r\n\x0c\r\nLine 59\r\n"), std::string::npos) << job;
    }
  }
}

}  // namespace
}  // namespace find_help
