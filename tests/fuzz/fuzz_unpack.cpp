// The decoder on arbitrary packed bytes and an arbitrary share table. The first 15 bytes of
// an input are the share table, the rest the packed text. Besides the sanitizers' watch on
// every write into the line table, the result is compared with a second decoder written
// the plainest way: the codes first, then the characters, then the lines.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "store/format.h"
#include "store/line_table.h"
#include "store/unpack.h"

namespace {

std::vector<std::string> PlainDecode(const uint8_t* packed, size_t count, const uint8_t* share) {
  std::vector<int> codes;
  for (size_t i = 0; i < count; ++i) {
    codes.push_back(packed[i] >> 4);
    codes.push_back(packed[i] & 15);
  }
  std::string characters;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] != EscapeCode) {
      characters.push_back(static_cast<char>(share[codes[i]]));
    } else if (i + 2 < codes.size()) {
      characters.push_back(static_cast<char>(codes[i + 1] * 16 + codes[i + 2]));
      i += 2;
    } else {
      break;  // an escape without both halves leaves no trace
    }
  }
  std::vector<std::string> lines;
  std::string line;
  for (char c : characters) {
    if (static_cast<uint8_t>(c) != EndOfLine) {
      if (line.size() < LineBufferSize) line.push_back(c);
      continue;
    }
    if (lines.size() < MaxLines) lines.push_back(line.substr(0, MaxLineLength));
    line.clear();
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < ShareTableSize) return 0;
  const uint8_t* share = data;
  const uint8_t* packed = data + ShareTableSize;
  const size_t count = size - ShareTableSize > 0xFFFF ? 0xFFFF : size - ShareTableSize;

  // A table of its own size on the heap, so that a write past the last slot is caught.
  auto table = std::make_unique<LineTable>();
  std::memset(table.get(), 0xCC, sizeof(LineTable));
  uint16_t lineCount = 0xFFFF;
  UnpackText(*table, lineCount, packed, static_cast<uint16_t>(count), share);

  const std::vector<std::string> expected = PlainDecode(packed, count, share);
  if (lineCount != expected.size()) std::abort();
  for (int n = 1; n <= lineCount; ++n)
    if (table->Slots[n - 1][0] > MaxLineLength || LineText(*table, n) != expected[n - 1]) std::abort();
  return 0;
}
