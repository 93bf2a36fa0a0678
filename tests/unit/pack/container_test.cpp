// The container the packer writes, byte for byte, and the reading and checking of finished
// files, including files made by the test support's independent writer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pack/container_read.h"
#include "pack/container_write.h"
#include "pack/inspect.h"
#include "store/format.h"
#include "tests/support/reader_file.h"
#include "tests/unit/pack/program_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Packs the lines with the real packer, so the tests compare the written file with the packed
// bytes and share table held in the result rather than with fixed bytes. The default colours are
// yellow on blue for the text and black on light grey for the status line.
BuiltDocument Document(const std::string& title, const Lines& lines, bool print = true, ColourPair text = {14, 1},
                       ColourPair status = {0, 7}) {
  BuiltDocument d;
  d.Title = title;
  d.Packed = PackLines(lines.data(), lines.size());
  d.Settings.Print = print;
  d.Settings.TextColours = text;
  d.Settings.StatusColours = status;
  return d;
}

// These helpers read fields by plain offset instead of through the format's structs, so a changed
// struct cannot shift the expected layout along with the written one. The cast to uint8_t matters
// for values from 0x80 up, such as the fill character 0xB2, which a signed char would turn
// negative.
uint8_t Byte(const std::string& file, size_t at) { return static_cast<uint8_t>(file[at]); }
uint32_t U32(const std::string& file, size_t at) { return GetU32(reinterpret_cast<const uint8_t*>(file.data()) + at); }
uint16_t U16(const std::string& file, size_t at) { return GetU16(reinterpret_cast<const uint8_t*>(file.data()) + at); }

// True if at least one problem contains the words. Other problems in the list do not matter, since
// one damage may bring several complaints.
bool Mentions(const std::vector<std::string>& problems, const std::string& words) {
  for (const std::string& p : problems)
    if (p.find(words) != std::string::npos) return true;
  return false;
}

std::string Joined(const std::vector<std::string>& problems) {
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  return all;
}

// The single form is the program, a count byte, one record of 67 bytes, the packed text and a sum
// of 4 bytes. It has no place for a catalogue title, so the one passed here leaves no trace in the
// size.
TEST(ContainerWriteTest, SingleFormByteForByte) {
  const std::string program = FakeProgram(1024);
  const BuiltDocument d = Document("Guide", {"Hello", "", "World"}, false, {14, 1}, {0, 7});
  const std::string file = WriteReaderFile(program, "unused", CatalogueLook(), {d});

  // Fatal on purpose: the offsets below, and the sum counted back from the end, mean nothing if
  // the size is wrong.
  ASSERT_EQ(file.size(), 1024 + 1 + 67 + d.Packed.Bytes.size() + 4);
  EXPECT_EQ(file.substr(0, 1024), program);
  EXPECT_EQ(Byte(file, 1024), 1);  // EntryCount
  const size_t r = 1025;
  EXPECT_EQ(Byte(file, r), 5);  // the title's length, its characters, then zeros
  EXPECT_EQ(file.substr(r + 1, 5), "Guide");
  // The title field holds 40 characters behind its length byte. "Guide" uses 5, which leaves 35
  // zeros and puts the share table at 1 + 40 = 41.
  EXPECT_EQ(file.substr(r + 6, 35), std::string(35, '\0'));
  EXPECT_EQ(file.substr(r + 41, 15), std::string(reinterpret_cast<const char*>(d.Packed.ShareTable), 15));
  EXPECT_EQ(U32(file, r + 56), 1024u + 68);  // written though the reader takes the text from the layout
  EXPECT_EQ(U16(file, r + 60), d.Packed.Bytes.size());
  EXPECT_EQ(Byte(file, r + 62), 0);  // PrintEnabled
  EXPECT_EQ(Byte(file, r + 63), 14);
  EXPECT_EQ(Byte(file, r + 64), 1);
  EXPECT_EQ(Byte(file, r + 65), 0);
  EXPECT_EQ(Byte(file, r + 66), 7);
  EXPECT_EQ(file.substr(1024 + 68, d.Packed.Bytes.size()), d.Packed.Bytes);
  EXPECT_EQ(U32(file, file.size() - 4), TestFileSum(file));
}

// A catalogue header takes 71 bytes: the count, the directory's offset in 4, a title length with
// 60 characters, four colour bytes and the fill character. The tests add these offsets to 1024,
// the length of the fake program.
TEST(ContainerWriteTest, CatalogueFormByteForByte) {
  const std::string program = FakeProgram(1024);
  const std::vector<BuiltDocument> docs = {Document("One", {"first"}), Document("Two", {"second", "text"}, false),
                                           Document("Three", {})};
  CatalogueLook look;
  look.TitleColours = {15, 4};
  look.FillColours = {8, 1};
  look.FillChar = 0xB2;
  const std::string file = WriteReaderFile(program, "The Catalogue", look, docs);

  EXPECT_EQ(Byte(file, 1024), 3);  // EntryCount
  EXPECT_EQ(Byte(file, 1024 + 5), 13);
  EXPECT_EQ(file.substr(1024 + 6, 13), "The Catalogue");
  EXPECT_EQ(file.substr(1024 + 19, 47), std::string(47, '\0'));
  EXPECT_EQ(Byte(file, 1024 + 66), 15);
  EXPECT_EQ(Byte(file, 1024 + 67), 4);
  EXPECT_EQ(Byte(file, 1024 + 68), 8);
  EXPECT_EQ(Byte(file, 1024 + 69), 1);
  EXPECT_EQ(Byte(file, 1024 + 70), 0xB2);

  // The texts one after another behind the header, then the directory, then the sum.
  size_t text = 1024 + 71;
  // Walking the texts by their packed sizes ends at the byte where the directory must start, so
  // the directory's offset is checked against the sum of the sizes and not against a fixed number.
  for (const BuiltDocument& d : docs) {
    EXPECT_EQ(file.substr(text, d.Packed.Bytes.size()), d.Packed.Bytes);
    text += d.Packed.Bytes.size();
  }
  const uint32_t directory = U32(file, 1024 + 1);
  EXPECT_EQ(directory, text);
  // Three records of 67 bytes make 201, and the sum's 4 bytes close the file: nothing may stand
  // between the directory and the sum.
  EXPECT_EQ(file.size(), directory + 3 * 67 + 4);
  size_t expectedOffset = 1024 + 71;
  for (size_t i = 0; i < docs.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i + 1));
    const size_t r = directory + i * 67;
    EXPECT_EQ(RecordTitle(*reinterpret_cast<const DocumentRecord*>(file.data() + r)), docs[i].Title);
    EXPECT_EQ(U32(file, r + 56), expectedOffset);
    EXPECT_EQ(U16(file, r + 60), docs[i].Packed.Bytes.size());
    EXPECT_EQ(Byte(file, r + 62), docs[i].Settings.Print ? 1 : 0);
    expectedOffset += docs[i].Packed.Bytes.size();
  }
  EXPECT_EQ(U32(file, file.size() - 4), TestFileSum(file));
}

// Files that the packer did not write are read here, so a mistake shared by the packer and the
// reader would not cancel itself out. Both forms are read and unpacked back to their lines.
TEST(ContainerReadTest, ReadsFilesOfTheIndependentTestWriter) {
  TestDocument single;
  single.Title = "Solo";
  single.Lines = {"alpha", "", "beta gamma"};
  std::string file = Stamped(SingleFormFile(single));
  ReaderFileView view;
  std::string error;
  ASSERT_TRUE(ReadReaderFile(file, view, error)) << error;
  EXPECT_FALSE(view.Catalogue);
  EXPECT_EQ(view.DataStart, 1024u);
  EXPECT_EQ(view.StoredSum, view.ComputedSum);
  EXPECT_EQ(RecordTitle(view.Records[0]), "Solo");
  EXPECT_EQ(DecodeDocument(file, view, 0), single.Lines);
  EXPECT_TRUE(CheckProblems(file).empty()) << Joined(CheckProblems(file));

  std::vector<TestDocument> docs(3);
  for (size_t i = 0; i < docs.size(); ++i) {
    docs[i].Title = "Doc " + std::to_string(i + 1);
    docs[i].Lines = NumberedLines(static_cast<int>(10 * i + 1));
  }
  file = Stamped(CatalogueFile(TestCatalogue(), docs));
  // The view still holds the single document from the first half. Exactly three records afterwards
  // show that a reading replaces the old ones instead of adding to them.
  ASSERT_TRUE(ReadReaderFile(file, view, error)) << error;
  EXPECT_TRUE(view.Catalogue);
  ASSERT_EQ(view.Records.size(), 3u);
  for (size_t i = 0; i < docs.size(); ++i) {
    EXPECT_EQ(RecordTitle(view.Records[i]), docs[i].Title);
    EXPECT_EQ(DecodeDocument(file, view, i), docs[i].Lines);
  }
  EXPECT_TRUE(CheckProblems(file).empty()) << Joined(CheckProblems(file));
}

// The title stands in both records behind the program, so the text of the mark turns up again
// later in the file. The reading must still take DataStart from the program's own stamp, 1024.
TEST(ContainerReadTest, ATitleThatSpellsTheMarkDoesNotMisleadTheReading) {
  TestDocument d;
  d.Title = "FOLIO:DATASTART:x";
  d.Lines = {"text"};
  std::vector<TestDocument> docs = {d, d};
  const std::string file = Stamped(CatalogueFile(TestCatalogue(), docs));
  ReaderFileView view;
  std::string error;
  ASSERT_TRUE(ReadReaderFile(file, view, error)) << error;
  EXPECT_EQ(view.DataStart, 1024u);
}

// Files that are wrong in one way each, and the words the check must find for it.
struct DamageCase {
  const char* Name;
  std::string File;
  // A fragment, often cut just before a number that depends on the file, such as the directory's
  // offset.
  const char* Complaint;
};

// Two documents, so the damages can reach a record that is not the first: the second begins 67
// bytes into the directory.
std::string ACatalogue() {
  std::vector<TestDocument> docs(2);
  docs[0].Lines = {"one", "two"};
  docs[1].Lines = NumberedLines(30);
  return Stamped(CatalogueFile(TestCatalogue(), docs));
}

std::string ASingle(const Lines& lines) {
  TestDocument d;
  d.Lines = lines;
  return Stamped(SingleFormFile(d));
}

// The directory's offset, where the catalogue header holds it.
void SetDirectoryOffset(std::string& file, uint32_t offset) {
  uint8_t b[4];
  PutU32(b, offset);
  file.replace(1024 + 1, 4, reinterpret_cast<const char*>(b), 4);
  // With the sum put right, the bad offset is what remains to be found.
  Resum(file);
}

// A case starts from a fresh copy of a good file, so damages do not add up. Those meant to be
// caught by the sum or the length leave the sum alone; those aimed at one field call Resum after
// the change, directly or through SetDirectoryOffset, so that the field is what the check meets.
std::vector<DamageCase> Damages() {
  std::vector<DamageCase> cases;
  const std::string good = ACatalogue();
  const size_t directory = U32(good, 1024 + 1);
  std::string f;

  f = good, f[100 + 30] ^= 1;
  cases.push_back({"a byte of the first block", f, "the stored sum"});
  f = good, f[f.size() - 6] ^= 0x40;
  cases.push_back({"the last byte of the second block", f, "the stored sum"});
  f = good, f.resize(f.size() - 10);
  cases.push_back({"cut short", f, "cut short"});
  f = good, f += "extra";
  cases.push_back({"added to", f, "the stored sum"});
  f = good.substr(0, 400);
  cases.push_back({"too short for the blocks", f, "too short for a reader file"});
  f = TestStub(600) + std::string(4, '\0');
  Resum(f);
  cases.push_back({"no program", f, "no DataStart mark"});
  f = good, SetDirectoryOffset(f, static_cast<uint32_t>(good.size()));
  cases.push_back({"directory past the end", f, "the directory (2 records of 67 bytes at offset"});
  // From here one record of 67 bytes fits before the sum, but the directory has two. The offset
  // itself lies inside the file, so this tests the end of the directory and not its start.
  f = good, SetDirectoryOffset(f, static_cast<uint32_t>(good.size() - 4 - 67));
  cases.push_back({"directory into the sum", f, "lies outside the container"});
  f = good, SetDirectoryOffset(f, 10);
  cases.push_back({"directory in the program", f, "lies outside the container"});
  f = good, f[1024] = 0, Resum(f);
  cases.push_back({"no documents", f, "EntryCount is 0"});
  f = good, f[1024] = static_cast<char>(251), Resum(f);
  cases.push_back({"too many documents", f, "EntryCount is 251"});
  // The stamp points to 5000, while the file ends 600 bytes behind a program of 1024.
  f = ProgramWithStamp(1024, 5000) + std::string(600, 'x');
  Resum(f);
  cases.push_back({"DataStart past the end", f, "DataStart stamp (5000) lies outside"});
  f = good, PutElfHeader(f, EM_ARM), Resum(f);
  cases.push_back({"a program for another machine", f,
                   "an ELF executable for machine 40, neither x86_64 (62) nor aarch64 (183): no machine will run it"});
  f = good, f[0] = 0, Resum(f);
  cases.push_back({"no ELF header", f, "the program at its front is not an ELF executable: no machine will run it"});
  f = good, f[EI_CLASS] = ELFCLASS32, Resum(f);
  cases.push_back({"a 32-bit ELF header", f, "not a 64-bit little-endian ELF executable"});
  // Byte 59 of a record is the highest byte of its little-endian text offset. Setting it to 0x10
  // moves the second text beyond 268 million bytes.
  f = good, f[directory + 67 + 59] = 0x10, Resum(f);
  cases.push_back({"text offset past the end", f, "document 2: its packed text"});
  // The two bytes 60 EA, low byte first, make 0xEA60, a packed size of 60,000.
  f = good, f[directory + 60] = static_cast<char>(0x60), f[directory + 61] = static_cast<char>(0xEA), Resum(f);
  cases.push_back({"packed size above 50,000", f, "more than the 50000 that the reader loads"});
  // Byte 64 is the text background, which may go from 0 to 7. The message still names colour 9,
  // light blue, although it is out of range there.
  f = good, f[directory + 64] = 9, Resum(f);
  cases.push_back({"background above 7", f, "document 1: its text colours (light grey on light blue) are out of range"});
  f = good, f[directory + 0] = 41, Resum(f);
  cases.push_back({"title too long", f, "document 1: its title's length is 41"});
  f = good, f[1024 + 5] = 61, Resum(f);
  cases.push_back({"catalogue title too long", f, "the catalogue title's length is 61"});
  // The limit is 81 characters, so the lines of 90 and 100 both break it. The complaint gives the
  // first by its number and the longest by its length.
  cases.push_back({"a line too long", ASingle({"ok", std::string(90, 'x'), std::string(100, 'y')}),
                   "2 lines are longer than 81 characters (the first is line 2, the longest has 100)"});
  cases.push_back({"too many lines", ASingle(NumberedLines(800)), "it has 800 lines"});
  f = ASingle({"done"});
  // Behind the last end of line stands the writer's filler code ('e'); two more codes ('t',
  // 'a') make all three characters of an unfinished line.
  f.insert(f.size() - 4, "\x12");
  Resum(f);
  cases.push_back({"text ends inside a line", f, "drops its last 3 characters"});
  return cases;
}

// The limits from the good side: a document without lines and a line of exactly 81 characters must
// pass without a complaint.
TEST(CheckTest, ASoundFileHasNoProblems) {
  EXPECT_TRUE(CheckProblems(ACatalogue()).empty()) << Joined(CheckProblems(ACatalogue()));
  EXPECT_TRUE(CheckProblems(ASingle({})).empty());
  EXPECT_TRUE(CheckProblems(ASingle({std::string(81, 'z')})).empty());
}

TEST(CheckTest, EachDamageIsNamed) {
  for (const DamageCase& c : Damages()) {
    SCOPED_TRACE(c.Name);
    const std::vector<std::string> problems = CheckProblems(c.File);
    EXPECT_TRUE(Mentions(problems, c.Complaint)) << Joined(problems);
  }
}

// The number is padded with zeros to the width of the count, so names sort in order: 7 of 250
// gives 007 and 3 of 40 gives 03. An empty title drops the hyphen as well. A slash becomes "_"
// because it would split the path, and other bytes are turned from code page 437 into UTF-8.
TEST(ExtractNameTest, TheTitleAsShownWithOnlySlashReplaced) {
  struct Case {
    size_t Number, Count;
    std::string Title;
    std::string Name;
  };
  const Case cases[] = {
      {1, 1, "Guide", "1-Guide.txt"},
      {12, 12, "", "12.txt"},
      // Spaces, parentheses and the characters other systems refuse stay as they are.
      {1, 3, "Building Node.js (1)", "1-Building Node.js (1).txt"},
      {7, 250, "Part one: a\\b *?\"<>|", "007-Part one: a\\b *?\"<>|.txt"},
      {2, 2, "a/b/", "2-a_b_.txt"},
      {3, 40, "caf\x82 \xFF", "03-caf\xC3\xA9 \xC2\xA0.txt"},
      // Bytes below 0x20 and 0x7F are the PC's symbols, as the reader shows them, never control
      // characters that would reach a terminal that lists the name.
      {4, 9, std::string("\x01\x1B\x7F\x00", 4), "4-\xE2\x98\xBA\xE2\x86\x90\xE2\x8C\x82 .txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ExtractName(c.Number, c.Count, c.Title), c.Name);
  }
}

}  // namespace

namespace {

TEST(ContainerWriteTest, TheWholeFileRecordKeepsASingleTextWithinWhatTheReaderLoads) {
  const std::string program = FakeProgram(1024);
  // Texts of the packed sizes around the limit: the record goes in only while the text, its
  // lead byte and the record stay within 50,000 bytes.
  for (size_t size : {MaxPackedSizeWithRecord - 1, MaxPackedSizeWithRecord, MaxPackedSizeWithRecord + 1,
                      size_t(MaxPackedSize)}) {
    SCOPED_TRACE(size);
    BuiltDocument d = Document("Big", {"x"});
    // The packed bytes are replaced outright to reach an exact size; nothing here unpacks them.
    d.Packed.Bytes = std::string(size, '\x5F');  // ends with the filler code: the lead byte goes in
    // Starts as true so that the sizes above the limit pass only if the writer really sets it to
    // false.
    bool written = true;
    const std::string file = WriteReaderFile(program, "", CatalogueLook(), {d}, true, &written);
    EXPECT_EQ(written, size <= MaxPackedSizeWithRecord);
    // Taking off the program and the fixed parts leaves the text with its lead byte and record, if
    // they went in. That total has to stay within the limit at all four sizes.
    EXPECT_LE(file.size() - 1024 - SingleFormOverhead, size_t(MaxPackedSize));
    EXPECT_NE(IntegrityText(file).find(written ? "whole file verified" : "no whole-file record"), std::string::npos);
  }
}

}  // namespace
