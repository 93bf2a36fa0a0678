// The layout of the data behind the reader program: fixed-size records, little-endian
// numbers, texts as a length byte and the character bytes. The packer writes it, the
// reader reads it; both take the layout from here.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "text/text.h"

constexpr int MaxDocuments = 250;
constexpr int MaxPackedSize = 50000;
constexpr int MaxTitleLength = 40;
constexpr int MaxCatalogueTitleLength = 60;
constexpr uint8_t EndOfLine = 0xEA;
constexpr int ShareTableSize = 15;
constexpr int EscapeCode = 15;

// One document's record: 67 bytes.
struct DocumentRecord {
  uint8_t TitleLength;
  uint8_t TitleChars[MaxTitleLength];
  uint8_t ShareTable[ShareTableSize];
  uint8_t TextOffset[4];  // catalogue form only
  uint8_t PackedSize[2];  // catalogue form only
  uint8_t PrintEnabled;
  uint8_t TextFg;
  uint8_t TextBg;
  uint8_t StatusFg;
  uint8_t StatusBg;
};
static_assert(sizeof(DocumentRecord) == 67, "a document record is 67 bytes");

// The catalogue form's header at DataStart: 71 bytes.
struct CatalogueHeader {
  uint8_t EntryCount;
  uint8_t DirectoryOffset[4];
  uint8_t TitleLength;
  uint8_t TitleChars[MaxCatalogueTitleLength];
  uint8_t TitleFg;
  uint8_t TitleBg;
  uint8_t FillFg;
  uint8_t FillBg;
  uint8_t FillChar;
};
static_assert(sizeof(CatalogueHeader) == 71, "a catalogue header is 71 bytes");

// Single form: EntryCount, the record, the packed text, the sum.
constexpr uint32_t SingleFormOverhead = 1 + sizeof(DocumentRecord) + 4;
constexpr uint32_t SumSize = 4;

inline uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// A stored text field: the length byte, cut to the field's capacity.
inline Text FieldText(uint8_t length, const uint8_t* chars, size_t capacity) {
  const size_t n = length < capacity ? length : capacity;
  return Text(reinterpret_cast<const char*>(chars), n);
}
inline Text RecordTitle(const DocumentRecord& r) { return FieldText(r.TitleLength, r.TitleChars, MaxTitleLength); }
