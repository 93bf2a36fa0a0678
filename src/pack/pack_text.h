// Packing a document's lines into 4-bit codes: the fifteen most frequent characters have a
// code each, every other byte takes the escape and two more codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "text/text.h"
#include "store/format.h"

struct PackedText {
  uint8_t ShareTable[ShareTableSize];
  std::string Bytes;
};

// The fifteen characters that occur most often in the lines, the end-of-line code counted
// once for each line; ties go to the lower byte value. Since a character in the table takes
// one code and any other three, no other table gives a shorter text.
void ChooseShareTable(const std::string* lines, size_t count, uint8_t table[ShareTableSize]);

// Each line, the last included, is followed by the end-of-line code; an odd number of codes
// is filled out with an escape that has no halves, which the decoder drops. Lines hold no
// 0xEA byte.
PackedText PackLines(const std::string* lines, size_t count);

// The size of PackLines' result, counted without building it.
size_t PackedSize(const std::string* lines, size_t count);
