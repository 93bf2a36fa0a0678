// The folio command as an author runs it: build, then list, check and extract, through the
// built binary. The decoding side is the reader's own decoder, behind extract and in
// DecodeDocument.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "pack/build_reader.h"
#include "pack/container_read.h"
#include "pack/cp437_convert.h"
#include "pack/pack_text.h"
#include "pack/split_document.h"
#include "store/file_sum.h"
#include "store/format.h"
#include "store/integrity.h"
#include "store/line_table.h"
#include "tests/support/run_folio.h"
#include "tests/support/wide_lines.h"

namespace {

using Lines = std::vector<std::string>;

// Each line gets a line feed, the last one too, so SplitAtLineFeeds undoes this exactly; no lines
// at all give an empty text.
std::string Joined(const Lines& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// Blank lines are kept: "a\n\nb\n" gives "a", "" and "b". An empty text gives no lines rather than
// one empty line, which is what an empty document must compare equal to.
Lines SplitAtLineFeeds(const std::string& text) {
  Lines lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  // After the loop start stands behind the last line feed, so it equals the size just when nothing
  // follows. For "ab" it is still 0 against a size of 2, and the test fails instead of dropping
  // the text silently.
  EXPECT_EQ(start, text.size()) << "the last line has no line feed";
  return lines;
}

class FolioCommandTest : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture object for each test, so tests can reuse file names without
  // meeting each other's files. Within one test the directory is shared by inputs, outputs and
  // extracted texts.
  TempDir Dir;

  std::string Input(const std::string& name, const std::string& content) {
    const std::string path = Dir / name;
    // Names may hold folders, as in "texts/intro.txt"; folders that exist already are no error
    // here.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteText(path, content);
    return path;
  }
  // The cases of this fixture hold format 1's layout (parts of 790 lines, packed sizes, code
  // page 437, the 67-byte records), so its builds (and views) ask for format 1; format 2 has its own cases
  // in format2_command_test.cpp.
  FolioRun Folio(std::vector<std::string> args) {
    // The option goes right behind the subcommand: build -o x becomes build --format 1 -o x.
    // Arguments that name a format keep it. The check for an empty list comes first because one
    // error case runs folio with no arguments, where args[0] does not exist.
    if (!args.empty() && (args[0] == "build" || args[0] == "view") && std::find(args.begin(), args.end(), "--format") == args.end())
      args.insert(args.begin() + 1, {"--format", "1"});
    return RunFolio(args, Dir.Path);
  }

  // Builds and insists on success.
  std::string Build(std::vector<std::string> args, const std::string& name = "out.rdr") {
    // With the default name a second build in the same test replaces the first file, so a test
    // that needs two files at once has to name them.
    const std::string output = Dir / name;
    // The output goes in front of what the caller passed, which may mix options and inputs.
    args.insert(args.begin(), {"build", "-o", output});
    const FolioRun run = Folio(args);
    // A failure is recorded but does not stop the test: the path comes back even when no file was
    // written.
    EXPECT_EQ(run.Status, 0) << run.Err;
    return output;
  }

  ReaderFileView View(const std::string& file, std::string& bytes) {
    ReaderFileView view;
    std::string error;
    // The bytes belong to the caller because the view's DataStart and TextOffset are positions in
    // them, and DecodeDocument needs both together.
    bytes = TempDir::Read(file);
    EXPECT_TRUE(ReadReaderFile(bytes, view, error)) << error;
    return view;
  }

  // Every document that extract writes, in order, as the code page 437 lines it holds.
  std::vector<Lines> Extracted(const std::string& file) {
    const std::string out = Dir / "extracted";
    // A test may extract several files in a loop. Without this, the texts of a catalogue of 250
    // would still lie there when the next, smaller file is read back.
    std::filesystem::remove_all(out);
    // Asking for code page 437 lets the lines compare byte for byte with those from Prepared; by
    // default extract writes UTF-8.
    const FolioRun run = Folio({"extract", file, "-o", out, "--encoding", "cp437"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out)) names.push_back(entry.path().string());
    // A directory iterator promises no order. The file names begin with the document's number, so
    // sorting them is meant to restore the order in the catalogue.
    std::sort(names.begin(), names.end());
    std::vector<Lines> documents;
    for (const std::string& n : names) documents.push_back(SplitAtLineFeeds(TempDir::Read(n)));
    return documents;
  }

  // Calls the packer's text preparation directly, without packing. The result is what a build from
  // the same file with the same settings has to give back after decoding.
  Lines Prepared(const std::string& path, const DocumentSettings& settings = DocumentSettings()) {
    Lines lines;
    std::vector<std::string> messages;
    std::string error;
    EXPECT_TRUE(PrepareDocumentLines(path, settings, lines, messages, error)) << error;
    return lines;
  }
};

// Lines of 80 characters that no table packs well, as many as fit in 50,000 packed bytes,
// and the count that is one too many.
Lines HardToPackLines(size_t& fitting) {
  // The fixed seed gives the same lines on every run. The generator's raw output is used because
  // the standard fixes it, whereas the numbers a standard distribution makes of it may differ
  // between libraries.
  std::mt19937 random(5);
  std::string alphabet;
  // Sixty-four characters, from '0' to 'o', turn up about equally often, so the fifteen that get a
  // short code cover less than a quarter of the text. A line then takes about 100 bytes, and the
  // packed size reaches its limit well before the 790th line does.
  for (int i = 0; i < 64; ++i) alphabet.push_back(static_cast<char>('0' + i));
  Lines lines;
  for (;;) {
    std::string line(80, ' ');
    for (char& c : line) c = alphabet[random() % alphabet.size()];
    lines.push_back(line);
    // The size is taken over all lines so far, as the table of short codes depends on the whole
    // text. The line that breaks the limit stays in the list, so the full list is the case just
    // over it.
    if (PackedSize(lines.data(), lines.size()) > size_t(MaxPackedSize)) break;
  }
  fitting = lines.size() - 1;
  return lines;
}

std::string Paragraph(size_t length) {
  std::string text;
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "" + std::string(...).
  for (int i = 0; text.size() < length; ++i) {
    // Words are runs of one letter, one to seven long: "a bb ccc dddd". The space goes before each
    // word but the first, so the text has no leading space.
    if (i > 0) text += ' ';
    text.append(size_t(1 + i % 7), static_cast<char>('a' + i % 26));
  }
  // The loop overshoots by part of a word and the cut makes the length exact: for 81 the text
  // grows from 78 to 83 characters and loses the last two.
  return text.substr(0, length);
}

// Options go to the command and Settings to the direct preparation, so the two must say the same
// thing or the expected text is prepared differently from the packed one. Documents counts what
// the build makes after splitting, not the inputs: one input of 791 lines gives 2.
struct RoundTripCase {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Inputs;
  std::vector<std::string> Options;
  DocumentSettings Settings;
  size_t Documents;
};

std::vector<RoundTripCase> RoundTripCases() {
  std::vector<RoundTripCase> cases;
  DocumentSettings plain, wide, cp437;
  wide.Width = 81;
  cp437.Encoding = InputEncoding::Cp437;

  // Runs without a space, which offer no place to wrap, stand beside paragraphs of words, which
  // do, at lengths on the limit of 80, one above it and far above it.
  const std::string lengths = std::string(80, 'a') + "\n" + std::string(81, 'b') + "\n" + std::string(200, 'c') +
                              "\n" + Paragraph(200) + "\n" + Paragraph(81) + "\n";
  cases.push_back({"empty document", {{"empty.txt", ""}}, {}, plain, 1});
  cases.push_back({"lines of 80, 81 and 200 characters", {{"lengths.txt", lengths}}, {}, plain, 1});
  cases.push_back({"the same at width 81", {{"lengths.txt", lengths}}, {"--width", "81"}, wide, 1});

  std::string bytes;
  // 768 bytes with each value three times. The second round starts at 7 and ends at 6, so the
  // rounds join at different values. Line feeds, tabs and the other control bytes are among them,
  // which is why the expected lines come from the preparation and not from this text.
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>((b + round * 7) % 256));
  cases.push_back({"every code page 437 byte", {{"bytes.txt", bytes}}, {"--encoding", "cp437"}, cp437, 1});

  std::string lines790, lines791;
  for (int i = 1; i <= 790; ++i) lines790 += "line " + std::to_string(i) + "\n";
  // One line more than a document holds: the build must make a second document for it.
  lines791 = lines790 + "one more\n";
  cases.push_back({"exactly 790 lines", {{"lines.txt", lines790}}, {}, plain, 1});
  cases.push_back({"one line above 790", {{"lines.txt", lines791}}, {}, plain, 2});

  size_t fitting;
  // One list serves both cases: its first lines, as many as fit, stay one document, and with the
  // one line more they become two.
  const Lines hard = HardToPackLines(fitting);
  cases.push_back({"packed text just under 50,000 bytes",
                   {{"dense.txt", Joined(Lines(hard.begin(), hard.begin() + fitting))}}, {}, plain, 1});
  cases.push_back({"packed text one line over 50,000 bytes", {{"dense.txt", Joined(hard)}}, {}, plain, 2});

  RoundTripCase many{"a catalogue of 250 documents", {}, {}, plain, 250};
  // Between 0 and 4 blank lines stand in the middle, so documents have 2 to 6 lines: document 5
  // has 2 and document 4 has 6. The number in the first line shows any document out of place.
  for (int i = 1; i <= 250; ++i)
    many.Inputs.push_back({"doc" + std::to_string(i) + ".txt", "Document " + std::to_string(i) + "\n" +
                                                               std::string(static_cast<size_t>(i % 5), '\n') + "end\n"});
  cases.push_back(many);
  return cases;
}

TEST_F(FolioCommandTest, BuildThenExtractGivesBackThePreparedText) {
  for (const RoundTripCase& c : RoundTripCases()) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> args = c.Options;
    // The lines of all inputs are joined in one list, since an input may come back as several
    // documents. Comparing the joined lines checks the text and its order without repeating the
    // packer's choice of where to split.
    Lines expected;
    for (const auto& [name, content] : c.Inputs) {
      const std::string path = Input(name, content);
      args.push_back(path);
      const Lines prepared = Prepared(path, c.Settings);
      expected.insert(expected.end(), prepared.begin(), prepared.end());
    }
    const std::string file = Build(args);
    const FolioRun check = Folio({"check", file});
    EXPECT_EQ(check.Status, 0) << check.Err;

    std::string bytes;
    const ReaderFileView view = View(file, bytes);
    EXPECT_EQ(view.Records.size(), c.Documents);
    // The form follows the number of documents, not of inputs: a single input that was split also
    // becomes a catalogue.
    EXPECT_EQ(view.Catalogue, c.Documents > 1);
    for (uint32_t size : view.PackedSize) EXPECT_LE(size, uint32_t(MaxPackedSize));

    const std::vector<Lines> documents = Extracted(file);
    // A wrong count stops the test here, as the comparison of the joined lines alone would not
    // notice a split in another place.
    ASSERT_EQ(documents.size(), c.Documents);
    Lines all;
    for (const Lines& d : documents) {
      EXPECT_LE(d.size(), size_t(MaxLines));
      all.insert(all.end(), d.begin(), d.end());
    }
    EXPECT_EQ(all, expected);
    // The same through the decoder directly.
    Lines decoded;
    // Decoding without the extract command tells two kinds of failure apart: if only the first
    // comparison fails, the fault lies in how extract writes its files.
    for (size_t i = 0; i < view.Records.size(); ++i) {
      const Lines d = DecodeDocument(bytes, view, i);
      decoded.insert(decoded.end(), d.begin(), d.end());
    }
    EXPECT_EQ(decoded, expected);
  }
}

TEST_F(FolioCommandTest, ThePreparedTextIsWhatTheAuthorWrote) {
  // The round trips compare with the packer's own preparation; here is that preparation for
  // a small file, spelled out.
  const std::string path = Input("notes.txt", "Caf\xC3\xA9\tbar\r\n\xE2\x80\x9Cquoted\xE2\x80\x9D\f\nend");
  // The accented letter becomes its code page 437 byte, and the tab after four characters fills up
  // to column 8 with four spaces. The carriage return and the form feed vanish, the curly quotes
  // become plain ones, and the last line counts although no line feed ends it.
  const Lines expected = {"Caf\x82    bar", "\"quoted\"", "end"};
  EXPECT_EQ(Prepared(path), expected);
  const std::string file = Build({path});
  EXPECT_EQ(Extracted(file), std::vector<Lines>{expected});
  const FolioRun run = Folio({"extract", file, "-o", "-"});
  EXPECT_EQ(run.Status, 0);
  // The UTF-8 output brings the accented letter back, but not what the preparation gave up: the
  // tab stays four spaces and the quotes stay plain.
  EXPECT_EQ(run.Out, "Caf\xC3\xA9    bar\n\"quoted\"\nend\n");
}

TEST_F(FolioCommandTest, TheGplPacksIntoTheSmallestTextTheFormatAllows) {
  const std::string gpl = "/usr/share/common-licenses/GPL-3";
  const std::string text = TempDir::Read(gpl);
  // The text comes from the system's own licence folder, so a machine without it fails here with a
  // clear message and not in the arithmetic below.
  ASSERT_FALSE(text.empty()) << gpl << " is missing";
  const std::string file = Build({gpl});
  std::string bytes;
  const ReaderFileView view = View(file, bytes);
  // The offsets below are those of the single form, so a catalogue has to stop the test.
  ASSERT_FALSE(view.Catalogue);
  // The record's own size field: the text alone, without the whole-file record behind it.
  const size_t packed = GetU16(view.Records[0].PackedSize);
  // The packed text starts 68 bytes behind DataStart. After it come the whole-file record and the
  // sum, with one byte more in between when the packed text ends with a filler code.
  EXPECT_EQ(bytes.size() - view.DataStart - 72, packed + IntegrityRecordSize +
                                                    (EndsWithFillerCode(reinterpret_cast<const uint8_t*>(bytes.data()) +
                                                                            view.DataStart + 68, packed) ? 1 : 0));

  // The count, from the file itself (plain ASCII, no tabs, no line over 80): every symbol
  // costs one code if it is among the fifteen most frequent, three if not.
  std::vector<size_t> counts(256, 0);
  size_t symbols = 0;
  for (unsigned char c : text) {
    // The packer stores the end of a line as a symbol of its own, so line feeds are counted under
    // that symbol and compete for a place in the table like any character.
    ++counts[c == '\n' ? EndOfLine : c];
    ++symbols;
  }
  // Sorting through the reverse iterators puts the largest counts first. Which symbol a count
  // belonged to is lost, but the size depends on the counts alone.
  std::sort(counts.rbegin(), counts.rend());
  size_t inTable = 0;
  for (int i = 0; i < 15; ++i) inTable += counts[i];
  // Two codes fill a byte, and the added 1 rounds an odd number up. Eleven symbols with nine in
  // the table take 9 + 3 * 2 = 15 codes, so (15 + 1) / 2 = 8 bytes.
  const size_t smallest = (inTable + 3 * (symbols - inTable) + 1) / 2;
  EXPECT_LE(packed, smallest);
  EXPECT_EQ(packed, smallest);
  EXPECT_EQ(Joined(Extracted(file)[0]), text);
}

TEST_F(FolioCommandTest, TheSameInputsGiveTheSameBytes) {
  // The second text holds a character that code page 437 lacks, so the replacement of such
  // characters has to be repeatable as well.
  const std::string a = Input("a.txt", "alpha\n"), b = Input("b.txt", "beta\n\xE4\xB8\xAD\n");
  // The title is given because a catalogue without one is named after its output file: "one" and
  // "two" would make the bytes differ. The two output names keep the second build from replacing
  // the first.
  const std::string first = Build({"--title", "Twins", a, b}, "one.rdr");
  const std::string second = Build({"--title", "Twins", a, b}, "two.rdr");
  EXPECT_EQ(TempDir::Read(first), TempDir::Read(second));
}

TEST_F(FolioCommandTest, TheOutputIsExecutableWhateverTheUmask) {
  const std::string input = Input("a.txt", "text\n");
  // The built command inherits this mask, which would cut a file created with mode 0755 down to
  // 0700. The input is written before the mask changes.
  const mode_t old = umask(077);
  const std::string file = Build({input});
  // The mask belongs to the whole test process, so it is put back before any check can end the
  // test.
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // The mask 07777 takes in the set-user, set-group and sticky bits, so the mode must be 0755 and
  // nothing besides.
  EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST_F(FolioCommandTest, AFailedBuildLeavesTheOutputAsItWas) {
  const std::string good = Input("good.txt", "fine\n");
  // The output exists beforehand with known content, so a build that empties or replaces it before
  // it has succeeded is noticed.
  const std::string output = Input("out.rdr", "the old file");
  std::vector<std::string> many;
  // The inputs lie in a folder of their own, which keeps them out of the count of files at the
  // end: that loop does not go into subfolders.
  for (int i = 0; i < 251; ++i) many.push_back(Input("many/" + std::to_string(i) + ".txt", "x\n"));
  // The builds fail for different reasons: an input that cannot be opened, a bad colour, a title
  // one character too long, and one document more than a catalogue holds.
  const std::vector<std::vector<std::string>> failures = {
      {good, Dir / "missing.txt"},
      {"--text-colours", "white on yellow", good},
      {"--title", std::string(41, 't'), good},
      many,
  };
  for (const std::vector<std::string>& inputs : failures) {
    std::vector<std::string> args = {"build", "-o", output};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const FolioRun run = Folio(args);
    EXPECT_NE(run.Status, 0);
    EXPECT_EQ(TempDir::Read(output), "the old file");
  }
  // No temporary file is left behind.
  size_t files = 0;
  // Each regular file adds 1 and the folder "many" adds 0.
  for (const auto& entry : std::filesystem::directory_iterator(Dir.Path)) files += entry.is_regular_file();
  EXPECT_EQ(files, 2u);  // good.txt and out.rdr
}

// The built reader with its ELF header's first byte changed: the stamp still fits, but no
// machine would run it.
std::string NotAnElfProgram() {
  std::string program = TempDir::Read(FOLIO_X86_64_READER_PROGRAM);
  program[0] = 'X';
  return program;
}

// Words is a part of the message, not all of it. Status is 2 where the command line itself is
// refused, by an unknown option, a missing argument or options that exclude each other, and 1
// where the command has started on its work.
struct ErrorCase {
  std::vector<std::string> Args;
  const char* Words;
  int Status;
};

TEST_F(FolioCommandTest, EveryErrorIsOneClearLine) {
  const std::string good = Input("good.txt", "fine\n");
  const std::string other = Input("other.txt", "also fine\n");
  const std::string manifest = Input("m.toml", "[[document]]\nfile = \"good.txt\"\n");
  const std::string noMark = Input("plain.bin", std::string(4000, 'p'));
  const std::string notReader = Input("not-a-reader", std::string(2000, 'q'));
  Input("README.md", "# A project\n\nIt does things.\n");
  // A sparse gigabyte: more than any reader file, refused before it is read.
  const std::string huge = Input("huge.rdr", "");
  // Extending the file by truncate writes no data, so it takes next to no room on the disk. Its
  // size, 1 << 30, is the 1073741824 that the message for list must name.
  ASSERT_EQ(truncate(huge.c_str(), off_t(1) << 30), 0);
  Input("d.txt", "the document\n");
  const std::string nulManifest = Input("nul.toml", "# a name cut at its NUL would be d.txt\n[[document]]\nfile = \"d.txt\\u0000.x\"\n");
  const std::string out = Dir / "x.rdr";
  // The same option can meet different limits: a title is measured against 40 characters with one
  // input, where it names a document, and against 60 with two, where it names the catalogue.
  // /dev/zero has no end, so a command that began to read it would hang instead of failing.
  const ErrorCase cases[] = {
      {{"build", "-o", out, "--text-colours", "white on yellow", good}, "--text-colours: \"white on yellow\": a background must be", 1},
      {{"build", "-o", out, "--status-colours", "mauve on black", good}, "\"mauve\" is not a colour", 1},
      {{"build", "-o", out, "--width", "90", good}, "--width: the wrap width 90 is not between 1 and 81", 1},
      {{"build", "-o", out, "--encoding", "ebcdic", good}, "not an encoding", 1},
      {{"build", "-o", out, "--title", std::string(41, 't'), good}, "has 41 characters; a document title holds at most 40", 1},
      {{"build", "-o", out, "--title", std::string(61, 't'), good, other}, "has 61 characters; a catalogue title holds at most 60", 1},
      {{"build", "-o", out, Dir / "missing.txt"}, "missing.txt: No such file or directory", 1},
      {{"build", "-o", out, manifest, good}, "a manifest is given alone", 1},
      {{"build", "-o", out, "--stub", noMark, good}, "plain.bin: not a folio reader program (it has no DataStart mark)", 1},
      {{"build", "-o", Dir / "no-such-dir/x.rdr", good}, "cannot create a file in", 1},
      {{"build", "-o", out, "--print", "--no-print", good}, "excludes", 2},
      {{"build", "-o", out, "--colour", "red", good}, "--colour", 2},
      {{"build", good}, "--output is required", 2},
      {{}, "A subcommand is required", 2},
      {{"list", notReader}, "not-a-reader is not a folio reader", 1},
      {{"list", Dir / "README.md"}, "README.md is not a folio reader", 1},
      {{"list", "/dev/zero"}, "/dev/zero: not a regular file", 1},
      {{"check", "/dev/zero"}, "/dev/zero: not a regular file", 1},
      {{"extract", "/dev/zero"}, "/dev/zero: not a regular file", 1},
      {{"build", "-o", out, "--stub", "/dev/zero", good}, "/dev/zero: not a regular file", 1},
      {{"list", huge}, "huge.rdr: 1073741824 bytes, more than the", 1},
      {{"check", huge}, "more than the", 1},
      {{"build", "-o", out, "--stub", huge, good}, "more than the", 1},
      {{"build", "-o", out, nulManifest}, "nul.toml:3: \"file\" holds a NUL character", 1},
      {{"check"}, "FILE is required", 2},
      {{"extract", notReader}, "not-a-reader is not a folio reader", 1},
      {{"extract", notReader, "--encoding", "latin1"}, "--encoding", 2},
      {{"build", "-o", out, "--arch", "sparc", good}, "--arch", 2},
      {{"build", "-o", out, Input("bad-arch.toml", "arch = \"mips\"\n[[document]]\nfile = \"good.txt\"\n")},
       "bad-arch.toml:1: \"arch\" must be \"x86_64\" or \"aarch64\"", 1},
      {{"build", "-o", out, Input("doc-arch.toml", "[[document]]\nfile = \"good.txt\"\narch = \"aarch64\"\n")},
       "doc-arch.toml:3: \"arch\" belongs to the whole catalogue", 1},
      {{"build", "-o", out, "--arch", "aarch64", "--stub", FOLIO_X86_64_READER_PROGRAM, good},
       "folio-reader: a reader program for x86_64, but --arch asks for aarch64", 1},
      {{"build", "-o", out, "--stub", Input("no-elf", NotAnElfProgram()), good},
       "no-elf: the program at its front is not an ELF executable", 1},
  };
  for (const ErrorCase& c : cases) {
    std::string name;
    // The arguments name the case in a failure; cutting each at 20 characters keeps long paths and
    // titles from flooding the line.
    for (const std::string& a : c.Args) name += a.substr(0, 20) + " ";
    SCOPED_TRACE(name);
    const FolioRun run = Folio(c.Args);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Err.substr(0, 7), "folio: ");
    // Exactly one line feed means one line, ended properly: neither a second message nor a usage
    // text may follow.
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    EXPECT_NE(run.Err.find(c.Words), std::string::npos) << run.Err;
  }
}

TEST_F(FolioCommandTest, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsRead) {
  const std::string notes = Input("notes.txt", "the notes\n");
  const std::string other = Input("other.txt", "other text\n");
  const std::string guide = Input("guide.toml", "[[document]]\nfile = \"notes.txt\"\n");
  const std::string alias = Dir / "alias.txt";
  // A hard link is the same file under another name, so comparing the two paths as text would not
  // find it out.
  ASSERT_EQ(link(notes.c_str(), alias.c_str()), 0);
  // A finished reader file stands in as the program for the last case, where it is the output as
  // well.
  const std::string stub = Build({other}, "stub.rdr");
  struct Case {
    std::vector<std::string> Args;
    std::string Words;
  };
  const Case cases[] = {
      {{"build", "-o", notes, notes}, "the output " + notes + " is the same file as the input " + notes},
      {{"build", "-o", notes, other, notes}, "is the same file as the input " + notes},
      {{"build", "-o", alias, notes}, "the output " + alias + " is the same file as the input " + notes},
      {{"build", "-o", guide, guide}, "the output " + guide + " is the same file as the manifest " + guide},
      {{"build", "-o", notes, guide}, "is the same file as the manifest's document " + notes},
      {{"build", "-o", stub, "--stub", stub, other}, "is the same file as the reader program " + stub},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Words);
    // The output path is the third argument in every case. Folio works on its own copy of the
    // arguments, so the format option it puts in does not shift this index.
    const std::string before = TempDir::Read(c.Args[2]);
    const FolioRun run = Folio(c.Args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find(c.Words), std::string::npos) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    // The refusal has to come before the output is opened for writing: here that would destroy the
    // very text to be packed.
    EXPECT_EQ(TempDir::Read(c.Args[2]), before);
  }
  EXPECT_EQ(TempDir::Read(notes), "the notes\n");
}

TEST_F(FolioCommandTest, NamesAndTitlesReachStandardErrorWithTheirControlCharactersWrittenOut) {
  const std::string good = Input("good.txt", "fine\n");
  // The name holds the sequence by which terminals set the window title, ended by a BEL; the one
  // used for the reader below switches the text to red. Printed raw, either would act on the
  // terminal instead of being read.
  const std::string bad = Input("\x1b]2;X\x07.rdr", std::string(2000, 'q'));
  // A reader whose sum is wrong: list warns, naming it.
  const std::string reader = Build({good}, "\x1b[31m.rdr");
  std::string damaged = TempDir::Read(reader);
  // Byte 100 lies within the first 512 bytes, which the start-up sum covers, and flipping one bit
  // is certain to change it.
  damaged[100] = static_cast<char>(damaged[100] ^ 1);
  WriteText(reader, damaged);
  const std::vector<std::string> commands[] = {
      {"list", bad},
      {"check", bad},
      {"list", reader},
      {"check", reader},
      {"build", "-o", Dir / "x.rdr", "--title", "a\x1b]2;X\x07b", good},
      {"build", "-o", Dir / "x.rdr", Dir / "\x1b]2;gone\x07.txt"},
      {"build", "-o", Dir / "x.rdr", "--width", "\x1b]2;X\x07", good},
  };
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    const FolioRun run = Folio(args);
    // The status is left out because the commands differ: list warns about the wrong sum and goes
    // on, while others fail. What they share is that something is written to standard error.
    EXPECT_NE(run.Err, "");
    EXPECT_EQ(run.Err.find('\x1b'), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find('\x07'), std::string::npos) << run.Err;
    // The escape character must appear as a visible \e; leaving it out would pass the two checks
    // above but hide it from the user.
    EXPECT_NE(run.Err.find("\\e"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out.find('\x1b'), std::string::npos) << run.Out;
  }
}

TEST_F(FolioCommandTest, TooManyDocumentsAreCountedAsTheyAreSplitAndRefusedAtThe251st) {
  std::string text;
  // 250 * 790 + 1 = 197,501 lines, one more than a full catalogue can hold.
  for (int i = 0; i < 250 * 790 + 1; ++i) text += "x\n";
  const std::string big = Input("big.txt", text);
  // Refused before the text is prepared: no lines come back.
  Lines lines;
  std::vector<std::string> messages;
  std::string error;
  EXPECT_FALSE(PrepareDocumentLines(big, DocumentSettings(), lines, messages, error));
  EXPECT_NE(error.find("more than 250 documents"), std::string::npos) << error;
  EXPECT_TRUE(lines.empty());
  // With room for one document, a text of 791 lines is one too many; trailing blank lines
  // are no lines of text.
  std::string twoText;
  // The last argument of the calls below is the number of documents there is still room for. With
  // 1, the limit is 790 lines, so 791 must be refused.
  for (int i = 0; i < 791; ++i) twoText += "a\n";
  const std::string two = Input("two.txt", twoText);
  EXPECT_FALSE(PrepareDocumentLines(two, DocumentSettings(), lines, messages, error, 1));
  // If the 5000 blank lines counted, the text would need several documents; it fits in one only
  // because blank lines at the end are dropped before the count.
  const std::string trailing = Input("trailing.txt", "a\n" + std::string(5000, '\n'));
  EXPECT_TRUE(PrepareDocumentLines(trailing, DocumentSettings(), lines, messages, error, 1)) << error;
  // The splitting stops at one part past the room.
  const Lines many(10 * 790, "x");
  EXPECT_EQ(SplitLines(many, 3).size(), 4u);
  EXPECT_EQ(SplitLines(many).size(), 10u);
  const FolioRun run = Folio({"build", "-o", Dir / "x.rdr", big});
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("more than 250 documents"), std::string::npos) << run.Err;
}

TEST_F(FolioCommandTest, HelpAndVersion) {
  FolioRun run = Folio({"--help"});
  EXPECT_EQ(run.Status, 0);
  // Only the names are looked for, so the help texts can be reworded freely, but a subcommand that
  // goes missing is noticed.
  for (const char* word : {"build", "list", "check", "extract"}) EXPECT_NE(run.Out.find(word), std::string::npos);
  run = Folio({"build", "--help"});
  EXPECT_EQ(run.Status, 0);
  for (const char* word : {"--title", "--print", "--no-print", "--text-colours", "--status-colours", "--title-colours",
                           "--fill-colours", "--fill-char", "--encoding", "--width", "--tab", "--stub", "INPUT"})
    EXPECT_NE(run.Out.find(word), std::string::npos) << word;
  run = Folio({"extract", "--help"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_NE(run.Out.find("--encoding"), std::string::npos);
  run = Folio({"--version"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out.substr(0, 6), "folio ");
}

TEST_F(FolioCommandTest, EveryHelpTextFitsAnEightyColumnTerminal) {
  const std::vector<std::string> helps[] = {{"--help"},          {"build", "--help"}, {"view", "--help"},
                                            {"list", "--help"},  {"check", "--help"}, {"extract", "--help"}};
  for (const std::vector<std::string>& args : helps) {
    SCOPED_TRACE(args[0]);
    const FolioRun run = Folio(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("Usage: folio"), std::string::npos) << run.Out;
    // The lines that are too wide are compared with an empty list, so a failure prints the
    // offending lines themselves.
    EXPECT_EQ(LinesWiderThan(run.Out, 80), std::vector<std::string>{}) << run.Out;
  }
}

TEST_F(FolioCommandTest, AManifestGivesEachDocumentItsSettings) {
  // The two documents show both sides of inheritance: the first takes its text colours from the
  // manifest's top, the second sets its own. The second has no title and is named after its file.
  Input("texts/intro.txt", "Welcome.\n");
  Input("texts/keys.txt", "Keys.\n");
  const std::string manifest = Input("guide.toml", R"(
title = "The Guide"
title-colours = "yellow on red"
fill-colours = "blue on black"
fill-char = "▓"
text-colours = "white on blue"

[[document]]
file = "texts/intro.txt"
title = "Introduction"

[[document]]
file = "texts/keys.txt"
print = false
text-colours = "yellow on black"
status-colours = "light green on magenta"
)");
  const std::string file = Build({manifest});
  const FolioRun run = Folio({"list", file});
  EXPECT_EQ(run.Status, 0) << run.Err;
  // The packed sizes can be worked out by hand. "Welcome." and its end of line are 9 symbols, few
  // enough kinds for all to be in the table, so 9 codes fill 5 bytes. "Keys." gives 6 codes and 3
  // bytes.
  const std::string expected = file + ": catalogue of 2 documents\n"
      "program: " + std::to_string(TempDir::Read(FOLIO_X86_64_READER_PROGRAM).size()) + " bytes, for x86_64\n"
      "title: \"The Guide\" in yellow on red\n"
      "backdrop: \"\xE2\x96\x93\" (0xB2) in blue on black\n"
      "  #  title                                     lines  packed  print  text colours / status colours\n"
      "  1  Introduction                                  1       5  on     white on blue / black on cyan\n"
      "  2  keys                                          1       3  off    yellow on black / light green on magenta\n";
  EXPECT_EQ(run.Out, expected);
}

TEST_F(FolioCommandTest, TheCommandLineOverridesTheManifestsTopButNotItsDocuments) {
  Input("a.txt", "a\n");
  Input("b.txt", "b\n");
  const std::string manifest = Input("m.toml", "text-colours = \"white on blue\"\n"
                                               "[[document]]\nfile = \"a.txt\"\n"
                                               "[[document]]\nfile = \"b.txt\"\ntext-colours = \"red on green\"\n");
  // Three layers meet here: a document's own setting wins over the command line, which wins over
  // the manifest's top. So the first document turns black on cyan, the second stays red on green,
  // and --no-print reaches both because neither sets printing itself.
  const std::string file = Build({"--text-colours", "black on cyan", "--no-print", manifest});
  std::string bytes;
  const ReaderFileView view = View(file, bytes);
  ASSERT_EQ(view.Records.size(), 2u);
  EXPECT_EQ(view.Records[0].TextFg, 0);
  EXPECT_EQ(view.Records[0].TextBg, 3);
  EXPECT_EQ(view.Records[1].TextFg, 4);
  EXPECT_EQ(view.Records[1].TextBg, 2);
  EXPECT_EQ(view.Records[0].PrintEnabled, 0);
  EXPECT_EQ(view.Records[1].PrintEnabled, 0);
}

TEST_F(FolioCommandTest, TitlesAndTheFormOfTheFile) {
  std::string bytes;
  // One input: the single form, titled by the file's name or by --title.
  ReaderFileView view = View(Build({Input("read me.txt", "x\n")}), bytes);
  EXPECT_FALSE(view.Catalogue);
  EXPECT_EQ(RecordTitle(view.Records[0]), "read me");
  view = View(Build({"--title", "Caf\xC3\xA9 Manual", Input("m.txt", "x\n")}), bytes);
  EXPECT_EQ(RecordTitle(view.Records[0]), "Caf\x82 Manual");

  // A file name too long for a title is cut, with a warning.
  const std::string longName = Input(std::string(45, 'n') + ".txt", "x\n");
  // Build would pass on the path alone; the warning is in the run's error output, so this case
  // calls the command itself.
  const FolioRun run = Folio({"build", "-o", Dir / "long-name.rdr", longName});
  EXPECT_EQ(run.Status, 0);
  EXPECT_NE(run.Err.find("from the file name is cut to 40 characters"), std::string::npos) << run.Err;
  view = View(Dir / "long-name.rdr", bytes);
  EXPECT_EQ(RecordTitle(view.Records[0]), std::string(40, 'n'));

  // A split document: parts titled "Title (n)", the catalogue after the document.
  std::string long_;
  // 1600 lines split into 790, 790 and 20, which makes three documents and so a catalogue.
  for (int i = 0; i < 1600; ++i) long_ += "line\n";
  view = View(Build({"--title", std::string(38, 'T'), Input("long.txt", long_)}), bytes);
  ASSERT_TRUE(view.Catalogue);
  ASSERT_EQ(view.Records.size(), 3u);
  // The number " (1)" takes four of the 40 characters, so the title of 38 is cut to 36 to make
  // room. The catalogue's title, which may have 60, keeps all 38.
  EXPECT_EQ(RecordTitle(view.Records[0]), std::string(36, 'T') + " (1)");
  EXPECT_EQ(RecordTitle(view.Records[2]), std::string(36, 'T') + " (3)");
  EXPECT_EQ(FieldText(view.Header.TitleLength, view.Header.TitleChars, 60), std::string(38, 'T'));

  // Several inputs: the catalogue is titled after the output unless --title says otherwise.
  view = View(Build({Input("a.txt", "a\n"), Input("b.txt", "b\n")}, "My Library.rdr"), bytes);
  EXPECT_EQ(FieldText(view.Header.TitleLength, view.Header.TitleChars, 60), "My Library");
  EXPECT_EQ(RecordTitle(view.Records[1]), "b");
}

TEST_F(FolioCommandTest, SplittingAndReplacementsAreReported) {
  std::string long_;
  for (int i = 0; i < 800; ++i) long_ += "x\n";
  // The last line, number 801, holds an emoji, which has no counterpart and becomes a question
  // mark, and a Cyrillic word, which is written in Latin letters. The first is reported with its
  // line, the second as a count with an example.
  const std::string path = Input("long.txt", long_ + "\xF0\x9F\x98\x80 \xD0\xBC\xD0\xB8\xD1\x80\n");
  const FolioRun run = Folio({"build", "-o", Dir / "out.rdr", path});
  // Neither the replacements nor the split make the build fail; they are reported and the file is
  // written.
  EXPECT_EQ(run.Status, 0);
  EXPECT_NE(run.Err.find("folio: warning: " + path + ":801: U+1F600 (no code page 437 form) written as \"?\""),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("folio: warning: " + path +
                         ": 3 characters that code page 437 lacks are written in Latin letters, such as "
                         "\"\xD0\xBC\xD0\xB8\xD1\x80\" as \"mir\"\n"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("folio: note: " + path + ": 801 lines, split into 2 documents"), std::string::npos)
      << run.Err;
}

TEST_F(FolioCommandTest, ExtractNamesFilesAfterNumberAndTitleOrWritesToStandardOutput) {
  // The second input lies in a folder, which must not get into its title or into the name of the
  // extracted file.
  const std::string file = Build({Input("first one.txt", "1\n"), Input("second/part.txt", "2\n22\n")});
  const std::string out = Dir / "texts";
  FolioRun run = Folio({"extract", file, "-o", out});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, out + "/1-first one.txt\n" + out + "/2-part.txt\n");
  EXPECT_EQ(TempDir::Read(out + "/1-first one.txt"), "1\n");
  EXPECT_EQ(TempDir::Read(out + "/2-part.txt"), "2\n22\n");
  run = Folio({"extract", file, "-o", "-", "--document", "2"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "2\n22\n");
  run = Folio({"extract", file, "-o", "-"});
  // Standard output gets the documents one after the other, with nothing in between to mark where
  // one ends.
  EXPECT_EQ(run.Out, "1\n2\n22\n");
  run = Folio({"extract", file, "--document", "3"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("there is no document 3; the file holds 2"), std::string::npos);
}

TEST_F(FolioCommandTest, CheckRejectsADamagedFileAndSaysWhy) {
  const std::string good = Build({Input("a.txt", "alpha\n"), Input("b.txt", "beta\n")});
  const std::string bytes = TempDir::Read(good);
  std::string changed = bytes;
  // Byte 200 lies within the first 512 bytes and the one 300 from the end within the last 512, the
  // two stretches that the start-up sum covers.
  changed[200] ^= 0x10;
  std::string endChanged = bytes;
  endChanged[bytes.size() - 300] ^= 0x01;
  std::string farDirectory = bytes;
  ReaderFileView view;
  std::string error;
  // The position of the directory's offset is found from DataStart, so without a readable file the
  // test has to stop before it writes there.
  ASSERT_TRUE(ReadReaderFile(bytes, view, error));
  // The value puts the directory far behind the end of the file, so check has to compare the
  // offset with the file's size before it follows it.
  farDirectory[view.DataStart + 4] = 0x7F;  // the directory offset's high byte
  struct Damage {
    const char* Name;
    std::string File;
    const char* Words;
  };
  const Damage damages[] = {
      {"a byte of the program changed", changed, "the stored sum"},
      {"a byte near the end changed", endChanged, "the stored sum"},
      {"cut short", bytes.substr(0, bytes.size() - 1), "cut short"},
      {"directory outside the file", farDirectory, "the directory (2 records of 67 bytes at offset"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.Name);
    const std::string path = Input("damaged.rdr", d.File);
    const FolioRun run = Folio({"check", path});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(run.Out.empty());
    EXPECT_NE(run.Err.find("folio: " + path + ": "), std::string::npos);
    EXPECT_NE(run.Err.find(d.Words), std::string::npos) << run.Err;
  }
  const FolioRun run = Folio({"check", good});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out.substr(0, run.Out.find('\n') + 1), good + ": sound, a catalogue of 2 documents, for x86_64\n");
  EXPECT_NE(run.Out.find(good + ": whole file verified (XXH3-128 of bytes 0 to "), std::string::npos) << run.Out;
}

// The same file without its whole-file record, as an older packer wrote it: the lead byte and
// the record taken out, and the sum made again.
std::string WithoutRecord(const std::string& bytes) {
  // The check is run to find where the record stands, which makes sense only if the file is
  // intact.
  const IntegrityCheck check = CheckIntegrity(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  EXPECT_EQ(check.State, IntegrityState::Verified);
  ReaderFileView view;
  std::string error;
  EXPECT_TRUE(ReadReaderFile(bytes, view, error)) << error;
  // In a catalogue everything up to the record stays. In the single form a lead byte may stand
  // between the packed text and the record, so the end is worked out from the text itself.
  const size_t end = view.Catalogue ? check.RecordAt
                                    : SingleTextEnd(reinterpret_cast<const uint8_t*>(bytes.data()), view.TextOffset[0], check);
  std::string old = bytes.substr(0, end);
  // The room for the sum is added first, as zeros, because FileSum is given the full length with
  // this field in it. Its result is then written over the zeros.
  old.append(SumSize, '\0');
  PutU32(reinterpret_cast<uint8_t*>(&old[old.size() - SumSize]),
         FileSum(reinterpret_cast<const uint8_t*>(old.data()), old.size()));
  return old;
}

TEST_F(FolioCommandTest, TheWholeFileRecordChangesNothingThatListExtractAndCheckSee) {
  // Texts of an odd number of codes (with the lead byte) and of an even one, a catalogue.
  const std::vector<std::vector<std::string>> builds = {
      {Input("odd.txt", "ab\n")}, {Input("even.txt", "abc\nxyz\n")}, {Input("a.txt", "a\n"), Input("b.txt", "bb\n")}};
  for (const auto& inputs : builds) {
    SCOPED_TRACE(inputs[0]);
    // Each round builds to the same output name, so the older form is made from this round's bytes
    // before the next build replaces them.
    const std::string file = Build(inputs);
    const std::string old = Input("old.rdr", WithoutRecord(TempDir::Read(file)));
    for (const std::vector<std::string>& command : {std::vector<std::string>{"list"}, {"extract", "-o", "-"}}) {
      std::vector<std::string> withFile = command, withOld = command;
      // The file goes right behind the subcommand, in front of the options.
      withFile.insert(withFile.begin() + 1, file);
      withOld.insert(withOld.begin() + 1, old);
      const FolioRun now = Folio(withFile), before = Folio(withOld);
      EXPECT_EQ(now.Status, 0);
      EXPECT_EQ(now.Err, "");
      // The listing begins with the name of the file it lists.
      const size_t skip = command[0] == "list" ? file.size() : 0, skipOld = command[0] == "list" ? old.size() : 0;
      // The listings begin with their own file's path, which differs between the two, so each is
      // cut off by its own length. Extracted text has no such beginning and is compared whole.
      EXPECT_EQ(now.Out.substr(skip), before.Out.substr(skipOld)) << command[0];
    }
    FolioRun run = Folio({"check", file});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find(": whole file verified (XXH3-128 of bytes 0 to "), std::string::npos) << run.Out;
    run = Folio({"check", old});
    // A file without the record still passes, with a line that says how little was checked.
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find(old + ": no whole-file record (a packer older than this one made the file); only the first "
                                 "and last 512 bytes are checked\n"),
              std::string::npos)
        << run.Out;
  }
}

TEST_F(FolioCommandTest, CheckFindsFourBytesChangedInTheMiddle) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "Line " + std::to_string(i) + " of a long enough document\n";
  std::string bytes = TempDir::Read(Build({Input("long.txt", text)}));
  // 8000 bytes from the end is far outside the last 512 bytes, and the reader program in front
  // keeps it away from the first 512.
  const size_t middle = bytes.size() - 8000;
  for (size_t i = 0; i < 4; ++i) bytes[middle + i] ^= 0x20;
  const std::string damaged = Input("damaged.rdr", bytes);
  const FolioRun run = Folio({"check", damaged});
  EXPECT_EQ(run.Status, 1);
  // This is the point of the whole-file record: the sum still fits, so the record alone can report
  // the change.
  EXPECT_EQ(run.Err.find("the stored sum"), std::string::npos) << "the start-up sum cannot see the middle";
  EXPECT_NE(run.Err.find("folio: " + damaged + ": the whole-file check fails: bytes 0 to "), std::string::npos) << run.Err;
}

TEST_F(FolioCommandTest, MarkdownIsKnownByItsNameOrByTheSettingsAndTitledByItsFirstHeading) {
  const std::string markdown = "Intro\n\n# The *Guide*\n\ntext\n";
  // The heading is set in capitals and underlined with nine signs, one for each character of "THE
  // GUIDE". Its asterisks vanish, and so does the # in front.
  const std::string rendered = "Intro\n\nTHE GUIDE\n\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\n\ntext";
  // Both files have the same content, so a difference in the result can come only from the name or
  // a setting. The heading is not on the first line, which shows that the title is searched for.
  const std::string md = Input("guide.md", markdown), txt = Input("guide.txt", markdown);
  struct Case {
    const char* Name;
    std::vector<std::string> Args;
    std::string Title;
    bool Rendered;
  } cases[] = {
      {"a name ending in .md", {md}, "The Guide", true},
      {"a plain text", {txt}, "guide", false},
      {"--markdown", {"--markdown", txt}, "The Guide", true},
      {"a title of its own", {"--title", "Mine", md}, "Mine", true},
      {"markdown = false in a manifest",
       {Input("off.toml", "[[document]]\nfile = \"guide.md\"\nmarkdown = false\n")}, "guide", false},
      {"markdown = true at a manifest's top",
       {Input("on.toml", "markdown = true\n[[document]]\nfile = \"guide.txt\"\n")}, "The Guide", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string bytes;
    const ReaderFileView view = View(Build(c.Args), bytes);
    ASSERT_EQ(view.Records.size(), 1u);
    // The title keeps the heading's own capitals, "The Guide", although the text shows it in
    // capitals throughout.
    EXPECT_EQ(RecordTitle(view.Records[0]), c.Title);
    const std::string text = [&] {
      std::string joined;
      // The line feed goes before every line but the first, so the joined text has none at its
      // end. This relies on the first line not being empty: an empty one would leave nothing to
      // put a separator behind.
      for (const std::string& line : DecodeDocument(bytes, view, 0)) joined += (joined.empty() ? "" : "\n") + line;
      return joined;
    }();
    EXPECT_EQ(text, c.Rendered ? rendered : "Intro\n\n# The *Guide*\n\ntext");
  }
}

TEST_F(FolioCommandTest, AnotherReaderProgramGoesInFrontOnlyWhenItsStampIsRight) {
  const std::string reader = TempDir::Read(FOLIO_X86_64_READER_PROGRAM);
  const std::string input = Input("a.txt", "a\n");
  const std::string file = Build({"--stub", Input("reader", reader), input});
  EXPECT_EQ(TempDir::Read(file).substr(0, reader.size()), reader);
  // With one byte appended the stamp still holds the old size, so the two numbers in the message
  // differ by one.
  const FolioRun run = Folio({"build", "-o", Dir / "bad.rdr", "--stub", Input("grown", reader + "x"), input});
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("grown: its DataStart stamp says " + std::to_string(reader.size()) + " bytes but the program has " +
                         std::to_string(reader.size() + 1)),
            std::string::npos)
      << run.Err;
}

TEST_F(FolioCommandTest, TheDefaultProgramIsTheBuiltReader) {
  const std::string reader = TempDir::Read(FOLIO_X86_64_READER_PROGRAM);
  const std::string file = Build({Input("a.txt", "a\n")});
  std::string bytes;
  const ReaderFileView view = View(file, bytes);
  // The data begins exactly where the program ends, so DataStart is also the program's size.
  EXPECT_EQ(view.DataStart, reader.size());
  EXPECT_EQ(bytes.substr(0, reader.size()), reader);
}

// Which program goes in front: --arch, else the manifest's arch, else this machine's; a stub
// brings its own, which --arch may only confirm. Where this folio was built without the
// aarch64 reader, asking for it says why.
TEST_F(FolioCommandTest, TheMachineOfTheReaderIsChosenByArchTheManifestOrTheStub) {
  const std::string x86 = TempDir::Read(FOLIO_X86_64_READER_PROGRAM);
  // An empty path means that no aarch64 reader was built. The text arm is then empty too, and the
  // cases below take that as their sign.
  const std::string arm = FOLIO_AARCH64_READER_PROGRAM[0] ? TempDir::Read(FOLIO_AARCH64_READER_PROGRAM) : "";
  const std::string text = Input("a.txt", "a\n");
  const std::string armManifest = Input("arm.toml", "arch = \"aarch64\"\n[[document]]\nfile = \"a.txt\"\n");
  // The manifest uses the machine's other name, amd64, as one of the cases uses arm64 on the
  // command line; both must be understood.
  const std::string x86Manifest = Input("x86.toml", "arch = \"amd64\"\n[[document]]\nfile = \"a.txt\"\n");
  const std::string x86Stub = Input("x86-stub", x86);
  struct MachineCase {
    std::vector<std::string> Args;
    bool Arm;  // the aarch64 program in front, else the x86-64 one
  };
  const MachineCase cases[] = {
      {{text}, false},
      {{"--arch", "x86_64", text}, false},
      {{"--arch", "aarch64", text}, true},
      {{"--arch", "arm64", text}, true},
      {{armManifest}, true},
      {{x86Manifest}, false},
      {{"--arch", "x86_64", armManifest}, false},
      {{"--arch", "aarch64", x86Manifest}, true},
      {{"--stub", x86Stub, text}, false},
      {{"--stub", x86Stub, "--arch", "x86_64", text}, false},
  };
  for (const MachineCase& c : cases) {
    std::string name;
    for (const std::string& a : c.Args) name += a + " ";
    SCOPED_TRACE(name);
    std::vector<std::string> args = {"build", "-o", Dir / "out.rdr"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const FolioRun run = Folio(args);
    // Without the aarch64 reader these cases are not skipped: the build has to fail and give the
    // reason, and the loop goes on to the other cases.
    if (c.Arm && arm.empty()) {
      EXPECT_EQ(run.Status, 1);
      EXPECT_NE(run.Err.find("folio: this folio was built without the aarch64 reader: "), std::string::npos) << run.Err;
      continue;
    }
    // A failed build must end the test here, because out.rdr would still be the file of the case
    // before and the checks below would look at that one.
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string& program = c.Arm ? arm : x86;
    const std::string file = TempDir::Read(Dir / "out.rdr");
    EXPECT_EQ(file.substr(0, program.size()), program);
    const FolioRun check = Folio({"check", Dir / "out.rdr"});
    EXPECT_EQ(check.Out.substr(0, check.Out.find('\n') + 1),
              (Dir / "out.rdr") + ": sound, a single document, for " + (c.Arm ? "aarch64" : "x86_64") + "\n");
    EXPECT_NE(check.Out.find(": whole file verified"), std::string::npos) << check.Out;
  }
  // folio view packs this machine's reader whatever the manifest says, and runs it: with its
  // output not a terminal, the reader writes the text.
  const FolioRun view = Folio({"view", armManifest});
  EXPECT_EQ(view.Status, 0) << view.Err;
  EXPECT_EQ(view.Out, "a\n");
  // Everything from here on needs the aarch64 program; the cases before it have run either way.
  if (arm.empty()) return;
  // The aarch64 program as a stub, and what list and extract make of its file.
  const std::string armStub = Input("arm-stub", arm);
  EXPECT_NE(Folio({"build", "-o", Dir / "x.rdr", "--stub", armStub, "--arch", "x86_64", text})
                .Err.find("arm-stub: a reader program for aarch64, but --arch asks for x86_64"),
            std::string::npos);
  EXPECT_NE(Folio({"view", "--stub", armStub, text})
                .Err.find("arm-stub: a reader program for aarch64, but folio view, which runs it here, asks for x86_64"),
            std::string::npos);
  const std::string file = Build({"--stub", armStub, text}, "arm.rdr");
  EXPECT_EQ(TempDir::Read(file).substr(0, arm.size()), arm);
  const FolioRun list = Folio({"list", file});
  EXPECT_NE(list.Out.find("\nprogram: " + std::to_string(arm.size()) + " bytes, for aarch64\n"), std::string::npos)
      << list.Out;
  // Extract decodes the text itself and does not run the program in front, so a reader for another
  // machine gives up its text as well, with a note about the machine.
  const FolioRun extract = Folio({"extract", file, "-o", "-"});
  EXPECT_EQ(extract.Out, "a\n");
  EXPECT_EQ(extract.Err, "folio: note: " + file + ": a reader for aarch64\n");
}

}  // namespace
