// The second container layout: UTF-8 text of any script, documents of any length, each
// compressed on its own with raw DEFLATE. docs/format-2.md describes it for people; this is
// the layout both the packer and the reader take it from.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "store/format.h"

// The first byte at DataStart. A reader of the first layout takes it for a document count of
// 0 and refuses the file with error 11 instead of reading on.
constexpr uint8_t Format2Mark = 0x00;
constexpr uint8_t Format2Magic[5] = {'f', 'o', 'l', 'i', 'o'};
constexpr uint8_t Format2Version = 2;

// Titles are cut to display columns, and a column may take up to 4 bytes of UTF-8.
constexpr int MaxTitleColumns = 40;
constexpr int MaxCatalogueTitleColumns = 60;
constexpr int Format2TitleBytes = MaxTitleColumns * 4;                   // 160
constexpr int Format2CatalogueTitleBytes = MaxCatalogueTitleColumns * 4;  // 240

// A document's text is held whole in the reader's memory, with 4 bytes a line for its index;
// 1 GiB keeps every count and offset in 32 bits and lies far above any manual (a 50 MB one
// takes a twentieth of it).
constexpr uint32_t MaxDocumentTextSize = uint32_t(1) << 30;

// How a document's bytes are stored.
constexpr uint8_t StoredPlain = 0;    // the text as it is
constexpr uint8_t StoredDeflate = 1;  // raw DEFLATE (RFC 1951), no zlib or gzip wrapper

// The header at DataStart: 272 bytes.
struct Format2Header {
  uint8_t Mark;      // Format2Mark
  uint8_t Magic[5];  // "folio"
  uint8_t Version;   // Format2Version
  uint8_t Flags;     // 0; a reader ignores bits it does not know
  uint8_t EntryCount[2];       // 1 to 250; 1 shows the document without the menu
  uint8_t DirectoryOffset[8];  // absolute offset of the directory
  uint8_t TitleFg, TitleBg, FillFg, FillBg;
  uint8_t FillChar[4];  // a code point
  uint8_t TitleLength;  // bytes of UTF-8 in TitleChars, at most 240
  uint8_t TitleChars[Format2CatalogueTitleBytes];
  uint8_t Reserved[5];
};
static_assert(sizeof(Format2Header) == 272, "a format 2 header is 272 bytes");

// One document's record in the directory: 192 bytes.
struct Format2Record {
  uint8_t TitleLength;  // bytes of UTF-8 in TitleChars, at most 160
  uint8_t TitleChars[Format2TitleBytes];
  uint8_t TextOffset[8];  // absolute offset of the stored bytes
  uint8_t StoredSize[4];  // bytes in the file
  uint8_t TextSize[4];    // bytes of text once unpacked, at most MaxDocumentTextSize
  uint8_t LineCount[4];   // lines in the text, each ended by a line feed
  uint8_t Storage;        // StoredPlain or StoredDeflate
  uint8_t PrintEnabled;
  uint8_t TextFg, TextBg, StatusFg, StatusBg;
  uint8_t Reserved[5];
};
static_assert(sizeof(Format2Record) == 192, "a format 2 record is 192 bytes");

constexpr uint32_t Format2Overhead = sizeof(Format2Header) + SumSize;

inline uint64_t GetU64(const uint8_t* p) { return uint64_t(GetU32(p)) | uint64_t(GetU32(p + 4)) << 32; }
inline void PutU64(uint8_t* p, uint64_t v) {
  PutU32(p, static_cast<uint32_t>(v));
  PutU32(p + 4, static_cast<uint32_t>(v >> 32));
}

// Whether the bytes at DataStart begin a format 2 header (of any version).
inline bool IsFormat2Start(const uint8_t* p, size_t count) {
  if (count < 7 || p[0] != Format2Mark) return false;
  for (int i = 0; i < 5; ++i)
    if (p[1 + i] != Format2Magic[i]) return false;
  return true;
}
