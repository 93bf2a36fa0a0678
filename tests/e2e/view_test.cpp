// folio view in a pseudo-terminal: the inputs open at once in a reader on the same terminal,
// with build's options; the temporary reader is gone afterwards, however the reader ended, and
// the reader's exit code is folio's.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/pty_harness.h"
#include "tests/e2e/screen_checks.h"
#include "tests/e2e/packed_reader.h"
#include "tests/support/temp_dir.h"

namespace {

class FolioView : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(mkdir(Temporary().c_str(), 0700), 0); }

  // folio's temporary files go here, so that the test can see them come and go.
  std::string Temporary() const { return Dir.Path + "/tmp"; }

  std::vector<std::string> LeftInTemporary() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Temporary()))
      names.push_back(entry.path().string());
    return names;
  }

  bool View(const std::vector<std::string>& args, PtyProgram& folio) {
    PtyOptions options;
    options.Args = {"view"};
    options.Args.insert(options.Args.end(), args.begin(), args.end());
    options.Env = {"TMPDIR=" + Temporary()};
    return folio.Start(FOLIO_PACKER_PROGRAM, options);
  }
  bool View(const std::vector<std::string>& args) { return View(args, Folio); }

  TempDir Dir;
  PtyProgram Folio;
};

TEST_F(FolioView, TheDocumentOpensAtOnceWithBuildsOptionsAndTheReaderIsRemovedAfter) {
  ASSERT_TRUE(View({"--text-colours", "yellow on black", NumberedText(Dir, 30)}));
  ASSERT_TRUE(Folio.WaitForRowText(25, " Top= 1/30"));
  EXPECT_EQ(Folio.RowText(1).substr(0, 6), "Line 1");
  EXPECT_EQ(Folio.Cell(1, 1).Fg, 14);
  EXPECT_EQ(Folio.Cell(1, 1).Bg, 0);
  // While it runs, the reader is a file in a directory of its own.
  const std::vector<std::string> during = LeftInTemporary();
  ASSERT_EQ(during.size(), 2u);
  EXPECT_NE(during[0].find("/folio-view-"), std::string::npos);
  Folio.SendKey(TermKey::PgDn);
  ASSERT_TRUE(Folio.WaitForRowText(25, " Top= 7/30"));
  Folio.Send("q");
  EXPECT_EQ(Folio.WaitExit(), 0);
  ExpectTerminalGivenBack(Folio);
  EXPECT_TRUE(LeftInTemporary().empty());
}

TEST_F(FolioView, SeveralInputsOpenAsACatalogue) {
  const std::string a = Dir.Write("alpha.txt", "First\n", 0644);
  const std::string b = Dir.Write("beta.txt", "Second\n", 0644);
  ASSERT_TRUE(View({"--title", "Two Notes", a, b}));
  ASSERT_TRUE(Folio.WaitForRowText(2, "Two Notes"));
  Folio.SendKey(TermKey::Down);
  Folio.SendKey(TermKey::Enter);
  ASSERT_TRUE(Folio.WaitForRowText(1, "Second"));
  Folio.SendKey(TermKey::Esc);
  ASSERT_TRUE(Folio.WaitForRowText(2, "Two Notes"));
  Folio.SendKey(TermKey::Esc);
  EXPECT_EQ(Folio.WaitExit(), 0);
  EXPECT_TRUE(LeftInTemporary().empty());
}

TEST_F(FolioView, TheReadersEndBySignalIsFoliosExitCodeAndStillRemovesTheReader) {
  struct Case {
    const char* Name;
    int Signal;  // sent to folio itself; 0: Ctrl-C typed at the terminal
    int ExitCode;
  };
  const Case cases[] = {{"Ctrl-C at the terminal", 0, 130}, {"SIGTERM to folio", SIGTERM, 143}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PtyProgram folio;
    ASSERT_TRUE(View({NumberedText(Dir, 30)}, folio));
    ASSERT_TRUE(folio.WaitForRowText(25, " Top= 1/30"));
    if (c.Signal == 0)
      folio.Send("\x03");
    else
      folio.Signal(c.Signal);
    EXPECT_EQ(folio.WaitExit(), c.ExitCode);
    ExpectTerminalGivenBack(folio);
    EXPECT_TRUE(LeftInTemporary().empty());
  }
}

TEST_F(FolioView, AnInputThatCannotBeReadStartsNoReaderAndLeavesNothing) {
  ASSERT_TRUE(View({Dir.Path + "/missing.txt"}));
  ASSERT_TRUE(Folio.WaitForText("missing.txt"));
  EXPECT_EQ(Folio.WaitExit(), 1);
  EXPECT_TRUE(LeftInTemporary().empty());
}

}  // namespace
