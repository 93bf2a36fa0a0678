// The format 2 file that folio build writes, field by field, and the reading and checking of
// it, damaged in each way a record or a stream can be.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "pack/build_reader.h"
#include "pack/container_read.h"
#include "pack/deflate_text.h"
#include "pack/format2_read.h"
#include "pack/inspect.h"
#include "store/file_sum.h"
#include "store/format2.h"
#include "store/integrity.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/pack/program_fixture.h"

namespace {

const std::string Han = "\xE4\xB8\xAD";  // 中, two columns

// With n as 0 the result is empty. The count is of pieces, not bytes: ten of Han are 30 bytes and
// 20 columns.
std::string Repeat(const std::string& piece, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// The pointer goes into the string itself, so it holds only while that string lives and is not
// changed. The offset is not checked against the length.
const uint8_t* At(const std::string& file, size_t offset) { return reinterpret_cast<const uint8_t*>(file.data()) + offset; }

// Copying the bytes out avoids any demand on their alignment in the file, and the copy stays valid
// after the file is changed. The file must reach at least to the end of the header.
Format2Header HeaderOf(const std::string& file, size_t dataStart) {
  Format2Header h;
  std::memcpy(&h, At(file, dataStart), sizeof h);
  return h;
}

// Records of one fixed size follow each other, so the index, counted from 0, is enough to find
// one. The directory's offset comes from the header, which has to be read first.
Format2Record RecordOf(const std::string& file, uint64_t directory, size_t index) {
  Format2Record r;
  std::memcpy(&r, At(file, directory + index * sizeof r), sizeof r);
  return r;
}

std::string Joined(const std::vector<std::string>& problems) {
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  return all;
}

struct Built {
  std::string File;
  std::vector<std::string> Messages;
};

// Builds in process, with a fake program in front, and hands back the file's bytes together with
// the builder's messages. The output name matters even so: without a title in top, the catalogue
// is called "shelf" after it, as the list test expects.
Built Build(const TempDir& dir, std::vector<BuildInput> inputs, const SettingChoices& top = {}) {
  BuildRequest request;
  request.Inputs = std::move(inputs);
  request.Top = top;
  request.FromManifest = true;
  request.OutputPath = dir / "shelf.rdr";
  BuildResult result;
  Built b;
  std::string error;
  EXPECT_TRUE(BuildReaderFile(request, FakeProgram(), result, b.Messages, error)) << error;
  b.File = result.File;
  return b;
}

constexpr size_t DataStart = 1024;  // FakeProgram's length

// Follows the file from front to back: header, two texts, directory, whole-file record, sum. The
// expected position of a part comes from the end of the one before it, so a gap or an overlap
// anywhere fails the test.
TEST(Format2FileTest, HeaderRecordsTextsRecordAndSumAreWhereTheLayoutPutsThem) {
  TempDir dir;
  std::string manual;
  for (int i = 1; i <= 300; ++i) manual += "Line " + std::to_string(i) + " of a manual that packs well.\n";
  BuildInput first{dir.Write("manual.txt", manual, 0644), {}};
  // A title has 40 columns. After 39 of "x" the wide character would need columns 40 and 41, so it
  // is dropped whole, and the "y" behind it is not moved up into the free column.
  first.Settings.Title = Repeat("x", 39) + Han + "y";  // the wide character would end at column 41
  std::string error;
  // The names become colour numbers in the record, 14 for yellow and 4 for red.
  ASSERT_TRUE(SetChoice(first.Settings, "text-colours", "yellow on red", error));
  BuildInput second{dir.Write("short.txt", "ab\n", 0644), {}};
  second.Settings.Print = false;
  SettingChoices top;
  top.Title = "Shelf";
  const Built b = Build(dir, {first, second}, top);
  const std::string& file = b.File;

  const Format2Header h = HeaderOf(file, DataStart);
  EXPECT_EQ(h.Mark, 0x00);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.Magic), 5), "folio");
  EXPECT_EQ(h.Version, 2);
  EXPECT_EQ(GetU16(h.EntryCount), 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.TitleChars), h.TitleLength), "Shelf");
  EXPECT_EQ(GetU32(h.FillChar), 0x2591u);
  EXPECT_EQ(h.TitleFg, 15);
  EXPECT_EQ(h.TitleBg, 1);

  const uint64_t directory = GetU64(h.DirectoryOffset);
  const Format2Record r1 = RecordOf(file, directory, 0), r2 = RecordOf(file, directory, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r1.TitleChars), r1.TitleLength), Repeat("x", 39));
  EXPECT_EQ(GetU64(r1.TextOffset), DataStart + sizeof(Format2Header));
  EXPECT_EQ(GetU32(r1.TextSize), manual.size());
  EXPECT_EQ(GetU32(r1.LineCount), 300u);
  EXPECT_EQ(r1.Storage, StoredDeflate);
  EXPECT_LT(GetU32(r1.StoredSize), manual.size() / 4);
  std::string unpacked;
  // The stored size says where the stream ends and the text size what it must unpack to. This
  // inflates the bytes directly, without the reader's help.
  ASSERT_TRUE(InflateRaw(At(file, GetU64(r1.TextOffset)), GetU32(r1.StoredSize), manual.size(), unpacked, error)) << error;
  EXPECT_EQ(unpacked, manual);
  EXPECT_EQ(r1.TextFg, 14);
  EXPECT_EQ(r1.TextBg, 4);
  EXPECT_EQ(r1.PrintEnabled, 1);

  // Three bytes do not compress: they are stored as they are, right behind the first text.
  EXPECT_EQ(GetU64(r2.TextOffset), GetU64(r1.TextOffset) + GetU32(r1.StoredSize));
  EXPECT_EQ(r2.Storage, StoredPlain);
  EXPECT_EQ(GetU32(r2.StoredSize), 3u);
  EXPECT_EQ(GetU32(r2.TextSize), 3u);
  EXPECT_EQ(GetU32(r2.LineCount), 1u);
  EXPECT_EQ(file.substr(GetU64(r2.TextOffset), 3), "ab\n");
  EXPECT_EQ(r2.PrintEnabled, 0);
  EXPECT_EQ(directory, GetU64(r2.TextOffset) + 3);

  // The whole-file record right behind the directory, then the sum.
  const IntegrityCheck integrity = CheckIntegrity(At(file, 0), file.size());
  EXPECT_EQ(integrity.State, IntegrityState::Verified);
  // Two records of 192 bytes put the whole-file record 384 bytes behind the start of the
  // directory.
  EXPECT_EQ(integrity.RecordAt, directory + 2 * sizeof(Format2Record));
  EXPECT_EQ(file.size(), integrity.RecordAt + IntegrityRecordSize + SumSize);
  EXPECT_EQ(GetU32(At(file, file.size() - 4)), FileSum(At(file, 0), file.size()));
  EXPECT_TRUE(CheckProblems(file).empty()) << Joined(CheckProblems(file));
}

TEST(Format2FileTest, OneInputIsOneEntryAndALongTextIsNeverSplit) {
  TempDir dir;
  std::string text;
  // A line is 30 bytes of Han, a space, the number and the end of line, which comes to 178,890
  // bytes in 5000 lines. Format 1 loads at most 50,000 packed bytes for a document and its check
  // complains of 800 lines.
  for (int i = 0; i < 5000; ++i) text += Repeat(Han, 10) + " " + std::to_string(i) + "\n";
  const Built b = Build(dir, {{dir.Write("long.txt", text, 0644), {}}});
  const Format2Header h = HeaderOf(b.File, DataStart);
  EXPECT_EQ(GetU16(h.EntryCount), 1);
  EXPECT_EQ(GetU32(RecordOf(b.File, GetU64(h.DirectoryOffset), 0).LineCount), 5000u);
  for (const std::string& m : b.Messages) EXPECT_EQ(m.find("split"), std::string::npos) << m;
  ReaderFileView view;
  std::string error, back;
  ASSERT_TRUE(ReadReaderFile(b.File, view, error)) << error;
  ASSERT_TRUE(Format2Text(b.File, view, 0, back, error)) << error;
  EXPECT_EQ(back, text);
}

// Each damage as its own file, its sum put right so that only the damage is left to find.
struct Damage {
  const char* Name;
  // A plain function pointer, so the lambdas may capture nothing; the record's position, which is
  // known only after the build, is handed in as an argument.
  void (*Apply)(std::string& file, size_t recordAt);
  const char* Complaint;
};

TEST(Format2FileTest, EachDamageIsRefusedWithWhatIsWrong) {
  TempDir dir;
  std::string manual;
  for (int i = 1; i <= 200; ++i) manual += "Line " + std::to_string(i) + " of the text.\n";
  const Built b = Build(dir, {{dir.Write("m.txt", manual, 0644), {}}});
  const uint64_t directory = GetU64(HeaderOf(b.File, DataStart).DirectoryOffset);
  // The values sit close to the limits where they can: a text size of 0x40000001 is 1,073,741,825,
  // one byte above what is allowed. Damages to the header use DataStart and ignore the record's
  // position.
  const Damage damages[] = {
      {"a cut deflate stream",
       [](std::string& f, size_t r) { PutU32(reinterpret_cast<uint8_t*>(&f[r + offsetof(Format2Record, StoredSize)]), 20); },
       "ends before its stream does"},
      {"a text size too large",
       [](std::string& f, size_t r) {
         // One byte more than the text has: the stream ends properly but yields less than the
         // record promises.
         uint8_t* p = reinterpret_cast<uint8_t*>(&f[r + offsetof(Format2Record, TextSize)]);
         PutU32(p, GetU32(p) + 1);
       },
       "bytes, not the"},
      {"a text size too small",
       [](std::string& f, size_t r) {
         // One byte less, so unpacking has to stop at the promised size instead of letting the
         // output grow.
         uint8_t* p = reinterpret_cast<uint8_t*>(&f[r + offsetof(Format2Record, TextSize)]);
         PutU32(p, GetU32(p) - 1);
       },
       "unpacks to more than"},
      {"a text size beyond 1 GiB",
       [](std::string& f, size_t r) { PutU32(reinterpret_cast<uint8_t*>(&f[r + offsetof(Format2Record, TextSize)]), 0x40000001); },
       "more than the 1073741824"},
      {"a line count that does not match",
       [](std::string& f, size_t r) {
         uint8_t* p = reinterpret_cast<uint8_t*>(&f[r + offsetof(Format2Record, LineCount)]);
         PutU32(p, GetU32(p) + 1);
       },
       "its record gives 201 lines, but its text has 200"},
      {"a text offset past the directory",
       [](std::string& f, size_t r) { PutU64(reinterpret_cast<uint8_t*>(&f[r + offsetof(Format2Record, TextOffset)]), f.size()); },
       "runs outside the space between the header and the directory"},
      {"a storage no folio writes", [](std::string& f, size_t r) { f[r + offsetof(Format2Record, Storage)] = 7; },
       "its storage is 7"},
      {"plain storage of a compressed text",
       [](std::string& f, size_t r) { f[r + offsetof(Format2Record, Storage)] = StoredPlain; }, "stored as it is"},
      {"a damaged stream", [](std::string& f, size_t) { f[DataStart + sizeof(Format2Header)] = '\xFF'; }, "damaged"},
      {"a directory offset past the end",
       [](std::string& f, size_t) {
         // The offset is inside the file, but a record of 192 bytes does not fit into the last
         // 100.
         PutU64(reinterpret_cast<uint8_t*>(&f[DataStart + offsetof(Format2Header, DirectoryOffset)]), f.size() - 100);
       },
       "the directory (1 records of 192 bytes at offset"},
      {"a newer version", [](std::string& f, size_t) { f[DataStart + offsetof(Format2Header, Version)] = 3; },
       "made by a newer folio"},
      {"no entries",
       [](std::string& f, size_t) { PutU16(reinterpret_cast<uint8_t*>(&f[DataStart + offsetof(Format2Header, EntryCount)]), 0); },
       "the entry count is 0"},
      {"a title of malformed UTF-8",
       [](std::string& f, size_t r) {
         // The length is set to 1 so that the title is the byte C3 alone, which opens a sequence
         // of two bytes and lacks the second.
         f[r + offsetof(Format2Record, TitleLength)] = 1;
         f[r + offsetof(Format2Record, TitleChars)] = '\xC3';
       },
       "its title holds malformed UTF-8"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.Name);
    // A fresh copy for each damage, changed first and summed afterwards; in the other order the
    // new sum would be out of date.
    std::string file = b.File;
    d.Apply(file, directory);
    Resum(file);
    const std::vector<std::string> problems = CheckProblems(file);
    bool named = false;
    for (const std::string& p : problems) named = named || p.find(d.Complaint) != std::string::npos;
    EXPECT_TRUE(named) << Joined(problems);
  }
}

// Short texts are used so that the numbers in the row can be told by eye: "one" and "two" with
// their ends of line are 2 lines and 8 bytes, and stored plain they take 8 again.
TEST(Format2FileTest, ListShowsEachDocumentsRecord) {
  TempDir dir;
  BuildInput one{dir.Write("a.txt", "one\ntwo\n", 0644), {}};
  one.Settings.Title = Han + "文";
  const Built b = Build(dir, {one, {dir.Write("b.txt", "three\n", 0644), {}}});
  ReaderFileView view;
  std::string error;
  ASSERT_TRUE(ReadReaderFile(b.File, view, error)) << error;
  const std::string list = ListText(b.File, view);
  EXPECT_NE(list.find("catalogue of 2 documents, format 2\n"), std::string::npos) << list;
  EXPECT_NE(list.find("title: \"shelf\" in white on blue\n"), std::string::npos) << list;
  EXPECT_NE(list.find("backdrop: \"\xE2\x96\x91\" (U+2591) in light grey on black\n"), std::string::npos) << list;
  // The title padded by columns: the two wide characters take four of its forty.
  EXPECT_NE(list.find("  1  " + Han + "\xE6\x96\x87" + std::string(36, ' ') + "         2          8          8 plain  on "),
            std::string::npos)
      << list;
}

}  // namespace
