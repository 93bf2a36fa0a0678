// The decoder of packed text: two 4-bit codes a byte, fifteen of them standing for the share
// table's characters and the sixteenth escaping one whole byte in the next two codes.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "store/format.h"
#include "store/line_table.h"

// Feeds each decoded character of count packed bytes to emit(ch), end-of-line bytes included,
// and returns how many codes followed the last end of line (the one code that fills out an
// odd number is no character). The one decoder: the reader's unpacking and the packer's
// inspection both go through it.
template <typename Emit>
size_t DecodePackedText(const uint8_t* packed, size_t count, const uint8_t shareTable[ShareTableSize], Emit emit) {
  bool escape = false, secondHalf = false;
  int firstHalf = 0;
  size_t codesSinceLineEnd = 0;
  auto feed = [&](int n) {
    ++codesSinceLineEnd;
    if (escape && !secondHalf) {
      firstHalf = n * 16;
      secondHalf = true;
      return;
    }
    uint8_t ch;
    if (escape) {
      ch = static_cast<uint8_t>(firstHalf + n);
      escape = secondHalf = false;
    } else if (n == EscapeCode) {
      escape = true;
      return;
    } else {
      ch = shareTable[n];
    }
    if (ch == EndOfLine) codesSinceLineEnd = 0;
    emit(ch);
  };
  for (size_t i = 0; i < count; ++i) {
    feed(packed[i] >> 4);
    feed(packed[i] & 15);
  }
  return codesSinceLineEnd;
}

// Decodes count packed bytes through the share table into slots 1 to lineCount. A text that
// ends inside a line loses that line; lines past the 790th are not stored; a line keeps its
// first 81 characters.
void UnpackText(LineTable& table, uint16_t& lineCount, const uint8_t* packed, uint16_t count,
                const uint8_t shareTable[15]);
