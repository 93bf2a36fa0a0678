// The reader's command line through the real binary, made by the real packer: argument lists
// with what each writes to standard output and standard error and the exit status. The
// output goes to a file, as in a pipe, so the runs without a request write the documents as
// text: a document whose printing is forbidden is left out there, and a damaged file writes
// nothing and says so in its status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/e2e/crafted_reader.h"
#include "tests/e2e/packed_reader.h"
#include "tests/support/run_folio.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wide_lines.h"

namespace {

struct CommandCase {
  const char* Name;
  std::string Reader;  // the file to run
  std::vector<std::string> Args;
  int Status;
  std::string Out;  // the whole standard output; with a leading "~", a piece of it
  std::string Err;  // a piece of standard error; "" for none at all
};

bool Matches(const std::string& got, const std::string& want) {
  if (!want.empty() && want[0] == '~') return got.find(want.substr(1)) != std::string::npos;
  return got == want;
}

class ReaderCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    single = PackWithFolio(dir, {dir.Write("notes.txt", "Line 1\nLine 2\nLine 3\n", 0644)}, "single");
    dir.Write("first.txt", "one\ntwo\n", 0644);
    dir.Write("second.txt", "secret\n", 0644);
    dir.Write("third.txt", "x\ny\nz\n", 0644);
    const std::string manifest = dir.Write("guide.toml",
                                           "title = \"Guide\"\n"
                                           "[[document]]\nfile = \"first.txt\"\ntitle = \"First\"\n"
                                           "[[document]]\nfile = \"second.txt\"\ntitle = \"Second\"\nprint = false\n"
                                           "[[document]]\nfile = \"third.txt\"\ntitle = \"Third\"\n",
                                           0644);
    catalogue = PackWithFolio(dir, {manifest}, "catalogue");
    noPrint = PackWithFolio(dir, {"--no-print", dir.Path + "/notes.txt"}, "noprint");
    std::string bytes = TempDir::Read(single);
    bytes[200] ^= 0x01;  // in the first block: the start-up sum sees it
    damaged = dir.Write("damaged", bytes);
    // Four bytes in the middle of a longer document's text, far from both summed blocks:
    // only the whole-file check sees them. (The program in front is left alone: a change
    // there may stop it before it can check anything.)
    const std::string longer = PackWithFolio(dir, {NumberedText(dir, 700)}, "longer");
    bytes = TempDir::Read(longer);
    struct stat program;
    ASSERT_EQ(stat(FOLIO_READER_PROGRAM, &program), 0);
    const size_t text = static_cast<size_t>(program.st_size);
    ASSERT_GT(bytes.size(), text + 2000);
    for (size_t i = 0; i < 4; ++i) bytes[text + (bytes.size() - text) / 2 + i] ^= 0x20;
    middle = dir.Write("middle", bytes);
  }

  TempDir dir;
  std::string single, catalogue, noPrint, damaged, middle;
};

TEST_F(ReaderCommandLine, EachArgumentListGivesItsOutputAndStatus) {
  const std::string verifiedLine = "whole file verified (XXH3-128 of bytes 0 to ";
  const CommandCase cases[] = {
      {"usage", single, {"--help"}, 0, "~Usage: single [--help | --version | --list | --check | --text [N]]\n", ""},
      {"usage, short", single, {"-h"}, 0, "~  --text [N]  document N (counted from 1)", ""},
      {"version and form", single, {"--version"}, 0,
       "~ reader\ncontainer: a single document, with a whole-file record (version 1)\n", ""},
      {"version of a catalogue", catalogue, {"--version"}, 0, "~container: a catalogue of 3 documents, with", ""},
      {"list", single, {"--list"}, 0, "    3  notes\n", ""},
      {"list of a catalogue, forbidden ones too", catalogue, {"--list"}, 0, "    2  First\n    1  Second\n    3  Third\n",
       ""},
      {"check", single, {"--check"}, 0,
       "~single: the self-test passes: the first and last 512 bytes give the stored sum\nsingle: " + verifiedLine, ""},
      {"check of a damaged file", damaged, {"--check"}, 7, "~damaged: the self-test fails", ""},
      {"check of four bytes changed in the middle", middle, {"--check"}, 7,
       "~middle: the self-test passes: the first and last 512 bytes give the stored sum\n"
       "middle: the whole-file check fails: bytes 0 to ",
       ""},
      {"text of a single document", single, {"--text"}, 0, "Line 1\nLine 2\nLine 3\n", ""},
      {"text of one document", catalogue, {"--text", "3"}, 0, "x\ny\nz\n", ""},
      {"text of one document after --", catalogue, {"--text", "--", "1"}, 0, "one\ntwo\n", ""},
      {"text of a catalogue leaves the forbidden one out", catalogue, {"--text"}, 8, "First\n\none\ntwo\n\nThird\n\nx\ny\nz\n",
       "catalogue: \"Second\" is left out: its author does not allow it to be printed or saved\n"},
      {"text of the forbidden one", catalogue, {"--text", "2"}, 8, "", "\"Second\" is left out"},
      {"text of a document that is not there", catalogue, {"--text", "4"}, 2, "",
       "catalogue: there is no document 4; the file holds 3\n"},
      {"an unknown option", single, {"--bogus"}, 2, "", "single: unknown option \"--bogus\" (single --help lists the options)\n"},
      {"an argument", single, {"notes.txt"}, 2, "", "unexpected argument \"notes.txt\""},
      {"two requests", single, {"--list", "--check"}, 2, "", "one request at a time"},
      {"a bad number", single, {"--text", "x"}, 2, "", "--text takes a document number from 1 to 250, not \"x\""},
      // Without a request: the pipe output, as before.
      {"no argument", single, {}, 0, "Line 1\nLine 2\nLine 3\n", ""},
      {"only --", single, {"--"}, 0, "Line 1\nLine 2\nLine 3\n", ""},
      {"no argument, printing forbidden", noPrint, {}, 8, "", "noprint: \"notes\" is left out"},
      {"no argument, the file fails its test", damaged, {}, 7, "", "damaged has failed the self-verification test!!\n"},
      {"text, the file fails its test", damaged, {"--text"}, 7, "", "damaged has failed the self-verification test!!\n"},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const FolioRun run = RunProgram(c.Reader, c.Args, dir.Path);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_TRUE(Matches(run.Out, c.Out)) << run.Out;
    if (c.Err.empty())
      EXPECT_EQ(run.Err, "");
    else
      EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
    // Problems take one line.
    if (c.Status == 2) {
      EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
    }
  }
}

// The usage fits an 80-column terminal whatever its wording; only a long file name could
// widen its first line.
TEST_F(ReaderCommandLine, TheUsageFitsAnEightyColumnTerminal) {
  for (const std::string& reader : {single, PackWithFolio(dir, {dir.Path + "/notes.txt"}, "staff-handbook-2024")}) {
    SCOPED_TRACE(reader);
    const FolioRun run = RunProgram(reader, {"--help"}, dir.Path);
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Out.find("--text [N]"), std::string::npos) << run.Out;
    EXPECT_EQ(LinesWiderThan(run.Out, 80), std::vector<std::string>{}) << run.Out;
  }
}

// Files whose sums fit but which the reader refuses when it opens them: --check says what
// the reader will say, and fails.
TEST(ReaderCheck, AFileTheReaderRefusesFailsTheCheckWithTheReadersWords) {
  TempDir dir;
  const std::string program = TempDir::Read(FOLIO_READER_PROGRAM);
  TestDocument a, b;
  a.Lines = {"one"};
  b.Lines = {"two"};
  struct Crafted {
    const char* Name;
    std::string File;
  };
  std::vector<Crafted> cases;
  for (const int count : {0, 251}) {
    std::string file = SingleFormFile(a, program.size());
    file[program.size()] = static_cast<char>(count);
    cases.push_back({count == 0 ? "a count of 0" : "a count of 251", BehindProgram(program, file)});
  }
  {
    std::string file = CatalogueFile(TestCatalogue{}, {a, b}, program.size());
    const size_t header = program.size();
    const uint32_t directory = static_cast<uint8_t>(file[header + 1]) | static_cast<uint8_t>(file[header + 2]) << 8 |
                               static_cast<uint8_t>(file[header + 3]) << 16 |
                               static_cast<uint32_t>(static_cast<uint8_t>(file[header + 4])) << 24;
    uint8_t size[2];
    PutU16(size, 50001);
    file.replace(directory + sizeof(DocumentRecord) + offsetof(DocumentRecord, PackedSize), 2,
                 reinterpret_cast<const char*>(size), 2);
    cases.push_back({"a packed size of 50,001", BehindProgram(program, file)});
  }
  for (const Crafted& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string reader = dir.Write("reader", c.File);
    const FolioRun run = RunProgram(reader, {}, dir.Path);
    ASSERT_EQ(run.Status, 11) << "the reader itself refuses it";
    const FolioRun check = RunProgram(reader, {"--check"}, dir.Path);
    EXPECT_EQ(check.Status, 7);
    EXPECT_NE(check.Out.find("reader: the self-test passes"), std::string::npos) << check.Out;
    // The reader's own line, word for word, after "the reader refuses it: ".
    std::string said = run.Err;
    while (!said.empty() && said.back() == '\n') said.pop_back();
    EXPECT_NE(check.Out.find("reader: the reader refuses it: " + said.substr(std::string("reader: ").size()) + "\n"), std::string::npos)
        << check.Out << "\nthe reader said: " << run.Err;
  }
}

}  // namespace
