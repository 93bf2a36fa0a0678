// Builds reader files for tests: a stand-in program part, then the container, then the sum.
// The packing here is the plainest the format allows (a fixed share table, every other byte
// escaped), independent of the packer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/format.h"

struct TestDocument {
  std::string Title = "Document";
  std::vector<std::string> Lines;
  uint8_t PrintEnabled = 1;
  uint8_t TextFg = 7, TextBg = 1, StatusFg = 0, StatusBg = 3;
};

struct TestCatalogue {
  std::string Title = "Catalogue";
  uint8_t TitleFg = 15, TitleBg = 1, FillFg = 7, FillBg = 0, FillChar = 0xB0;
};

// The share table used by PackLines: e, t, a, o, i, n, space, s, r, h, l, d, the end of
// line, c, u.
inline const uint8_t TestShareTable[15] = {'e', 't', 'a', 'o', 'i', 'n', ' ', 's',
                                           'r', 'h', 'l', 'd', EndOfLine, 'c', 'u'};

// Lines packed through TestShareTable, each ended by the end-of-line code.
inline std::string PackWithTestTable(const std::vector<std::string>& lines) {
  std::vector<int> codes;
  auto put = [&](uint8_t ch) {
    for (int i = 0; i < 15; ++i)
      if (TestShareTable[i] == ch) {
        codes.push_back(i);
        return;
      }
    codes.push_back(15);
    codes.push_back(ch >> 4);
    codes.push_back(ch & 15);
  };
  for (const std::string& line : lines) {
    for (unsigned char c : line) put(c);
    put(EndOfLine);
  }
  if (codes.size() % 2) codes.push_back(0);
  std::string packed;
  for (size_t i = 0; i < codes.size(); i += 2) packed.push_back(static_cast<char>(codes[i] << 4 | codes[i + 1]));
  return packed;
}

inline DocumentRecord MakeRecord(const TestDocument& d, uint32_t textOffset, uint16_t packedSize) {
  DocumentRecord r = {};
  r.TitleLength = static_cast<uint8_t>(d.Title.size() < 40 ? d.Title.size() : 40);
  for (size_t i = 0; i < r.TitleLength; ++i) r.TitleChars[i] = static_cast<uint8_t>(d.Title[i]);
  for (int i = 0; i < 15; ++i) r.ShareTable[i] = TestShareTable[i];
  PutU32(r.TextOffset, textOffset);
  PutU16(r.PackedSize, packedSize);
  r.PrintEnabled = d.PrintEnabled;
  r.TextFg = d.TextFg;
  r.TextBg = d.TextBg;
  r.StatusFg = d.StatusFg;
  r.StatusBg = d.StatusBg;
  return r;
}

inline void AppendBytes(std::string& file, const void* p, size_t n) {
  file.append(static_cast<const char*>(p), n);
}

// The sum of bytes 0..511 and S-517..S-6 of the finished file (size S >= 517).
inline uint32_t TestFileSum(const std::string& file) {
  const size_t s = file.size();
  if (s < 517) return 0;  // too short to pass in any case
  uint32_t sum = 0;
  for (size_t i = 0; i < 512; ++i) sum += static_cast<uint8_t>(file[i]);
  for (size_t i = s - 517; i < s - 5; ++i) sum += static_cast<uint8_t>(file[i]);
  return sum;
}

inline void AppendSum(std::string& file) {
  file.append(4, '\0');
  const uint32_t sum = TestFileSum(file);
  uint8_t b[4];
  PutU32(b, sum);
  file.replace(file.size() - 4, 4, reinterpret_cast<const char*>(b), 4);
}

// The program part of a test file: stubLength bytes of filler.
inline std::string TestStub(size_t stubLength = 1024) {
  std::string stub;
  for (size_t i = 0; i < stubLength; ++i) stub.push_back(static_cast<char>('A' + i % 26));
  return stub;
}

// Single form: EntryCount 1, the record, the packed text, the sum.
inline std::string SingleFormFile(const TestDocument& d, size_t stubLength = 1024) {
  std::string file = TestStub(stubLength);
  const std::string packed = PackWithTestTable(d.Lines);
  file.push_back(1);
  const DocumentRecord r = MakeRecord(d, 0, 0);
  AppendBytes(file, &r, sizeof r);
  file += packed;
  AppendSum(file);
  return file;
}

// Catalogue form: header, the packed texts, the directory, the sum.
inline std::string CatalogueFile(const TestCatalogue& c, const std::vector<TestDocument>& docs,
                                 size_t stubLength = 1024) {
  std::string file = TestStub(stubLength);
  CatalogueHeader h = {};
  h.EntryCount = static_cast<uint8_t>(docs.size());
  h.TitleLength = static_cast<uint8_t>(c.Title.size() < 60 ? c.Title.size() : 60);
  for (size_t i = 0; i < h.TitleLength; ++i) h.TitleChars[i] = static_cast<uint8_t>(c.Title[i]);
  h.TitleFg = c.TitleFg;
  h.TitleBg = c.TitleBg;
  h.FillFg = c.FillFg;
  h.FillBg = c.FillBg;
  h.FillChar = c.FillChar;
  const size_t headerAt = file.size();
  AppendBytes(file, &h, sizeof h);
  std::vector<DocumentRecord> records;
  for (const TestDocument& d : docs) {
    const std::string packed = PackWithTestTable(d.Lines);
    records.push_back(MakeRecord(d, static_cast<uint32_t>(file.size()), static_cast<uint16_t>(packed.size())));
    file += packed;
  }
  uint8_t offset[4];
  PutU32(offset, static_cast<uint32_t>(file.size()));
  file.replace(headerAt + 1, 4, reinterpret_cast<const char*>(offset), 4);
  for (const DocumentRecord& r : records) AppendBytes(file, &r, sizeof r);
  AppendSum(file);
  return file;
}

// n lines "Line 1", "Line 2", ...
inline std::vector<std::string> NumberedLines(int n, const std::string& prefix = "Line ") {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back(prefix + std::to_string(i));
  return lines;
}
