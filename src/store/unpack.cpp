// The decoder of packed text: two 4-bit codes a byte, fifteen of them standing for the share
// table's characters and the sixteenth escaping one whole byte in the next two codes.
#include <cstring>

#include "store/format.h"
#include "store/line_table.h"

void UnpackText(LineTable& table, uint16_t& lineCount, const uint8_t* packed, uint16_t count,
                const uint8_t shareTable[15]) {
  uint8_t share[ShareTableSize];
  std::memcpy(share, shareTable, ShareTableSize);
  uint8_t line[LineBufferSize];
  int length = 0;
  bool escape = false, secondHalf = false;
  int firstHalf = 0;
  lineCount = 0;

  auto emit = [&](uint8_t ch) {
    if (ch == EndOfLine) {
      // Lines past the table's last slot are dropped rather than written past it.
      if (lineCount < MaxLines) {
        uint8_t* slot = table.Slots[lineCount];
        const int stored = length < MaxLineLength ? length : MaxLineLength;
        slot[0] = static_cast<uint8_t>(stored);
        std::memcpy(slot + 1, line, static_cast<size_t>(stored));
        ++lineCount;
      }
      length = 0;
    } else if (length < LineBufferSize) {
      line[length++] = ch;
    }
  };
  auto feed = [&](int n) {
    if (escape && !secondHalf) {
      firstHalf = n * 16;
      secondHalf = true;
    } else if (escape) {
      emit(static_cast<uint8_t>(firstHalf + n));
      escape = secondHalf = false;
    } else if (n == EscapeCode) {
      escape = true;
    } else {
      emit(share[n]);
    }
  };
  for (uint16_t i = 0; i < count; ++i) {
    feed(packed[i] >> 4);
    feed(packed[i] & 15);
  }
}
