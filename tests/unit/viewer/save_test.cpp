// Saving the document to a file: the prompt and its echo, the bytes written, the names that
// are refused or fail, and an earlier file that survives a save that fails part-way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "screen/grid.h"
#include "runtime/run_error.h"
#include "screen/scripted_device.h"
#include "screen/toolkit.h"
#include "store/container.h"
#include "tests/support/grid_text.h"
#include "tests/support/reader_file.h"
#include "tests/unit/viewer/output_fixture.h"
#include "viewer/viewer.h"

namespace {

using SaveTest = OutputTest;
using Names = std::vector<std::string>;

// The name typed at the prompt, then Enter.
std::vector<ScriptStep> Answer(const std::string& name) {
  std::vector<ScriptStep> steps = Typed(name);
  steps.push_back(Key(13));
  return steps;
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(SaveTest, TheDocumentIsSavedAsItsLinesEachEndedByCrLfAndNothingElse) {
  UseLines({"A", "", "BC"});
  dev.Add(Answer("out.txt"));
  SaveToDisk();
  EXPECT_EQ(TempDir::Read("out.txt"), std::string("\x41\x0d\x0a\x0d\x0a\x42\x43\x0d\x0a"));
  // Nothing else left in the directory: no temporary file.
  EXPECT_EQ(Entries(), Names{"out.txt"});
}

TEST_F(SaveTest, AnEmptyDocumentGivesAnEmptyFile) {
  UseLines({});
  dev.Add(Answer("empty.txt"));
  SaveToDisk();
  EXPECT_EQ(Entries(), Names{"empty.txt"});
  EXPECT_EQ(TempDir::Read("empty.txt"), "");
}

TEST_F(SaveTest, ALineOf81CharactersIsSavedWholeAndBytesAreNotConverted) {
  const std::string longest = std::string(80, '-') + "|";
  const std::string odd = "\xb0\xdb\x01\x7f\t x ";
  UseLines({longest, odd});
  dev.Add(Answer("long.txt"));
  SaveToDisk();
  EXPECT_EQ(TempDir::Read("long.txt"), longest + "\r\n" + odd + "\r\n");
}

TEST_F(SaveTest, ThePromptStandsOnRow20AndTheNameEchoesFromColumn11InTheStatusColours) {
  UseLines({"A"});
  FillScreen();
  HideCursor();
  const Text before = GridText(Screen);
  const Text row20 = RowText(20);
  dev.Add(Answer("w"));
  SaveToDisk();
  ASSERT_EQ(dev.Shown.size(), 2u);  // before the first key and before Enter
  const ScreenGrid& prompt = dev.Shown[0];
  EXPECT_EQ(RowText(20, prompt), "Filename :" + Text(15, ' ') + row20.substr(25));
  EXPECT_EQ(RowAttr(20, 1, 25, prompt), MakeAttr(0, 3));
  EXPECT_EQ(prompt.Cursor.Col, 11);
  EXPECT_EQ(prompt.Cursor.Row, 20);
  EXPECT_FALSE(prompt.Cursor.Visible);
  const ScreenGrid& echoed = dev.Shown[1];
  EXPECT_EQ(RowText(20, echoed).substr(0, 12), "Filename :w ");
  EXPECT_EQ(echoed.Cells[19][10].Attr, MakeAttr(0, 3));
  // The popup closed: the screen and the hidden cursor are as they were.
  EXPECT_EQ(GridText(Screen), before);
  EXPECT_FALSE(Screen.Cursor.Visible);
  EXPECT_EQ(TempDir::Read("w"), "A\r\n");
}

TEST_F(SaveTest, EnterAloneDoesNothing) {
  UseLines({"A"});
  FillScreen();
  const Text before = GridText(Screen);
  dev.Add(Key(13));
  SaveToDisk();
  EXPECT_EQ(dev.Shown.size(), 1u);  // no message waited for
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(GridText(Screen), before);
}

TEST_F(SaveTest, ALongNameIsCutTo16AndItsEchoBeyondThePopupStays) {
  UseLines({"A"});
  FillScreen();
  const Text row20 = RowText(20);
  dev.Add(Answer("abcdefghijklmnopqrst"));  // 20 characters
  SaveToDisk();
  EXPECT_EQ(Entries(), Names{"abcdefghijklmnop"});
  // Columns 1 to 25 restored; the echo of the 16th to 20th characters remains in 26 to 30.
  EXPECT_EQ(RowText(20).substr(0, 25), row20.substr(0, 25));
  EXPECT_EQ(RowText(20).substr(25, 5), "pqrst");
  EXPECT_EQ(RowText(20).substr(30), row20.substr(30));
}

TEST_F(SaveTest, AnEarlierFileIsReplacedWithoutAQuestionAndKeepsItsPermissions) {
  UseLines({"new"});
  dir.Write("keep.txt", "old contents that are longer\r\n", 0640);
  dev.Add(Answer("keep.txt"));
  SaveToDisk();
  EXPECT_EQ(TempDir::Read("keep.txt"), "new\r\n");
  EXPECT_EQ(ModeOf("keep.txt"), 0640u);
  EXPECT_EQ(Entries(), Names{"keep.txt"});
  EXPECT_EQ(dev.StepsLeft(), 0u);
}

TEST_F(SaveTest, ANameThatIsALinkReplacesTheFileItLeadsToAndTheLinkStays) {
  UseLines({"new"});
  dir.Write("real.txt", "old\r\n", 0600);
  ASSERT_EQ(symlink("real.txt", "link.txt"), 0);
  dev.Add(Answer("link.txt"));
  SaveToDisk();
  struct stat st;
  ASSERT_EQ(lstat("link.txt", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(TempDir::Read("real.txt"), "new\r\n");
  EXPECT_EQ(ModeOf("real.txt"), 0600u);
  EXPECT_EQ(Entries(), (Names{"link.txt", "real.txt"}));
}

TEST_F(SaveTest, ANewFileTakesTheUsualPermissions) {
  UseLines({"A"});
  const mode_t mask = umask(022);
  dev.Add(Answer("fresh.txt"));
  SaveToDisk();
  umask(mask);
  EXPECT_EQ(ModeOf("fresh.txt"), 0644u);
}

struct RefusedCase {
  const char* Typed;
  const char* Message;
};

TEST_F(SaveTest, ARefusedNameShowsWhyAndWritesNoFile) {
  const RefusedCase cases[] = {
      {"a*.txt", "Wild cards are not supported."},
      {"what?", "Wild cards are not supported."},
      {"no/where.txt", "Illegal file name no/where.txt"},
  };
  UseLines({"A"});
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    dev.Shown.clear();
    dev.Add(Answer(c.Typed));
    dev.Add(Key(' '));  // dismisses the message
    SaveToDisk();
    const Text message = c.Message;
    EXPECT_EQ(RowText(19, dev.Shown.back()).substr((80 - message.size()) / 2, message.size()), message);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(dev.StepsLeft(), 0u);
  }
}

TEST_F(SaveTest, ADirectoryOfThatNameEndsTheRunWithTheNumberedReport) {
  UseLines({"A"});
  ASSERT_EQ(mkdir("docs", 0755), 0);
  dev.Add(Answer("docs"));
  try {
    SaveToDisk();
    FAIL() << "the run went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.ExitCode, ErrorAccessDenied);
    EXPECT_NE(ErrorReport.find("Error 5"), std::string::npos) << ErrorReport;
    EXPECT_NE(ErrorReport.find("docs"), std::string::npos) << ErrorReport;
  }
  EXPECT_EQ(Entries(), Names{"docs"});
}

TEST_F(SaveTest, AReadOnlyFileEndsTheRunWithTheNumberedReportAndIsLeftAsItWas) {
  UseLines({"A"});
  // The child may give up root's rights: it must reach the directory still.
  ASSERT_EQ(chmod(dir.Path.c_str(), 0777), 0);
  dir.Write("locked.txt", "kept\r\n", 0444);
  dev.Add(Answer("locked.txt"));
  EXPECT_EQ(InChild([] { SaveToDisk(); }, true), ErrorAccessDenied);
  EXPECT_EQ(TempDir::Read("locked.txt"), "kept\r\n");
  EXPECT_EQ(ModeOf("locked.txt"), 0444u);
  EXPECT_EQ(Entries(), Names{"locked.txt"});
}

TEST_F(SaveTest, ASaveThatFailsPartWayLeavesTheEarlierFileAsItWas) {
  // 790 lines of 81 characters: about 65,000 bytes, far past the limit set below.
  UseLines(std::vector<std::string>(790, std::string(81, 'n')));
  const std::string earlier = "the earlier file\r\nof two lines\r\n";
  dir.Write("report.txt", earlier, 0604);
  dev.Add(Answer("report.txt"));
  const int code = InChild([] {
    // The disk "fills" after 4,096 bytes: a write past that fails with EFBIG.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    SaveToDisk();
  });
  EXPECT_EQ(code, ErrorWriteFailed);
  EXPECT_EQ(TempDir::Read("report.txt"), earlier);
  EXPECT_EQ(ModeOf("report.txt"), 0604u);
  // The partial temporary file is gone too.
  EXPECT_EQ(Entries(), Names{"report.txt"});
}

TEST_F(SaveTest, TheViewersDiskKeySavesTheDocument) {
  UseLines(NumberedLines(30));
  dev.Add(Key(160));
  dev.Add(Answer("all.txt"));
  dev.Add(Key('q'));
  ViewLines();
  std::string expected;
  for (int i = 1; i <= 30; ++i) expected += "Line " + std::to_string(i) + "\r\n";
  EXPECT_EQ(TempDir::Read("all.txt"), expected);
}

}  // namespace
