// Unpacking a document's packed text into the line table.
#include "store/unpack.h"

#include <string.h>

void UnpackText(LineTable& table, uint16_t& lineCount, const uint8_t* packed, uint16_t count,
                const uint8_t shareTable[15]) {
  uint8_t share[ShareTableSize];
  memcpy(share, shareTable, ShareTableSize);
  uint8_t line[LineBufferSize];
  int length = 0;
  lineCount = 0;
  DecodePackedText(packed, count, share, [&](uint8_t ch) {
    if (ch == EndOfLine) {
      // Lines past the table's last slot are dropped rather than written past it.
      if (lineCount < MaxLines) {
        uint8_t* slot = table.Slots[lineCount];
        const int stored = length < MaxLineLength ? length : MaxLineLength;
        slot[0] = static_cast<uint8_t>(stored);
        memcpy(slot + 1, line, static_cast<size_t>(stored));
        ++lineCount;
      }
      length = 0;
    } else if (length < LineBufferSize) {
      line[length++] = ch;
    }
  });
}
