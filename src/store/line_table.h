// The table of a document's lines: 790 slots of 82 bytes, each a length byte and up to 81
// characters, in one heap block.
#pragma once

#include <stdint.h>

#include "text/text.h"

constexpr int MaxLines = 790;
constexpr int MaxLineLength = 81;
constexpr int LineSlotSize = 82;
// The decoder builds a line in a buffer of this size; characters beyond it are dropped.
constexpr int LineBufferSize = 255;

struct LineTable {
  uint8_t Slots[MaxLines][LineSlotSize];
};
static_assert(sizeof(LineTable) == 64780, "the line table is 64,780 bytes");

// The bytes of line n, counted from 1, in place, and their count; the caller keeps
// 1 <= n <= LineCount.
inline const char* LineBytes(const LineTable& table, int n, size_t& length) {
  const uint8_t* slot = table.Slots[n - 1];
  length = slot[0] <= MaxLineLength ? slot[0] : MaxLineLength;
  return reinterpret_cast<const char*>(slot + 1);
}
// The same as a text.
inline Text LineText(const LineTable& table, int n) {
  size_t length;
  const char* bytes = LineBytes(table, n, length);
  return Text(bytes, length);
}
