// Packing lines and splitting long documents, decoded again by the reader's own decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "pack/pack_text.h"
#include "pack/split_document.h"
#include "store/format.h"
#include "store/line_table.h"
#include "store/unpack.h"

namespace {

using Lines = std::vector<std::string>;

Lines Unpacked(const PackedText& packed) {
  auto table = std::make_unique<LineTable>();
  uint16_t count = 0;
  UnpackText(*table, count, reinterpret_cast<const uint8_t*>(packed.Bytes.data()),
             static_cast<uint16_t>(packed.Bytes.size()), packed.ShareTable);
  Lines lines;
  for (int n = 1; n <= count; ++n) lines.push_back(LineText(*table, n));
  return lines;
}

// Lines of random length (0 to 81) drawn from the given characters.
Lines RandomLines(std::mt19937& random, size_t count, const std::string& alphabet) {
  Lines lines;
  for (size_t i = 0; i < count; ++i) {
    std::string line(random() % 82, ' ');
    for (char& c : line) c = alphabet[random() % alphabet.size()];
    lines.push_back(line);
  }
  return lines;
}

std::string EveryByteButTheEndOfLine() {
  std::string all;
  for (int b = 0; b < 256; ++b)
    if (b != EndOfLine) all.push_back(static_cast<char>(b));
  return all;
}

// The smallest packed size, counted without the packer: each character costs one code if it
// is among the fifteen most frequent symbols (the end of line one of them) and three if not.
size_t SmallestPackedSize(const Lines& lines) {
  std::vector<size_t> counts(256, 0);
  size_t symbols = lines.size();
  counts[EndOfLine] = lines.size();
  for (const std::string& line : lines) {
    for (unsigned char c : line) ++counts[c];
    symbols += line.size();
  }
  std::sort(counts.rbegin(), counts.rend());
  size_t inTable = 0;
  for (int i = 0; i < 15; ++i) inTable += counts[i];
  return (inTable + 3 * (symbols - inTable) + 1) / 2;
}

TEST(PackTextTest, TheShareTableHoldsTheMostFrequentCharactersTiesByByteValue) {
  // 'b' three times and the end of line three times (three lines), 'a' and 'c' twice, then
  // nine characters once each; the table is filled up with the lowest unused bytes.
  const Lines lines = {"bab", "ca", "cb" "xyzuvwrst"};
  uint8_t table[15];
  ChooseShareTable(lines.data(), lines.size(), table);
  const uint8_t expected[15] = {'b', EndOfLine, 'a', 'c', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', 0x00, 0x01};
  EXPECT_TRUE(std::equal(table, table + 15, expected));
}

TEST(PackTextTest, EmptyLinesPutTheEndOfLineFirst) {
  const Lines lines(5, "");
  const PackedText packed = PackLines(lines.data(), lines.size());
  EXPECT_EQ(packed.ShareTable[0], EndOfLine);
  EXPECT_EQ(packed.Bytes, std::string("\x00\x00\x0F", 3));  // five codes 0 and the filler
  EXPECT_EQ(Unpacked(packed), lines);
}

TEST(PackTextTest, NoLinesPackToNothing) {
  const PackedText packed = PackLines(nullptr, 0);
  EXPECT_TRUE(packed.Bytes.empty());
  EXPECT_TRUE(Unpacked(packed).empty());
}

TEST(PackTextTest, RandomTextsComeBackThroughTheReadersDecoder) {
  std::mt19937 random(7);
  const std::string alphabets[] = {"etaoin shrdlu", EveryByteButTheEndOfLine(), "ab", std::string(1, '\0')};
  for (const std::string& alphabet : alphabets) {
    for (size_t count : {1, 2, 17, 400}) {
      SCOPED_TRACE(std::to_string(alphabet.size()) + " characters, " + std::to_string(count) + " lines");
      const Lines lines = RandomLines(random, count, alphabet);
      const PackedText packed = PackLines(lines.data(), lines.size());
      EXPECT_EQ(Unpacked(packed), lines);
      EXPECT_EQ(packed.Bytes.size(), PackedSize(lines.data(), lines.size()));
      EXPECT_EQ(packed.Bytes.size(), SmallestPackedSize(lines));
    }
  }
}

TEST(PackTextTest, NoOtherShareTableGivesAShorterText) {
  // Seventeen symbols (sixteen characters and the end of line): every table of fifteen of
  // them is tried by brute force.
  std::mt19937 random(11);
  const std::string alphabet = "ABCDEFGHIJKLMNOP";
  Lines lines;
  for (int i = 0; i < 60; ++i) {
    std::string line;
    for (int k = 0; k < 40; ++k) line.push_back(alphabet[std::min<size_t>(random() % 20, 15)]);
    lines.push_back(line);
  }
  std::vector<size_t> counts(256, 0);
  for (const std::string& line : lines)
    for (unsigned char c : line) ++counts[c];
  counts[EndOfLine] = lines.size();
  std::vector<int> symbols;
  for (int b = 0; b < 256; ++b)
    if (counts[b]) symbols.push_back(b);
  ASSERT_EQ(symbols.size(), 17u);
  size_t best = SIZE_MAX;
  for (size_t left1 = 0; left1 < 17; ++left1)
    for (size_t left2 = left1 + 1; left2 < 17; ++left2) {
      size_t codes = 0;
      for (size_t s = 0; s < 17; ++s) codes += counts[symbols[s]] * (s == left1 || s == left2 ? 3 : 1);
      best = std::min(best, (codes + 1) / 2);
    }
  EXPECT_EQ(PackLines(lines.data(), lines.size()).Bytes.size(), best);
}

TEST(PackTextTest, AnOddNumberOfCodesEndsWithAnEscapeTheDecoderDrops) {
  const Lines lines = {"aa"};  // three codes
  const PackedText packed = PackLines(lines.data(), lines.size());
  ASSERT_EQ(packed.Bytes.size(), 2u);
  EXPECT_EQ(static_cast<uint8_t>(packed.Bytes[1]) & 15, EscapeCode);
  EXPECT_EQ(Unpacked(packed), lines);
}

TEST(SplitLinesTest, AtMost790LinesAPart) {
  struct Case {
    size_t Lines;
    std::vector<size_t> Parts;
  };
  const Case cases[] = {{0, {0}}, {1, {1}}, {790, {790}}, {791, {790, 1}}, {1580, {790, 790}}, {1581, {790, 790, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Lines) + " lines");
    const Lines lines(c.Lines, "short line");
    const std::vector<DocumentPart> parts = SplitLines(lines);
    std::vector<size_t> sizes;
    size_t next = 0;
    for (const DocumentPart& p : parts) {
      EXPECT_EQ(p.First, next);
      next += p.Count;
      sizes.push_back(p.Count);
    }
    EXPECT_EQ(sizes, c.Parts);
  }
}

TEST(SplitLinesTest, AtMost50000PackedBytesAPartEachAsLongAsThatAllows) {
  // 80 characters drawn from 64: most of them escaped, so about 90 packed bytes a line and
  // the packed limit falls due long before the 790th line.
  std::mt19937 random(3);
  std::string alphabet;
  for (int i = 0; i < 64; ++i) alphabet.push_back(static_cast<char>('0' + i));
  Lines lines;
  for (int i = 0; i < 1500; ++i) {
    std::string line(80, ' ');
    for (char& c : line) c = alphabet[random() % alphabet.size()];
    lines.push_back(line);
  }
  const std::vector<DocumentPart> parts = SplitLines(lines);
  ASSERT_GE(parts.size(), 2u);
  size_t next = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const DocumentPart& p = parts[i];
    ASSERT_EQ(p.First, next);
    next += p.Count;
    EXPECT_LE(p.Count, size_t(MaxLines));
    const size_t size = PackedSize(&lines[p.First], p.Count);
    EXPECT_LE(size, size_t(MaxPackedSize));
    if (i + 1 < parts.size()) {
      EXPECT_GT(size, size_t(MaxPackedSize) - 200) << "part " << i + 1 << " could hold more";
      EXPECT_GT(PackedSize(&lines[p.First], p.Count + 1), size_t(MaxPackedSize));
    }
  }
  EXPECT_EQ(next, lines.size());
}

TEST(PartTitleTest, TheSuffixAlwaysFitsIn40) {
  struct Case {
    std::string Title;
    size_t Number;
    std::string Expected;
  };
  const Case cases[] = {
      {"Manual", 1, "Manual (1)"},
      {"Manual", 12, "Manual (12)"},
      {std::string(40, 'x'), 3, std::string(36, 'x') + " (3)"},
      {std::string(40, 'x'), 250, std::string(34, 'x') + " (250)"},
      {"The quick brown fox jumps over the lazy dog", 2, "The quick brown fox jumps over the l (2)"},
      {std::string(35, 'x') + " tail", 2, std::string(35, 'x') + " (2)"},  // no space before the suffix
      {"", 1, " (1)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PartTitle(c.Title, c.Number), c.Expected);
    EXPECT_LE(PartTitle(c.Title, c.Number).size(), 40u);
  }
}

}  // namespace
