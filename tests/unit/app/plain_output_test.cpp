// The reader in a pipe: its documents as UTF-8 text, byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/command_line.h"
#include "app/plain_output.h"
#include "runtime/heap.h"
#include "runtime/run_error.h"
#include "tests/support/reader_file.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test writes a format 1 file to a temporary directory, has WriteDocumentsAsText write its
// documents to a second file there, and compares that file's bytes and the exit code. The length
// 1024 passed along is that of the stub in front of the container, so byte 1024 is the container's
// first. Exit codes start out as -1 where a test reads them through Output, so that a code never
// set cannot pass for success.
class PlainOutput : public ::testing::Test {
 protected:
  // Runs the pipe output of the file; returns what it wrote.
  std::string Output(const std::string& file, int* exitCode = nullptr) {
    const std::string path = dir.Write("reader", file);
    const std::string outPath = dir.Path + "/out";
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int code = WriteDocumentsAsText(path, 1024, out);
    close(out);
    if (exitCode != nullptr) *exitCode = code;
    return TempDir::Read(outPath);
  }
  TempDir dir;
};

TEST_F(PlainOutput, ASingleDocumentIsItsLinesEachEndedByALineFeed) {
  TestDocument d;
  // The document holds one byte per character in code page 437, control codes included: 82 is é
  // and becomes C3 A9, 18 and 19 are the arrows, C9 CD BB a piece of double frame and 01 a face.
  d.Lines = {"First line", "", "caf\x82 \x18\x19 \xC9\xCD\xBB", "\x01 end"};
  int code = -1;
  EXPECT_EQ(Output(SingleFormFile(d), &code),
            "First line\n\ncaf\xC3\xA9 \xE2\x86\x91\xE2\x86\x93 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n\xE2\x98\xBA end\n");
  EXPECT_EQ(code, 0);
}

TEST_F(PlainOutput, ACatalogueGivesEveryDocumentUnderItsTitle) {
  TestDocument a, b;
  a.Title = "Alpha";
  a.Lines = {"one", "two"};
  b.Title = "Beta";
  b.Lines = {"three"};
  // A title is followed by a blank line, and another blank line parts one document from the next;
  // none follows the last.
  EXPECT_EQ(Output(CatalogueFile(TestCatalogue(), {a, b})), "Alpha\n\none\ntwo\n\nBeta\n\nthree\n");
}

TEST_F(PlainOutput, ADamagedFileWritesNothingAndSaysSoInItsExitCode) {
  // A script must not take a file that fails its test for one that was written out.
  TestDocument d;
  d.Lines = {"secret"};
  std::string file = SingleFormFile(d);
  // One bit inside the stub is changed and the sum stays as it was, so the file fails its test
  // before any document is written.
  file[5] ^= 1;
  int code = -1;
  EXPECT_EQ(Output(file, &code), "");
  EXPECT_EQ(code, ExitFailsItsTest);
}

TEST_F(PlainOutput, ADocumentThatMayNotBePrintedIsLeftOutAndTheExitCodeSaysSo) {
  TestDocument opened, closed, last;
  opened.Title = "Open";
  opened.Lines = {"one"};
  closed.Title = "Closed";
  closed.Lines = {"secret"};
  closed.PrintEnabled = 0;
  last.Title = "Last";
  last.Lines = {"two"};
  struct Case {
    const char* Name;
    std::string File;
    // 0 asks for the whole file and n for its n-th document, counted from 1. With three documents
    // 3 gives the last one; with two, 3 names none and is a wrong command line.
    size_t Only;
    std::string Out;
    int Exit;
  } cases[] = {
      {"a single document", SingleFormFile(closed), 0, "", ExitLeftOut},
      {"a catalogue: the others are written", CatalogueFile(TestCatalogue(), {opened, closed, last}), 0,
       "Open\n\none\n\nLast\n\ntwo\n", ExitLeftOut},
      {"the first of a catalogue that is all forbidden", CatalogueFile(TestCatalogue(), {closed, closed}), 0, "",
       ExitLeftOut},
      {"one document asked for comes without its heading", CatalogueFile(TestCatalogue(), {opened, closed, last}), 3,
       "two\n", 0},
      {"the one asked for is forbidden", CatalogueFile(TestCatalogue(), {opened, closed, last}), 2, "", ExitLeftOut},
      {"no such document", CatalogueFile(TestCatalogue(), {opened, last}), 3, "", ExitWrongCommandLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = dir.Write("reader", c.File);
    const std::string outPath = dir.Path + "/out";
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(WriteDocumentsAsText(path, 1024, out, c.Only), c.Exit);
    close(out);
    EXPECT_EQ(TempDir::Read(outPath), c.Out);
    // Runs that leave documents out or refuse the number must release their memory as well.
    EXPECT_EQ(HeapInUse, 0u);
  }
}

TEST_F(PlainOutput, AnUnreadableContainerEndsWithItsReport) {
  TestDocument d;
  d.Lines = {"x"};
  std::string file = SingleFormFile(d);
  // This sets the entry count to 0. The sum is fitted again in the next step, so the file passes
  // the self-test and it is the container that is refused.
  file[1024] = 0;
  AppendSum(file.erase(file.size() - 4));
  int code = -1;
  Output(file, &code);
  EXPECT_EQ(code, ErrorInvalidFormat);
  EXPECT_EQ(HeapInUse, 0u);
}

}  // namespace
