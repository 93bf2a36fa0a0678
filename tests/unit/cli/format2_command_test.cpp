// folio build, list, check and extract on format 2, through the built binary, and the choice
// of the format on the command line and in a manifest.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pack/container_read.h"
#include "store/file_sum.h"
#include "store/format2.h"
#include "tests/support/run_folio.h"

namespace {

// Tests run folio as a user would: a test writes its inputs into a temporary directory of its own,
// starts a command through RunFolio and judges it by exit status, output and error text. Where the
// layout matters, the finished file is also read back and parsed with View.
class Format2CommandTest : public ::testing::Test {
 protected:
  TempDir Dir;

  std::string Input(const std::string& name, const std::string& content) {
    const std::string path = Dir / name;
    WriteText(path, content);
    return path;
  }
  FolioRun Folio(const std::vector<std::string>& args) { return RunFolio(args, Dir.Path); }
  // The caller passes just the options and inputs; "build", "-o" and the output path are put in
  // front of them here, which is why args is taken by value. A failed build is recorded but does
  // not stop the test, since gtest's ASSERT macros need a function that returns void. Two builds
  // in one test need different names if both files are to be kept.
  std::string Build(std::vector<std::string> args, const std::string& name = "out.rdr") {
    const std::string output = Dir / name;
    args.insert(args.begin(), {"build", "-o", output});
    const FolioRun run = Folio(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    return output;
  }
  // A failed read is recorded with the reader's own error and the test goes on with whatever the
  // view then holds, so the number of records needs an assertion before one of them is indexed.
  ReaderFileView View(const std::string& bytes) {
    ReaderFileView view;
    std::string error;
    EXPECT_TRUE(ReadReaderFile(bytes, view, error)) << error;
    return view;
  }
};

// The lines mix UTF-8 sequences of two bytes (Greek, Cyrillic), three (Han, kana, Hangul, the
// tick) and four (the emoji), so a round trip that mishandles one length changes the text.
const std::string Scripts =
    "\xCE\x9E\xCE\xB5\xCF\x83\xCE\xBA\xCE\xB5\xCF\x80\xCE\xAC\xCE\xB6\xCF\x89\n"    // Ξεσκεπάζω
    "\xD0\xA8\xD0\xB8\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB0\xD1\x8F\n"                    // Широкая
    "\xE7\xA7\x81\xE3\x81\xAF \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4\n"               // 私は 한국어
    "\xF0\x9F\x98\x80 \xE2\x9C\x93\n";                                              // 😀 ✓

TEST_F(Format2CommandTest, FormatTwoIsTheDefaultAndExtractGivesTheTextBack) {
  const std::string file = Build({Input("scripts.txt", Scripts)});
  const std::string bytes = TempDir::Read(file);
  const ReaderFileView view = View(bytes);
  EXPECT_EQ(view.Format, 2);
  const FolioRun text = Folio({"extract", file, "-o", "-"});
  EXPECT_EQ(text.Status, 0) << text.Err;
  EXPECT_EQ(text.Out, Scripts);
  EXPECT_EQ(text.Err.find("warning"), std::string::npos) << text.Err;

  // Code page 437 has the Greek small letters it has, and "?" for the rest, said once.
  const FolioRun cp437 = Folio({"extract", file, "-o", "-", "--encoding", "cp437"});
  EXPECT_EQ(cp437.Status, 0);
  // Ten bytes are the whole first line, because code page 437 takes one byte for a character: nine
  // Greek letters and the end of line. Epsilon gives EE twice, sigma E5 and pi E3; the capital xi,
  // kappa, accented alpha, zeta and omega become "?".
  EXPECT_EQ(cp437.Out.substr(0, 10), "?\xEE\xE5?\xEE\xE3???\n");
  EXPECT_NE(cp437.Err.find("characters that code page 437 lacks are written as \"?\""), std::string::npos) << cp437.Err;

  const FolioRun check = Folio({"check", file});
  EXPECT_EQ(check.Status, 0) << check.Err;
  EXPECT_NE(check.Out.find("sound, a single document in format 2"), std::string::npos) << check.Out;
  EXPECT_NE(check.Out.find("whole file verified"), std::string::npos) << check.Out;
}

TEST_F(Format2CommandTest, FormatOneByOptionOrByManifestIsTheSameFile) {
  // The accented letters take two bytes in UTF-8 but have a code page 437 form, which format 1
  // needs, so this text can be built in either format.
  const std::string a = Input("a.txt", "First document\n\xC3\xA9t\xC3\xA9\n"), b = Input("b.md", "# Two\n\nText.\n");
  const std::string byOption = TempDir::Read(Build({"--format", "1", "--title", "Shelf", a, b}, "option.rdr"));
  const std::string manifest =
      Input("m.toml", "format = 1\ntitle = \"Shelf\"\n[[document]]\nfile = \"a.txt\"\n[[document]]\nfile = \"b.md\"\n");
  const std::string byManifest = TempDir::Read(Build({manifest}, "manifest.rdr"));
  EXPECT_EQ(byOption, byManifest);
  EXPECT_EQ(View(byOption).Format, 1);
  // A format 2 header has a zero byte at this same place, so finding the count 2 here also tells
  // the two layouts apart.
  EXPECT_EQ(byOption[View(byOption).DataStart], 2);  // the first format's catalogue: its entry count
  // The command line wins over the manifest, as with the other settings.
  EXPECT_EQ(View(TempDir::Read(Build({"--format", "2", manifest}, "two.rdr"))).Format, 2);
}

// Message is a fragment looked for in the error text, not the whole of it. In these cases Status
// is 2 when an option's own value is rejected, and 1 when a manifest or the combination of
// settings is.
struct Refusal {
  std::vector<std::string> Args;
  std::string Message;
  int Status;
};

TEST_F(Format2CommandTest, AFormatOtherThanOneOrTwoIsRefused) {
  const std::string good = Input("good.txt", "text\n"), out = Dir / "x.rdr";
  auto manifest = [&](const std::string& name, const std::string& top) {
    return Input(name, top + "[[document]]\nfile = \"good.txt\"\n");
  };
  const Refusal cases[] = {
      {{"build", "-o", out, "--format", "3", good}, "--format: 3 not in {1,2}", 2},
      {{"build", "-o", out, "--format", "", good}, "--format", 2},
      {{"view", "--format", "0", good}, "--format", 2},
      {{"build", "-o", out, manifest("three.toml", "format = 3\n")}, "three.toml:1: format: 3 is not a format folio writes", 1},
      {{"build", "-o", out, manifest("word.toml", "format = \"two\"\n")}, "word.toml:1: format: \"two\" is not a format", 1},
      {{"build", "-o", out, manifest("bool.toml", "format = true\n")}, "bool.toml:1: format: it must be 1 or 2", 1},
      {{"build", "-o", out, Input("doc.toml", "[[document]]\nfile = \"good.txt\"\nformat = 1\n")},
       "doc.toml:3: \"format\" belongs to the whole catalogue", 1},
      {{"build", "-o", out, "--format", "1", "--fill-char", "\xE2\x98\x85", good, good},
       "the fill character \"\xE2\x98\x85\" has no code page 437 form, which format 1 needs", 1},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.Args.back());
    const FolioRun run = Folio(c.Args);
    EXPECT_EQ(run.Status, c.Status) << run.Err;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    // The build cases share one output path, so a refused build that still left a file would fail
    // here and in the cases after it.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // Format 2 takes any character of one column for the backdrop.
  const std::string star = TempDir::Read(Build({"--fill-char", "\xE2\x98\x85", good, good}));
  // The three bytes E2 98 85 decode to 2, 18 and 05 in hex, shifted by 12, 6 and 0 bits: 0x2605.
  // The header holds the code point, not the UTF-8 bytes.
  EXPECT_EQ(GetU32(View(star).Header2.FillChar), 0x2605u);
}

TEST_F(Format2CommandTest, ListCheckAndExtractRefuseADamagedFileAndSayWhy) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "Line " + std::to_string(i) + " of a document.\n";
  const std::string file = Build({"--title", "Guide", Input("guide.txt", text), Input("other.txt", "x\n")});
  const std::string bytes = TempDir::Read(file);
  const ReaderFileView view = View(bytes);
  // The first document's record begins exactly at the directory's offset, so a field of it lies at
  // record plus its offsetof.
  const size_t record = view.DirectoryOffset;

  const FolioRun list = Folio({"list", file});
  EXPECT_EQ(list.Status, 0) << list.Err;
  EXPECT_NE(list.Out.find("catalogue of 2 documents, format 2"), std::string::npos) << list.Out;
  EXPECT_NE(list.Out.find("title: \"Guide\""), std::string::npos) << list.Out;

  // The first document's stream cut short, the sum put right: check names it, extract refuses
  // that document and writes the other.
  std::string damaged = bytes;
  uint8_t* stored = reinterpret_cast<uint8_t*>(&damaged[record + offsetof(Format2Record, StoredSize)]);
  // Just the size in the record is halved. The compressed bytes stay where they are, so the second
  // document's text offset still holds and that document can be extracted.
  PutU32(stored, GetU32(stored) / 2);
  damaged.resize(damaged.size() - 4);
  damaged.append(4, '\0');
  PutU32(reinterpret_cast<uint8_t*>(&damaged[damaged.size() - 4]),
         FileSum(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size()));
  WriteText(Dir / "damaged.rdr", damaged);
  const FolioRun check = Folio({"check", Dir / "damaged.rdr"});
  EXPECT_EQ(check.Status, 1);
  EXPECT_NE(check.Err.find("damaged.rdr: document 1: the compressed text ends before its stream does"), std::string::npos)
      << check.Err;
  const FolioRun extract = Folio({"extract", Dir / "damaged.rdr", "-o", "-"});
  EXPECT_EQ(extract.Status, 1);
  EXPECT_NE(extract.Err.find("document 1: the compressed text ends before its stream does"), std::string::npos)
      << extract.Err;
  const FolioRun second = Folio({"extract", Dir / "damaged.rdr", "-o", "-", "--document", "2"});
  EXPECT_EQ(second.Status, 0) << second.Err;
  EXPECT_EQ(second.Out, "x\n");

  // Cut off inside the directory: every tool refuses the file.
  WriteText(Dir / "cut.rdr", bytes.substr(0, record + 100));
  // The cut file keeps 100 bytes of a directory that needs 2 x 192 = 384. Its sum is not redone,
  // yet the message expected is the one about the directory.
  for (const char* command : {"list", "check", "extract"}) {
    SCOPED_TRACE(command);
    const FolioRun run = Folio({command, Dir / "cut.rdr"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("the directory (2 records of 192 bytes"), std::string::npos) << run.Err;
  }
}

TEST_F(Format2CommandTest, AFiftyMegabyteTextIsOneDocument) {
  std::string text;
  // The loop stops at the first line that reaches 50 MiB, so the text overshoots by less than one
  // line and the reserved 51 MiB spare it from being moved as it grows.
  text.reserve(size_t(51) << 20);
  for (size_t i = 0; text.size() < size_t(50) << 20; ++i)
    text += "Line " + std::to_string(i) + ": a manual of many pages that a reader opens whole.\n";
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  const std::string file = Build({Input("manual.txt", text)});
  const std::string bytes = TempDir::Read(file);
  const ReaderFileView view = View(bytes);
  ASSERT_EQ(view.Records2.size(), 1u);
  EXPECT_EQ(GetU32(view.Records2[0].LineCount), lines);
  EXPECT_EQ(GetU32(view.Records2[0].TextSize), text.size());
  EXPECT_EQ(view.Records2[0].Storage, StoredDeflate);
  const FolioRun back = Folio({"extract", file, "-o", "-"});
  EXPECT_EQ(back.Status, 0) << back.Err;
  // A plain comparison inside EXPECT_TRUE keeps a failure from printing two texts of 50 MiB, as
  // EXPECT_EQ would.
  EXPECT_TRUE(back.Out == text);
}

}  // namespace
