// The whole reader run through the scripted device: start-up, the memory test, the container
// and the viewer's screen and keys.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "screen/key_codes.h"
#include "app/reader_main.h"
#include "screen/grid.h"
#include "runtime/heap.h"
#include "runtime/run_error.h"
#include "screen/console.h"
#include "screen/scripted_device.h"
#include "screen/toolkit.h"
#include "tests/support/grid_text.h"
#include "tests/support/reader_file.h"
#include "tests/support/temp_dir.h"

namespace {


// These tests run the reader on a format 1 file with scripted keys and compare the recorded
// screens with rows built here. Start-up goes through the self-test, then the memory test, then
// the container and last the viewer, and there are tests that stop a run at each of these stages.
// Before(k) gives the screen that key k found, so the effect of a key is seen one index later, and
// the final blank screen is dev.LastPresented. HeapLimit and ErrorReport are shared by all runs in
// the process.
const Text StatusOn = " Top=        \x18 \x19 PgDn  PgUp -Scroll <Q>uit <F>ind <N>ext <G>oto <M>ore  F1-Help ";
// The text shown when the record forbids printing: it names Home and End and offers no <M>ore, as
// there are no print commands to switch to.
const Text StatusOff = " Top=        \x18 \x19 PgDn PgUp Home End -Scroll <Q>uit <F>ind <N>ext <G>oto F1-Help ";
const Text StatusCommands = " Top=             <P>rint Screen  <Alt-P>rint All  <Alt-D>isk  <M>ore  F1-Help ";

// The status row as the viewer writes it: the text, then the position from column 7.
Text StatusRow(const Text& status, const Text& position) {
  std::string row = status;
  row.resize(80, ' ');
  // The position overwrites as many characters as it has, so the row stays 80 wide. "767/790"
  // takes indexes 6 to 12 and leaves the arrow at index 13 alone.
  return row.replace(6, position.size(), position);
}

// The colours are fixed, so tests can expect MakeAttr(14, 1) for text rows and MakeAttr(0, 3) for
// the status row. Printing is on unless a test passes 0.
TestDocument Document(int lines, uint8_t print = 1) {
  TestDocument d;
  d.Lines = NumberedLines(lines);
  d.PrintEnabled = print;
  d.TextFg = 14;
  d.TextBg = 1;
  d.StatusFg = 0;
  d.StatusBg = 3;
  return d;
}

class ReaderRun : public ::testing::Test {
 protected:
  // The memory tests leave a low limit behind; without this the next run would end in the message
  // about memory.
  void TearDown() override { HeapLimit = 0; }

  int Run(const std::string& file, std::vector<ScriptStep> keys, const std::string& name = "reader",
          uint32_t stubLength = 1024) {
    // Keys are appended and screens collect over runs, so a second run in one test needs a new
    // device before this call.
    dev.Add(keys);
    path = dir.Write(name, file);
    return RunReader(dev, path, stubLength);
  }
  // The screen as it stood when the k-th key was read (0 for the first).
  const ScreenGrid& Before(size_t k) const { return dev.Shown.at(k); }

  TempDir dir;
  ScriptedDevice dev;
  std::string path;
};

TEST_F(ReaderRun, FirstScreenShowsTheDocumentAndStatusLineInTheRecordsColours) {
  EXPECT_EQ(Run(SingleFormFile(Document(790)), {Key('q')}), 0);
  const ScreenGrid& s = Before(0);
  EXPECT_EQ(RowText(1, s), PadRight("Line 1", 80, ' '));
  EXPECT_EQ(RowText(24, s), PadRight("Line 24", 80, ' '));
  EXPECT_EQ(RowAttr(1, 1, 80, s), MakeAttr(14, 1));
  EXPECT_EQ(RowText(25, s), StatusRow(StatusOn, "1/790"));
  EXPECT_EQ(RowAttr(25, 1, 80, s), MakeAttr(0, 3));
  EXPECT_FALSE(s.Cursor.Visible);
}

struct ScrollCase {
  const char* Name;
  std::vector<int> Keys;
  int ExpectedTop;
};

TEST_F(ReaderRun, ScrollingKeysMoveTheTopLineWithinTheDocument) {
  const ScrollCase cases[] = {
      {"down", {KeyDown}, 2},
      {"up at the top stays", {KeyUp}, 1},
      {"page down", {KeyPgDn}, 25},
      {"page down and up", {KeyPgDn, KeyPgUp}, 1},
      {"page up from line 10", {KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyPgUp}, 1},
      {"end", {KeyEnd}, 767},
      {"down on the last page", {KeyEnd, KeyDown}, 767},
      {"page down on the last page", {KeyEnd, KeyPgDn}, 767},
      {"home from the end", {KeyEnd, KeyHome}, 1},
      {"wheel down twice", {KeyMouseDown, KeyMouseDown}, 3},
      {"wheel up", {KeyDown, KeyDown, KeyMouseUp}, 2},
      {"unlisted keys", {'x', 133, 130, 131, 'z'}, 1},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.Name);
    dev = ScriptedDevice();
    std::vector<ScriptStep> keys;
    for (int k : c.Keys) keys.push_back(Key(k));
    keys.push_back(Key('q'));
    EXPECT_EQ(Run(SingleFormFile(Document(790)), keys), 0);
    // The q added behind the case's keys has this index, so its screen shows the effect of all of
    // them.
    const ScreenGrid& s = Before(c.Keys.size());
    EXPECT_EQ(RowText(1, s), PadRight("Line " + std::to_string(c.ExpectedTop), 80, ' '));
    EXPECT_EQ(RowText(24, s), PadRight("Line " + std::to_string(c.ExpectedTop + 23), 80, ' '));
    EXPECT_EQ(RowText(25, s), StatusRow(StatusOn, std::to_string(c.ExpectedTop) + "/790"));
  }
}

TEST_F(ReaderRun, AtTheEndOfALongDocumentThePositionLeavesTheArrowVisible) {
  Run(SingleFormFile(Document(790)), {Key(KeyEnd), Key('q')});
  const Text status = RowText(25, Before(1));
  EXPECT_EQ(status.substr(6, 7), "767/790");
  // The position ends at index 12, right before the arrow; one more character would cover it.
  EXPECT_EQ(status[13], '\x18');
}

TEST_F(ReaderRun, AShortDocumentStaysOnLineOneWithTheRestBlank) {
  Run(SingleFormFile(Document(10)), {Key(KeyEnd), Key(KeyPgDn), Key(KeyDown), Key('q')});
  // One screen before the first key and one after each of the three: none of them may move a
  // document that fits on the page.
  for (size_t k = 0; k <= 3; ++k) {
    const ScreenGrid& s = Before(k);
    EXPECT_EQ(RowText(1, s), PadRight("Line 1", 80, ' '));
    EXPECT_EQ(RowText(10, s), PadRight("Line 10", 80, ' '));
    for (int row = 11; row <= 24; ++row) {
      EXPECT_EQ(RowText(row, s), Text(80, ' '));
      // Rows below the last line carry the document's colours too, not those of the blank start-up
      // screen.
      EXPECT_EQ(RowAttr(row, 1, 80, s), MakeAttr(14, 1));
    }
    EXPECT_EQ(RowText(25, s), StatusRow(StatusOn, "1/10"));
  }
}

TEST_F(ReaderRun, ADocumentOfExactlyOnePageCannotScroll) {
  // The last top line is 24 - 23 = 1, so neither key has anywhere to go. This is the longest
  // document for which that holds.
  Run(SingleFormFile(Document(24)), {Key(KeyDown), Key(KeyEnd), Key('q')});
  EXPECT_EQ(RowText(1, Before(2)), PadRight("Line 1", 80, ' '));
  EXPECT_EQ(RowText(24, Before(2)), PadRight("Line 24", 80, ' '));
  EXPECT_EQ(RowText(25, Before(2)), StatusRow(StatusOn, "1/24"));
}

TEST_F(ReaderRun, AnEmptyDocumentShowsABlankPageAndOneOfNothing) {
  Run(SingleFormFile(Document(0)), {Key(KeyDown), Key('q')});
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(RowText(row, Before(1)), Text(80, ' '));
  EXPECT_EQ(RowAttr(12, 1, 80, Before(1)), MakeAttr(14, 1));
  EXPECT_EQ(RowText(25, Before(1)), StatusRow(StatusOn, "1/0"));
}

TEST_F(ReaderRun, MoreSwitchesTheStatusLineOnlyWhenPrintingIsOn) {
  Run(SingleFormFile(Document(100, 1)), {Key('m'), Key('M'), Key('q')});
  // Column 80 is left out of this comparison; the other two status texts are compared over the
  // full row.
  EXPECT_EQ(RowText(25, Before(1)).substr(0, 79), StatusRow(StatusCommands, "1/100").substr(0, 79));
  EXPECT_EQ(RowText(25, Before(2)), StatusRow(StatusOn, "1/100"));

  dev = ScriptedDevice();
  Run(SingleFormFile(Document(100, 0)), {Key('m'), Key('q')});
  // Here m has nothing to switch to, so the row is the same before and after it.
  EXPECT_EQ(RowText(25, Before(0)), StatusRow(StatusOff, "1/100"));
  EXPECT_EQ(RowText(25, Before(1)), StatusRow(StatusOff, "1/100"));
}

TEST_F(ReaderRun, PrintingKeysDoNothingWhenPrintingIsOff) {
  Run(SingleFormFile(Document(100, 0)), {Key('p'), Key(KeyAltP), Key(KeyAltD), Key('q')});
  EXPECT_TRUE(dev.PrintedJobs.empty());
  // Before(3) has seen all three print keys, so an equal screen means that no message or dialog
  // was left standing either.
  EXPECT_EQ(GridText(Before(3)), GridText(Before(0)));
}

TEST_F(ReaderRun, EachQuitKeyEndsTheRunOnABlankScreenWithTheCursorShown) {
  // The right mouse button counts as a way to quit, and it takes a press and a release.
  const std::vector<std::vector<ScriptStep>> quits = {
      {Key('q')}, {Key('Q')}, {Key(27)}, {Press(RightButton), Release(RightButton)}};
  for (const auto& quit : quits) {
    dev = ScriptedDevice();
    EXPECT_EQ(Run(SingleFormFile(Document(50)), quit), 0);
    // The final screen follows the last key and answers no wait, so it is read from LastPresented.
    const ScreenGrid& end = dev.LastPresented;
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(row, end), Text(80, ' '));
    EXPECT_EQ(RowAttr(1, 1, 80, end), StartupAttr);
    EXPECT_TRUE(end.Cursor.Visible);
    EXPECT_EQ(end.Cursor.Col, 1);
    EXPECT_EQ(end.Cursor.Row, 1);
    EXPECT_EQ(HeapInUse, 0u);
  }
}

TEST_F(ReaderRun, TheMemoryTestNeedsSixtyThreeThousandBytes) {
  // Exactly 63,000 lets the run go on; the document's blocks then outgrow it (error 203).
  HeapLimit = 63000;
  EXPECT_EQ(Run(SingleFormFile(Document(5)), {}), ErrorHeap);
  EXPECT_NE(ErrorReport.find("Error 203"), std::string::npos);

  dev = ScriptedDevice();
  HeapLimit = 62999;
  // At 62,999 bytes, one too few, the run shows the message and ends with 0 instead of an error.
  // Key 128 is the mouse movement that must not dismiss it; x does.
  EXPECT_EQ(Run(SingleFormFile(Document(5)), {Key(128), Key('x')}), 0);
  // The message waits past the mouse movement for the key.
  EXPECT_EQ(RowText(19, Before(0)), PadRight("\xBA" + Text(24, ' ') + "Insufficient Memory to Execute", 79, ' ') + "\xBA");
  EXPECT_EQ(dev.Shown.size(), 3u);  // two waits for a key and the end
  const ScreenGrid& end = dev.LastPresented;
  EXPECT_EQ(RowText(19, end), Text(80, ' '));
  EXPECT_TRUE(end.Cursor.Visible);
}

TEST(MemoryTest, ARunWithRoomFor63000BytesButNotAMegabyteIsNotRefused) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator cannot run under an address space limit";
#else
  // The limit is set in a child process because it would otherwise hold for all tests after this
  // one. The child reports by exit code: 0 for enough memory found, 1 for too little, 2 when the
  // conditions could not be set up.
  const pid_t child = fork();
  if (child == 0) {
    // The address space as it is, and half a megabyte more: room for the block the start-up
    // asks for, not for a megabyte.
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    // The first number in statm is the size of the address space in pages, so it is multiplied by
    // the page size to get the bytes that the limit is given in.
    const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    // 512 << 10 is 524,288 bytes: well over the 63,000 needed and half of the 1,048,576 that must
    // fail.
    const rlimit limit = {now + (512 << 10), now + (512 << 10)};
    if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    // A trial allocation, since the allocator may still have room of its own that the limit does
    // not touch. If it succeeds, the test would prove nothing and is skipped.
    void* megabyte = std::malloc(1 << 20);
    if (megabyte != nullptr) _exit(2);  // the limit does not bite here
    // _exit ends the child at once, without running the test program's own exit handlers a second
    // time.
    _exit(LargestFreeBlock() >= 63000 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "the address space limit could not be set up";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the memory test refused a run that has the memory it needs";
#endif
}

// A device whose next event needs memory that the C++ library cannot get.
TEST_F(ReaderRun, AnOversizedFileGetsTheSelfTestReportBeforeTheMemoryTest) {
  std::string file = SingleFormFile(Document(5));
  // The sum is not fitted again, so the self-test has to fail. As the limit of 1000 would also
  // fail the memory test, the warning on the screen shows which of the two comes first.
  file[100] ^= 1;
  HeapLimit = 1000;  // enough for the self-test's block only
  EXPECT_EQ(Run(file, {Ticks(183)}), 0);
  EXPECT_EQ(RowText(8, Before(0)).substr(33, 12), " WARNING!!! ");
}

TEST_F(ReaderRun, ARefusedContainerEndsWithANumberedReport) {
  struct Case {
    const char* Name;
    std::string File;
    int Exit;
    const char* Report;
  };
  std::string countZero = SingleFormFile(Document(3));
  // Byte 1024, the first behind the stub, is the entry count. Each of these files has its last
  // four bytes replaced by a new sum, so that it gets past the self-test.
  countZero[1024] = 0;
  AppendSum(countZero.erase(countZero.size() - 4));
  std::string count251 = CatalogueFile(TestCatalogue(), {Document(3), Document(4)});
  count251[1024] = static_cast<char>(251);
  AppendSum(count251.erase(count251.size() - 4));
  std::string directoryOutside = CatalogueFile(TestCatalogue(), {Document(3), Document(4)});
  // The four bytes after the count say where the directory is. Low byte first they give 65,520,
  // far past the end of a file with seven short lines, so the read there comes up short.
  directoryOutside.replace(1025, 4, "\xF0\xFF\x00\x00", 4);
  AppendSum(directoryOutside.erase(directoryOutside.size() - 4));
  std::string tooLarge = TestStub(1024);
  tooLarge.push_back(1);
  // Built by hand: the count 1 is followed by 67 zero bytes for the record and by 50,001 bytes of
  // text, one more than the single form allows.
  tooLarge += std::string(67, '\0') + std::string(50001, '\x66');
  AppendSum(tooLarge);

  const Case cases[] = {
      {"entry count 0", countZero, ErrorInvalidFormat, "outside 1 to 250"},
      {"entry count 251", count251, ErrorInvalidFormat, "outside 1 to 250"},
      {"directory past the end", directoryOutside, ErrorReadShort, "Error 100"},
      {"single text over 50,000 bytes", tooLarge, ErrorInvalidFormat, "50,000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    dev = ScriptedDevice();
    EXPECT_EQ(Run(c.File, {}), c.Exit);
    EXPECT_NE(ErrorReport.find(c.Report), std::string::npos) << ErrorReport;
    // A refusal halfway through opening must give back what was already allocated.
    EXPECT_EQ(HeapInUse, 0u);
  }
}

TEST_F(ReaderRun, TheSingleFormReadsTheTextBetweenRecordAndSumWhateverTheRecordSays) {
  std::string file = SingleFormFile(Document(30));
  // The record's own offset and size fields are not read in this form.
  file.replace(1024 + 1 + 56, 6, "\x01\x00\x00\x00\x02\x00", 6);
  AppendSum(file.erase(file.size() - 4));
  Run(file, {Key('q')});
  EXPECT_EQ(RowText(25, Before(0)), StatusRow(StatusOn, "1/30"));
}

TEST_F(ReaderRun, AFileMarkedReadOnlyOpens) {
  dev.Add({Key('q')});
  // The file is written here and not through Run, which sets no mode. An ordinary user cannot open
  // a 0444 file for writing, so the reader must ask for reading only.
  path = dir.Write("reader", SingleFormFile(Document(3)), 0444);
  EXPECT_EQ(RunReader(dev, path, 1024), 0);
  EXPECT_EQ(RowText(1, Before(0)), PadRight("Line 1", 80, ' '));
}

TEST_F(ReaderRun, AMissingFileIsErrorTwo) {
  EXPECT_EQ(RunReader(dev, dir.Path + "/absent", 1024), ErrorFileNotFound);
  // The report has to contain the name of the file that was not found.
  EXPECT_NE(ErrorReport.find("absent"), std::string::npos);
}

}  // namespace
