// The packer's half of the 4-bit code: choosing the share table and writing the codes.
#include "pack/pack_text.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

using Counts = std::array<size_t, 256>;

Counts CountCharacters(const std::string* lines, size_t count) {
  Counts counts{};
  for (size_t i = 0; i < count; ++i)
    for (unsigned char c : lines[i]) ++counts[c];
  // The lines hold no end-of-line byte of their own, so it is added once for each line; with no
  // lines it adds nothing.
  counts[EndOfLine] += count;
  return counts;
}

void TableFromCounts(const Counts& counts, uint8_t table[ShareTableSize]) {
  std::array<int, 256> order;
  std::iota(order.begin(), order.end(), 0);
  // The sort is stable and starts from ascending byte values, which settles ties. Text with fewer
  // than fifteen different characters fills the rest of the table with unused bytes, lowest first.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return counts[a] > counts[b]; });
  for (int i = 0; i < ShareTableSize; ++i) table[i] = static_cast<uint8_t>(order[i]);
}

}  // namespace

void ChooseShareTable(const std::string* lines, size_t count, uint8_t table[ShareTableSize]) {
  TableFromCounts(CountCharacters(lines, count), table);
}

PackedText PackLines(const std::string* lines, size_t count) {
  PackedText packed;
  ChooseShareTable(lines, count, packed.ShareTable);
  std::array<int, 256> code;
  // EscapeCode doubles as the sign for "not in the table", so it has to differ from every index
  // that the table hands out.
  code.fill(EscapeCode);
  for (int i = 0; i < ShareTableSize; ++i) code[packed.ShareTable[i]] = i;

  bool half = false;
  // The first code of a byte goes into its high half and the second into the low half: 3 and then
  // 10 give 0x3A.
  auto put = [&](int n) {
    if (half)
      packed.Bytes.back() = static_cast<char>(static_cast<uint8_t>(packed.Bytes.back()) | n);
    else
      packed.Bytes.push_back(static_cast<char>(n << 4));
    half = !half;
  };
  auto putChar = [&](uint8_t ch) {
    if (code[ch] != EscapeCode) {
      put(code[ch]);
    } else {
      // An "A" (0x41) outside the table becomes the escape, 4 and 1.
      put(EscapeCode);
      put(ch >> 4);
      put(ch & 15);
    }
  };
  packed.Bytes.reserve(PackedSize(lines, count));
  for (size_t i = 0; i < count; ++i) {
    for (unsigned char c : lines[i]) putChar(c);
    putChar(EndOfLine);
  }
  if (half) put(EscapeCode);
  return packed;
}

size_t PackedSize(const std::string* lines, size_t count) {
  const Counts counts = CountCharacters(lines, count);
  uint8_t table[ShareTableSize];
  TableFromCounts(counts, table);
  size_t codes = 0;
  // Each character is first charged three codes, then the table's characters get two back: ten
  // characters, eight of them in the table, give 30 - 16 = 14 codes, so 7 bytes. Adding 1 before
  // halving makes room for the filler code of an odd count.
  for (int b = 0; b < 256; ++b) codes += 3 * counts[b];
  for (int i = 0; i < ShareTableSize; ++i) codes -= 2 * counts[table[i]];
  return (codes + 1) / 2;
}
