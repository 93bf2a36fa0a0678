// The whole-file record: it is the format's record as described, a decoder reads it as a line
// that never ends (whatever the share table and however the text ends), and its check finds
// a change anywhere before it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "runtime/heap.h"
#include "store/integrity.h"
#include "store/unpack.h"
#include "tests/support/reader_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/whole_file_record.h"

namespace {

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

IntegrityCheck Check(const std::string& file) { return CheckIntegrity(Bytes(file), file.size()); }

TEST(WholeFileRecord, IsTheRecordTheFormatDescribes) {
  const std::string single = SingleFormFile({"Doc", NumberedLines(30)});
  const std::string catalogue = CatalogueFile(TestCatalogue(), {{"A", NumberedLines(3)}, {"B", NumberedLines(4)}});
  for (const std::string& plain : {single, catalogue}) {
    const std::string before = plain.substr(0, plain.size() - SumSize);
    EXPECT_EQ(MakeIntegrityRecord(Bytes(before), before.size()), TestWholeFileRecord(before));
    const std::string file = WithWholeFileRecord(plain);
    const IntegrityCheck check = Check(file);
    EXPECT_EQ(check.State, IntegrityState::Verified);
    EXPECT_EQ(check.RecordAt, before.size());
    EXPECT_EQ(DescribeIntegrity(check), "whole file verified (XXH3-128 of bytes 0 to " +
                                            [&] {
                                              std::string n = std::to_string(before.size() - 1);
                                              return n.insert(1, ",");
                                            }() +
                                            ")");
    EXPECT_EQ(Check(plain).State, IntegrityState::Absent);
  }
}

// Lines packed through a share table that holds the end of line at code eolCode, with the
// filler code (an escape without halves) when the codes are odd, as the packer writes them.
std::string Packed(const std::vector<std::string>& lines, const uint8_t table[ShareTableSize]) {
  std::vector<int> codes;
  auto put = [&](uint8_t ch) {
    for (int i = 0; i < ShareTableSize; ++i)
      if (table[i] == ch) return codes.push_back(i);
    codes.insert(codes.end(), {EscapeCode, ch >> 4, ch & 15});
  };
  for (const std::string& line : lines) {
    for (unsigned char c : line) put(c);
    put(EndOfLine);
  }
  if (codes.size() % 2) codes.push_back(EscapeCode);
  std::string bytes;
  for (size_t i = 0; i < codes.size(); i += 2) bytes.push_back(static_cast<char>(codes[i] << 4 | codes[i + 1]));
  return bytes;
}

std::vector<std::string> Unpacked(const std::string& packed, const uint8_t table[ShareTableSize]) {
  LineTable lines;
  uint16_t count = 0;
  UnpackText(lines, count, Bytes(packed), static_cast<uint16_t>(packed.size()), table);
  std::vector<std::string> out;
  for (uint16_t i = 0; i < count; ++i) out.emplace_back(reinterpret_cast<const char*>(&lines.Slots[i][1]), lines.Slots[i][0]);
  return out;
}

TEST(WholeFileRecord, ADecoderReadsItAsALineThatNeverEnds) {
  // The end of line at every code of the table; texts with an even and an odd number of codes.
  const std::vector<std::vector<std::string>> texts = {{"ab"}, {"abc"}, {"a", "b"}, {"", "xyz", "12"}, {}};
  for (int eol = 0; eol < ShareTableSize; ++eol) {
    uint8_t table[ShareTableSize];
    for (int i = 0; i < ShareTableSize; ++i) table[i] = static_cast<uint8_t>("0123456789abcde"[i]);
    table[eol] = EndOfLine;
    for (const auto& lines : texts) {
      SCOPED_TRACE("end of line at code " + std::to_string(eol) + ", " + std::to_string(lines.size()) + " lines");
      std::string text = Packed(lines, table);
      const std::vector<std::string> alone = Unpacked(text, table);
      if (EndsWithFillerCode(Bytes(text), text.size())) text.push_back(static_cast<char>(IntegrityLeadByte));
      text += MakeIntegrityRecord(Bytes(text), text.size());
      EXPECT_EQ(Unpacked(text, table), alone);
    }
  }
}

TEST(WholeFileRecord, AChangeAnywhereBeforeItFailsTheCheck) {
  const std::string file = WithWholeFileRecord(SingleFormFile({"Doc", NumberedLines(200)}));
  const size_t recordAt = file.size() - SumSize - IntegrityRecordSize;
  // The program part, the middle that the start-up sum does not cover, the byte before the
  // record, and one digit of the record's digest.
  for (size_t at : {size_t(0), size_t(700), file.size() / 2, recordAt - 1, recordAt + IntegrityRecordSize - 1}) {
    SCOPED_TRACE(at);
    std::string changed = file;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    const IntegrityCheck check = Check(changed);
    EXPECT_EQ(check.State, IntegrityState::Mismatch);
    EXPECT_NE(DescribeIntegrity(check).find("the whole-file check fails"), std::string::npos);
  }
  // Four bytes in the middle, which the start-up sum cannot see.
  std::string four = file;
  for (size_t i = 0; i < 4; ++i) four[file.size() / 2 + i] ^= 0x40;
  EXPECT_EQ(TestFileSum(four), TestFileSum(file));
  EXPECT_EQ(Check(four).State, IntegrityState::Mismatch);
}

TEST(WholeFileRecord, AnotherVersionOrNoRecordIsSaidSo) {
  std::string file = SingleFormFile({"Doc", NumberedLines(3)});
  file.erase(file.size() - SumSize);
  // A record of version 2, as long as this one.
  const std::string record = TestWholeFileRecord(file);
  std::string v2 = file + TestEscapedText("folio-integrity 2 " + TestDigestText(file));
  AppendSum(v2);
  IntegrityCheck check = Check(v2);
  EXPECT_EQ(check.State, IntegrityState::NewVersion);
  EXPECT_EQ(check.Version, 2);
  EXPECT_NE(DescribeIntegrity(check).find("version 2"), std::string::npos);

  std::string broken = file + record;
  broken[file.size()] = 0x00;  // the first escape code gone
  AppendSum(broken);
  EXPECT_EQ(Check(broken).State, IntegrityState::Absent);
  EXPECT_NE(DescribeIntegrity(Check(broken)).find("no whole-file record"), std::string::npos);
  EXPECT_EQ(CheckIntegrity(Bytes(file), 10).State, IntegrityState::Absent);  // shorter than a record
}

}  // namespace

namespace {

TEST(WholeFileRecord, ReadFromAnOpenFileInBlocksTheCheckIsTheSame) {
  // Larger than the check's blocks of 64 KiB, so that the digest runs over several reads.
  const std::string good = WithWholeFileRecord(SingleFormFile({"Doc", NumberedLines(700)}, 200000), 200000);
  std::string middle = good;
  for (size_t i = 0; i < 4; ++i) middle[good.size() / 2 + i] ^= 0x20;
  const std::string plain = SingleFormFile({"Doc", NumberedLines(3)});
  TempDir dir;
  for (const std::string* file : std::vector<const std::string*>{&good, &middle, &plain}) {
    const std::string path = dir.Write("reader", *file);
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    IntegrityCheck fromFile;
    int error = 0;
    EXPECT_TRUE(CheckIntegrityOfFile(fd, file->size(), fromFile, error));
    close(fd);
    const IntegrityCheck inMemory = Check(*file);
    EXPECT_EQ(fromFile.State, inMemory.State);
    EXPECT_EQ(fromFile.RecordAt, inMemory.RecordAt);
  }
  EXPECT_EQ(Check(good).State, IntegrityState::Verified);
  EXPECT_EQ(Check(middle).State, IntegrityState::Mismatch);
  EXPECT_EQ(HeapInUse, 0u);
  // A file shorter than it says it is: the read fails with an error, not a wrong answer.
  const std::string path = dir.Write("short", good.substr(0, 1000));
  const int fd = open(path.c_str(), O_RDONLY);
  IntegrityCheck check;
  int error = 0;
  EXPECT_FALSE(CheckIntegrityOfFile(fd, good.size(), check, error));
  EXPECT_NE(error, 0);
  close(fd);
}

}  // namespace
