// Damaged reader files, each with the outcome a user gets: bytes appended, the file cut at each
// boundary of its layout, bytes changed inside and outside the summed blocks, offsets and
// counts out of range, a program with nothing behind it. Two kinds of damage: plain damage,
// which the self-test catches because the stored sum no longer fits, and crafted damage, with
// the sum made to fit again, which the container reading has to survive on its own. Every case
// ends with its documented message and exit code, gives back every block and file, and (under
// AddressSanitizer) reads nothing outside a buffer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "screen/key_codes.h"
#include "app/command_line.h"
#include "app/plain_output.h"
#include "app/reader_main.h"
#include "screen/grid.h"
#include "runtime/heap.h"
#include "runtime/run_error.h"
#include "screen/scripted_device.h"
#include "screen/toolkit.h"
#include "tests/support/grid_text.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/reader_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/whole_file_record.h"
#include "store/integrity.h"

namespace {

constexpr uint32_t Stub = 1024;
constexpr int WarningTicks = 183;  // a little over the warning's ten seconds

// How a run ends for the user.
enum class Ends {
  Warning,   // the self-verification warning, then exit code 0
  Report,    // the numbered error report (ErrorReport) and its exit code
  Document,  // the document opens (in a catalogue: the first one, from the menu), exit 0
};

struct Damage {
  std::string Name;
  std::string File;
  Ends Outcome;
  int Exit = 0;
  // Report: a piece of the report. Document: the position on the status line at the top,
  // "1/<lines>"; a trailing "+" accepts more lines than that (text read up to the end of the
  // file, whatever it decodes to).
  std::string Expect;
  bool Catalogue = false;  // the run starts in the menu; Enter opens the first document
};

TestDocument Document(int lines, const std::string& title = "Document") {
  TestDocument d;
  d.Title = title;
  d.Lines = NumberedLines(lines);
  return d;
}

// A catalogue of three documents of 30, 40 and 50 lines.
std::string ThreeDocuments() {
  return CatalogueFile(TestCatalogue(), {Document(30, "First"), Document(40, "Second"), Document(50, "Third")});
}

// --- Ways to damage a file.

std::string WithSumMadeToFit(std::string file) {
  file.erase(file.size() - SumSize);
  AppendSum(file);
  return file;
}

// The first n bytes, the stale sum's remains included.
std::string CutTo(const std::string& file, size_t n) { return file.substr(0, n); }

// The first n bytes of the container, then a sum that fits them: a crafted cut.
std::string CraftedCutTo(const std::string& file, size_t n) {
  std::string cut = file.substr(0, n);
  AppendSum(cut);
  return cut;
}

std::string ByteChanged(std::string file, size_t at) {
  file[at] = static_cast<char>(file[at] ^ 0x01);
  return file;
}

// Bytes written over the file at an offset, then the sum made to fit: a crafted file.
std::string Crafted(std::string file, size_t at, const std::string& bytes) {
  file.replace(at, bytes.size(), bytes);
  return WithSumMadeToFit(file);
}

std::string U32(uint32_t v) {
  uint8_t b[4];
  PutU32(b, v);
  return std::string(reinterpret_cast<const char*>(b), 4);
}
std::string U16(uint16_t v) {
  uint8_t b[2];
  PutU16(b, v);
  return std::string(reinterpret_cast<const char*>(b), 2);
}

// --- Where things lie in a catalogue file.

uint32_t DirectoryAt(const std::string& file) {
  return GetU32(reinterpret_cast<const uint8_t*>(file.data()) + Stub + 1);
}
size_t RecordAt(const std::string& file, int i) { return DirectoryAt(file) + size_t(i) * sizeof(DocumentRecord); }
size_t TextOffsetField(const std::string& file, int i) { return RecordAt(file, i) + 56; }
size_t PackedSizeField(const std::string& file, int i) { return RecordAt(file, i) + 60; }
uint32_t TextAt(const std::string& file, int i) {
  return GetU32(reinterpret_cast<const uint8_t*>(file.data()) + TextOffsetField(file, i));
}

// The table over files in the container's plain layout, or with the whole-file record in front
// of the sum, which must change nothing of what the self-test and the reading make of them.
std::vector<Damage> DamagedFiles(bool withRecord) {
  const std::string plainSingle = SingleFormFile(Document(30)), plainCatalogue = ThreeDocuments();
  const std::string single = withRecord ? WithWholeFileRecord(plainSingle) : plainSingle;
  const std::string catalogue = withRecord ? WithWholeFileRecord(plainCatalogue) : plainCatalogue;
  const size_t singleSize = single.size(), catalogueSize = catalogue.size();
  const size_t recordAt = Stub + 1, singleTextAt = Stub + 1 + sizeof(DocumentRecord);
  const size_t directoryAt = DirectoryAt(catalogue);
  std::vector<Damage> cases = {
      // Bytes appended: the sum is no longer in the last four bytes.
      {"one byte appended", single + "x", Ends::Warning, 0, ""},
      {"a kilobyte appended", single + std::string(1024, '\0'), Ends::Warning, 0, ""},
      {"bytes appended to a catalogue", catalogue + "trailing", Ends::Warning, 0, ""},

      // Cut at each boundary; what remains of the end is taken for the sum.
      {"cut inside the sum", CutTo(single, singleSize - 2), Ends::Warning, 0, ""},
      {"cut behind the count", CutTo(single, Stub + 1), Ends::Warning, 0, ""},
      {"cut inside the single record", CutTo(single, recordAt + 30), Ends::Warning, 0, ""},
      {"cut inside the single text", CutTo(single, singleTextAt + 40), Ends::Warning, 0, ""},
      {"cut inside the catalogue header", CutTo(catalogue, Stub + 30), Ends::Warning, 0, ""},
      {"cut inside a packed text", CutTo(catalogue, TextAt(catalogue, 1) + 20), Ends::Warning, 0, ""},
      {"cut inside the directory", CutTo(catalogue, directoryAt + 100), Ends::Warning, 0, ""},

      // The same cuts crafted, with a sum that fits: the reading itself must hold.
      {"crafted: nothing but the count", CraftedCutTo(single, Stub + 1), Ends::Report, ErrorReadShort,
       "Error 100: the file ends before the data (reading the document record of"},
      {"crafted: record cut", CraftedCutTo(single, recordAt + 30), Ends::Report, ErrorReadShort,
       "(reading the document record of"},
      {"crafted: record but no text", CraftedCutTo(single, singleTextAt), Ends::Document, 0, "1/0"},
      // "Line 1" to "Line 9" take 11 half-byte codes each in the test packing: 40 bytes hold 7.
      {"crafted: single text cut", CraftedCutTo(single, singleTextAt + 40), Ends::Document, 0, "1/7"},
      {"crafted: header cut", CraftedCutTo(catalogue, Stub + 30), Ends::Report, ErrorReadShort,
       "(reading the catalogue header of"},
      {"crafted: directory cut", CraftedCutTo(catalogue, directoryAt + 100), Ends::Report, ErrorReadShort,
       "(reading the document directory of"},
      {"crafted: directory missing", CraftedCutTo(catalogue, directoryAt), Ends::Report, ErrorReadShort,
       "(reading the document directory of"},

      // One byte changed: inside a summed block the self-test notices; elsewhere it cannot,
      // and the file reads as before.
      {"byte changed in the first block", ByteChanged(single, 100), Ends::Warning, 0, ""},
      {"byte changed in the first block of a catalogue", ByteChanged(catalogue, 511), Ends::Warning, 0, ""},
      {"byte changed in the last block", ByteChanged(single, singleSize - 100), Ends::Warning, 0, ""},
      {"byte changed in the catalogue's last block", ByteChanged(catalogue, catalogueSize - 517), Ends::Warning, 0, ""},
      {"byte changed in the stored sum", ByteChanged(single, singleSize - 1), Ends::Warning, 0, ""},
      {"byte changed in the unsummed middle", ByteChanged(single, 700), Ends::Document, 0, "1/30"},
      {"byte changed in the catalogue's unsummed middle", ByteChanged(catalogue, 512), Ends::Document, 0, "1/30",
       true},
      // The fifth byte from the end lies in neither block: here the last record's status colour.
      {"byte changed between the last block and the sum", ByteChanged(catalogue, catalogueSize - 5), Ends::Document,
       0, "1/30", true},

      // Nothing behind the program: shorter than the program, or exactly the program (as strip
      // leaves a reader).
      {"empty file", "", Ends::Report, ErrorInvalidFormat, "Error 11: the file carries no documents"},
      {"shorter than the two summed blocks", CutTo(single, 516), Ends::Report, ErrorInvalidFormat,
       "the file carries no documents"},
      {"shorter than the program", CutTo(single, 1000), Ends::Report, ErrorInvalidFormat,
       "the file carries no documents"},
      {"the program alone (stripped)", CutTo(single, Stub), Ends::Report, ErrorInvalidFormat,
       "the file carries no documents"},

      // Offsets out of range.
      {"directory offset past the end", Crafted(catalogue, Stub + 1, U32(uint32_t(catalogueSize) + 1000)), Ends::Report,
       ErrorReadShort, "(reading the document directory of"},
      {"directory offset at the sum", Crafted(catalogue, Stub + 1, U32(uint32_t(catalogueSize) - 4)), Ends::Report,
       ErrorReadShort, "(reading the document directory of"},
      {"directory offset overflowing 32 bits", Crafted(catalogue, Stub + 1, U32(0xFFFFFFF0u)), Ends::Report,
       ErrorReadShort, "(reading the document directory of"},
      {"text offset past the end", Crafted(catalogue, TextOffsetField(catalogue, 0), U32(0x7FFFFFFFu)),
       Ends::Document, 0, "1/0", true},
      {"text offset and size overflowing 32 bits",
       Crafted(catalogue, TextOffsetField(catalogue, 0), U32(0xFFFFFF00u) + U16(50000)), Ends::Document, 0, "1/0",
       true},
      {"text running past the end",
       Crafted(catalogue, TextOffsetField(catalogue, 0), U32(TextAt(catalogue, 2)) + U16(50000)), Ends::Document, 0,
       "1/50+", true},
      {"text offset inside the header", Crafted(catalogue, TextOffsetField(catalogue, 0), U32(Stub)), Ends::Document,
       0, "1/0+", true},

      // Counts out of range.
      {"document count 0", Crafted(single, Stub, std::string(1, '\0')), Ends::Report, ErrorInvalidFormat,
       "the document count 0 is outside 1 to 250"},
      {"document count 251", Crafted(catalogue, Stub, "\xFB"), Ends::Report, ErrorInvalidFormat,
       "the document count 251 is outside 1 to 250"},
      {"document count 255", Crafted(catalogue, Stub, "\xFF"), Ends::Report, ErrorInvalidFormat,
       "the document count 255 is outside 1 to 250"},
      {"packed size 50,001", Crafted(catalogue, PackedSizeField(catalogue, 0), U16(50001)), Ends::Report,
       ErrorInvalidFormat, "larger than 50,000 packed bytes", true},
      {"packed size 65,535", Crafted(catalogue, PackedSizeField(catalogue, 0), U16(65535)), Ends::Report,
       ErrorInvalidFormat, "larger than 50,000 packed bytes", true},
      {"packed size 0", Crafted(catalogue, PackedSizeField(catalogue, 0), U16(0)), Ends::Document, 0, "1/0", true},
      // A count of 2 for a file of three documents: only two titles, each opens.
      {"document count lower than the directory", Crafted(catalogue, Stub, "\x02"), Ends::Document, 0, "1/30", true},
  };
  if (withRecord) {
    // The record itself damaged: the self-test sees it in the last block, and a crafted one
    // still reads as the document.
    const size_t recordAt = single.size() - SumSize - IntegrityRecordSize;
    cases.push_back({"byte changed in the record", ByteChanged(single, recordAt + 10), Ends::Warning, 0, ""});
    cases.push_back({"crafted: record garbled", Crafted(single, recordAt, std::string(20, '\xEA')), Ends::Document, 0,
                     "1/30"});
    return cases;
  }
  // A single text of more than 50,000 packed bytes, with a fitting sum.
  std::string oversized = TestStub(Stub);
  oversized.push_back(1);
  const DocumentRecord record = MakeRecord(Document(1), 0, 0);
  AppendBytes(oversized, &record, sizeof record);
  oversized += std::string(50001, '\x66');
  AppendSum(oversized);
  cases.push_back({"single text of 50,001 bytes", oversized, Ends::Report, ErrorInvalidFormat,
                   "the document is larger than 50,000 packed bytes"});
  // Exactly 50,000 bytes of text is the largest allowed: codes 6 and 12 are a space and the
  // end of a line, so each byte is one line of one space, cut at 790 lines.
  std::string largest = TestStub(Stub);
  largest.push_back(1);
  AppendBytes(largest, &record, sizeof record);
  largest += std::string(50000, '\x6C');
  AppendSum(largest);
  cases.push_back({"single text of 50,000 bytes, 50,000 lines", largest, Ends::Document, 0, "1/790"});
  return cases;
}

// What the user does: waits out the warning; in the menu opens the first document; in a
// document goes to its end (the viewer reads the whole table there) and leaves.
std::vector<ScriptStep> KeysFor(const Damage& c) {
  if (c.Outcome == Ends::Warning) return {Ticks(WarningTicks)};
  std::vector<ScriptStep> keys;
  if (c.Catalogue) keys.push_back(Key(KeyEnter));
  if (c.Outcome == Ends::Document) {
    keys.insert(keys.end(), {Key(KeyEnd), Key('q')});
    if (c.Catalogue) keys.push_back(Key(KeyEsc));
  }
  return keys;
}

class DamagedFile : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(DamagedFile, EveryCaseEndsWithItsDocumentedOutcome) {
  for (bool withRecord : {false, true})
  for (const Damage& c : DamagedFiles(withRecord)) {
    SCOPED_TRACE(c.Name + (withRecord ? ", with the whole-file record" : ""));
    ScriptedDevice dev(KeysFor(c));
    const std::string path = dir.Write("reader", c.File);
    const int descriptors = OpenDescriptors();

    int exitCode = -1;
    ASSERT_NO_THROW(exitCode = RunReader(dev, path, Stub)) << "the script ran dry";
    EXPECT_EQ(exitCode, c.Exit);
    EXPECT_EQ(dev.StepsLeft(), 0u) << "the run ended before the user was done with it";
    EXPECT_EQ(HeapInUse, 0u);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    const ScreenGrid& first = dev.Shown.empty() ? dev.LastPresented : dev.Shown.front();

    switch (c.Outcome) {
      case Ends::Warning:
        EXPECT_EQ(ErrorReport, "");
        EXPECT_EQ(RowText(8, first).substr(33, 12), " WARNING!!! ");
        EXPECT_EQ(RowText(10, first).substr(13, 46), "reader has failed the self-verification test!!");
        break;
      case Ends::Report:
        EXPECT_NE(ErrorReport.find(c.Expect), std::string::npos) << ErrorReport;
        EXPECT_NE(ErrorReport.find(path), std::string::npos) << ErrorReport;
        break;
      case Ends::Document: {
        EXPECT_EQ(ErrorReport, "");
        const ScreenGrid& opened = dev.Shown.at(c.Catalogue ? 1 : 0);
        const Text status = RowText(25, opened);
        const size_t end = status.find(' ', 6);
        const Text position = status.substr(6, end - 6);
        if (c.Expect.back() == '+') {
          const Text want = c.Expect.substr(0, c.Expect.size() - 1);
          ASSERT_EQ(position.substr(0, 2), "1/");
          EXPECT_GE(std::stoi(position.substr(2)), std::stoi(want.substr(2))) << position;
        } else {
          EXPECT_EQ(position, c.Expect);
        }
        break;
      }
    }
  }
}

TEST_F(DamagedFile, InAPipeEveryCaseEndsWithItsDocumentedExitCode) {
  // With its output not a terminal the reader writes every document as text: the same
  // damage gives the same end, and a file that fails its test writes nothing and ends with 7.
  for (bool withRecord : {false, true})
  for (const Damage& c : DamagedFiles(withRecord)) {
    SCOPED_TRACE(c.Name + (withRecord ? ", with the whole-file record" : ""));
    const std::string path = dir.Write("reader", c.File);
    const std::string outPath = dir.Path + "/out";
    const int descriptors = OpenDescriptors();
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0);
    // A file that fails its test says so in the exit code: a script must not take it for done.
    EXPECT_EQ(WriteDocumentsAsText(path, Stub, out), c.Outcome == Ends::Warning ? ExitFailsItsTest : c.Exit);
    close(out);
    EXPECT_EQ(HeapInUse, 0u);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    if (c.Outcome == Ends::Warning) {
      EXPECT_EQ(TempDir::Read(outPath), "");
    }
    if (c.Outcome == Ends::Report) {
      EXPECT_NE(ErrorReport.find(c.Expect), std::string::npos) << ErrorReport;
    }
  }
}

TEST_F(DamagedFile, AReadTextEndsWhereTheFileDoesWhicheverWayItWasCut) {
  // A document cut in its text, with a fitting sum, keeps the whole lines before the cut.
  const std::string single = SingleFormFile(Document(30));
  const size_t textAt = Stub + 1 + sizeof(DocumentRecord);
  const size_t fullText = single.size() - SumSize - textAt;
  std::vector<size_t> cuts;
  for (size_t kept = 0; kept < fullText; kept += 7) cuts.push_back(kept);
  cuts.push_back(fullText);
  int previous = 0;
  for (size_t kept : cuts) {
    SCOPED_TRACE(kept);
    ScriptedDevice dev({Key('q')});
    const std::string path = dir.Write("reader", CraftedCutTo(single, textAt + kept));
    ASSERT_EQ(RunReader(dev, path, Stub), 0);
    const Text status = RowText(25, dev.Shown.at(0));
    const int lines = std::stoi(status.substr(8, status.find(' ', 8) - 8));
    EXPECT_GE(lines, previous);
    EXPECT_LE(lines, 30);
    for (int row = 1; row <= lines && row <= 24; ++row)
      EXPECT_EQ(RowText(row, dev.Shown.at(0)), PadRight("Line " + std::to_string(row), 80, ' '));
    previous = lines;
  }
  EXPECT_EQ(previous, 30);
}

TEST_F(DamagedFile, ACatalogueWithARecordOutOfRangeStillOpensItsOtherDocuments) {
  // The first record's title claims more than its field holds and its text lies far past the
  // end with a size over 50,000: the menu still offers every title, the second document
  // opens whole, and only opening the first is refused.
  std::string catalogue = ThreeDocuments();
  const std::string first = "\xFF" + std::string(40, 'T');  // length byte 255 for a 40-byte field
  catalogue = Crafted(catalogue, RecordAt(catalogue, 0), first);
  catalogue = Crafted(catalogue, TextOffsetField(catalogue, 0), U32(0xFFFFFFFFu) + U16(65535));
  ScriptedDevice dev({Key(208), Key(KeyEnter), Key('q'), Key(199), Key(KeyEnter)});
  const std::string path = dir.Write("reader", catalogue);
  EXPECT_EQ(RunReader(dev, path, Stub), ErrorInvalidFormat);
  EXPECT_EQ(dev.StepsLeft(), 0u);
  // The over-long title shows with its field's 40 characters.
  Text menu;
  for (int row = 1; row <= 25; ++row) menu += RowText(row, dev.Shown.at(0));
  EXPECT_NE(menu.find(std::string(40, 'T')), std::string::npos);
  EXPECT_EQ(menu.find(std::string(41, 'T')), std::string::npos);
  bool secondOpened = false;
  for (const ScreenGrid& shown : dev.Shown) secondOpened |= RowText(25, shown).substr(0, 11) == " Top= 1/40 ";
  EXPECT_TRUE(secondOpened);
  EXPECT_NE(ErrorReport.find("larger than 50,000"), std::string::npos) << ErrorReport;
  EXPECT_EQ(HeapInUse, 0u);
}

}  // namespace
