// Printing the screen's lines and the whole document: the bytes of each job, the form
// feeds, the "Printing.. " window, the printer that is not ready or fails, and the keys.
#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "screen/key_codes.h"
#include "screen/grid.h"
#include "runtime/run_error.h"
#include "screen/scripted_device.h"
#include "screen/toolkit.h"
#include "store/container.h"
#include "tests/support/grid_text.h"
#include "tests/support/reader_file.h"
#include "tests/support/saved_environment.h"
#include "tests/unit/viewer/output_fixture.h"
#include "viewer/viewer.h"

namespace {

// Loads numbered or odd lines into the viewer, runs the print commands directly or through the
// viewer's keys, and compares what reached the scripted device byte for byte. One command is
// expected to hand over one complete job, so the tests look at the count of jobs as well as their
// content. Keys must be queued before the command that reads them, and the count of steps left
// then shows whether they were consumed. Jobs and shown grids pile up in the device, so loops over
// cases clear the list they check before running the next command.
const std::string FormFeed = "\x0c\r\n";

using PrintTest = OutputTest;

// The lines from..to of NumberedLines, each ended by CR LF.
std::string NumberedBytes(int from, int to) {
  std::string bytes;
  for (int i = from; i <= to; ++i) bytes += "Line " + std::to_string(i) + "\r\n";
  return bytes;
}

int CountOf(const std::string& haystack, const std::string& needle) {
  int n = 0;
  // The search resumes one byte past the start of the last match, so overlapping matches would be
  // counted too; CR LF cannot overlap itself.
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

TEST_F(PrintTest, AScreenPrintSendsThePagesLinesAndOneFormFeedLineAsOneJob) {
  UseLines(NumberedLines(50));
  FillScreen();
  const Text before = GridText(Screen);
  PrintScreenLines(5, 28);
  ASSERT_EQ(dev.PrintedJobs.size(), 1u);
  const std::string& job = dev.PrintedJobs[0];
  EXPECT_EQ(job, NumberedBytes(5, 28) + FormFeed);
  EXPECT_EQ(CountOf(job, "\r\n"), 25);
  // No window: the screen as it was, before the job and after it.
  EXPECT_EQ(GridText(dev.LastPresented), before);
  EXPECT_EQ(GridText(Screen), before);
}

TEST_F(PrintTest, AnEmptyDocumentPrintsTheFormFeedLineAlone) {
  UseLines({});
  // From 1 to 0 is the empty range; it still produces a job, as does the whole print after it.
  PrintScreenLines(1, 0);
  PrintAll();
  EXPECT_EQ(dev.PrintedJobs, (std::vector<std::string>{FormFeed, FormFeed}));
}

struct WholePrintCase {
  int Lines;
  // The closing form feed is not listed here. A document of 58 lines therefore ends in two
  // form-feed lines, one for the full page and one for the end.
  std::set<int> FormFeedAfter;  // document lines followed by a form-feed line
};

TEST_F(PrintTest, AWholePrintEjectsAPageAfterEvery58LinesAndAtTheEnd) {
  // The counts sit on both sides of a page boundary. In the last case 754 is 13 times 58, so 36
  // lines follow the final listed page end.
  const WholePrintCase cases[] = {
      {1, {}}, {57, {}}, {58, {58}}, {59, {58}}, {116, {58, 116}}, {117, {58, 116}}, {790, {58, 116, 174, 232, 290, 348, 406, 464, 522, 580, 638, 696, 754}},
  };
  for (const WholePrintCase& c : cases) {
    SCOPED_TRACE(c.Lines);
    dev.PrintedJobs.clear();
    UseLines(NumberedLines(c.Lines));
    PrintAll();
    std::string expected;
    for (int i = 1; i <= c.Lines; ++i) {
      expected += NumberedBytes(i, i);
      if (c.FormFeedAfter.count(i)) expected += FormFeed;
    }
    expected += FormFeed;
    ASSERT_EQ(dev.PrintedJobs.size(), 1u);
    EXPECT_EQ(dev.PrintedJobs[0], expected);
  }
}

TEST_F(PrintTest, LinesGoOutAsStoredNeitherFilledNorCutNorConverted) {
  // One character wider than the 80-column screen, so cutting at the screen's width would lose the
  // Z.
  const std::string longest = std::string(80, 'x') + "Z";  // 81 characters
  const std::string odd = "\x01\x1b[2J\xb0\xdb\t end ";   // control bytes and graphics
  UseLines({longest, "", odd});
  PrintScreenLines(1, 3);
  PrintAll();
  const std::string expected = longest + "\r\n" + "\r\n" + odd + "\r\n" + FormFeed;
  // Three lines stay below the 58-line page, so both commands must give identical bytes.
  EXPECT_EQ(dev.PrintedJobs, (std::vector<std::string>{expected, expected}));
}

TEST_F(PrintTest, TheWholePrintShowsItsWindowWhileThePrinterWorksAndRestoresTheScreen) {
  UseLines(NumberedLines(100));
  FillScreen();
  const Text before = GridText(Screen);
  PrintAll();
  ASSERT_EQ(dev.PrintedJobs.size(), 1u);
  // The grid presented just before the job was handed over.
  ASSERT_EQ(dev.Presents, 1);
  // With a single present in the whole call, this grid still holds the window although Screen has
  // already been restored.
  const ScreenGrid& shown = dev.LastPresented;
  // The window's text is 7 blanks, 10 characters and 8 blanks, 25 columns in all. From column 26
  // on, the row must match the restored screen, which serves as the reference here.
  EXPECT_EQ(RowText(20, shown), "       Printing..        " + RowText(20).substr(25));
  EXPECT_EQ(RowAttr(20, 1, 25, shown), MakeAttr(14, 4));
  EXPECT_EQ(RowText(19, shown), RowText(19));
  EXPECT_EQ(GridText(Screen), before);
  EXPECT_EQ(OpenPopupCount(), 0);
}

struct NotReadyCase {
  const char* Name;
  // The lambdas in the table capture nothing, which is what lets them convert to this plain
  // function pointer.
  void (*Command)();
};

TEST_F(PrintTest, APrinterThatIsNotReadyIsReportedAndSentNothing) {
  const NotReadyCase cases[] = {
      {"screen", [] { PrintScreenLines(1, 24); }},
      {"whole document", [] { PrintAll(); }},
  };
  UseLines(NumberedLines(30));
  dev.PrinterIsReady = false;
  for (const NotReadyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FillScreen();
    const Text before = GridText(Screen);
    dev.Shown.clear();
    // Dismisses the message; the check that no steps are left proves that the key was taken.
    dev.Add(Key(' '));
    c.Command();
    EXPECT_TRUE(dev.PrintedJobs.empty());
    ASSERT_EQ(dev.Shown.size(), 1u);  // one wait: the message's
    // The 17 characters are centred: (80 - 17) / 2 gives offset 31.
    EXPECT_EQ(RowText(19, dev.Shown[0]).substr(31, 17), "Printer not ready");
    EXPECT_EQ(RowAttr(18, 1, 80, dev.Shown[0]), MakeAttr(14, 4));
    EXPECT_EQ(GridText(Screen), before);
    EXPECT_EQ(dev.StepsLeft(), 0u);
  }
}

struct PrintFailureCase {
  int Err;
  const char* Message;
};

TEST_F(PrintTest, APrinterThatFailsIsToldOnTheMessageLineAndTheReadingGoesOn) {
  const SavedEnvironment saved(PrinterSettings);
  // The last argument overwrites a value already set, so the path in the expected messages does
  // not depend on the caller's environment.
  setenv("FOLIO_PRINTER", "/tmp/paper", 1);
  const PrintFailureCase cases[] = {
      {EIO, "Cannot print to /tmp/paper: input/output error"},
      {ENOSPC, "Disk full: not all printed to /tmp/paper"},
      {EACCES, "Cannot print to /tmp/paper: permission denied"},
  };
  UseLines(NumberedLines(30));
  for (const PrintFailureCase& c : cases) {
    // Both commands must report a failure with the same text, although only the whole print opens
    // a window first.
    for (const bool all : {false, true}) {
      SCOPED_TRACE(std::string(c.Message) + (all ? ", printing all" : ", printing the screen"));
      dev.PrintError = c.Err;
      dev.Shown.clear();
      FillScreen();
      const Text before = GridText(Screen);
      dev.Add(Key(' '));  // dismisses the message
      if (all)
        PrintAll();
      else
        PrintScreenLines(1, 24);
      const Text message = c.Message;
      ASSERT_FALSE(dev.Shown.empty());
      // The disk-full message has 40 characters, so it is looked for at offset 20, which is column
      // 21.
      EXPECT_EQ(RowText(19, dev.Shown.back()).substr((80 - message.size()) / 2, message.size()), message);
      EXPECT_EQ(RowAttr(19, 1, 80, dev.Shown.back()), MakeAttr(14, 4));
      EXPECT_EQ(dev.StepsLeft(), 0u);
      // The "Printing.. " window and the message are gone: the screen is as it was.
      EXPECT_EQ(GridText(Screen), before);
    }
  }
}

TEST_F(PrintTest, WithPrintingOffTheOutputKeysAndCommandsDoNothing) {
  UseLines(NumberedLines(40));
  Reader.PrintEnabled = 0;
  // The commands themselves, called directly: no script to read, nothing drawn or sent.
  FillScreen();
  const Text before = GridText(Screen);
  PrintScreenLines(1, 24);
  PrintAll();
  SaveToDisk();
  EXPECT_EQ(GridText(Screen), before);
  EXPECT_EQ(dev.Presents, 0);
  // And through the viewer's keys: every screen the same as the first.
  dev.Add({Key('P'), Key('p'), Key(KeyAltP), Key(KeyAltD), Key('q')});
  ViewLines();
  EXPECT_TRUE(dev.PrintedJobs.empty());
  // One grid is recorded before each key is read, so five keys give five grids and an extra wait
  // would show up here.
  ASSERT_EQ(dev.Shown.size(), 5u);
  for (const ScreenGrid& s : dev.Shown) EXPECT_EQ(GridText(s), GridText(dev.Shown[0]));
  EXPECT_TRUE(Entries().empty());
}

TEST_F(PrintTest, TheViewersKeysPrintThePageOnTheScreenAndTheWholeDocument) {
  UseLines(NumberedLines(40));
  dev.Add({Key(KeyDown), Key(KeyDown), Key('p'), Key(KeyAltP), Key('q')});
  ViewLines();
  ASSERT_EQ(dev.PrintedJobs.size(), 2u);
  EXPECT_EQ(dev.PrintedJobs[0], NumberedBytes(3, 26) + FormFeed);
  EXPECT_EQ(dev.PrintedJobs[1], NumberedBytes(1, 40) + FormFeed);
}

}  // namespace
