// Builds format 2 reader files for tests, independent of the packer: a stand-in program part,
// the header, each document's UTF-8 text (stored plain or through zlib's raw DEFLATE), the
// directory and the sum.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "store/format2.h"
#include "tests/support/reader_file.h"

// The defaults make a complete, valid-looking document with no lines; a test sets just the fields
// it is about. Values go into the record unchecked, so an out-of-range colour reaches the file as
// given.
struct Format2Document {
  std::string Title = "Document";  // UTF-8
  std::vector<std::string> Lines;  // UTF-8, each written with a line feed
  uint8_t PrintEnabled = 1;
  uint8_t TextFg = 7, TextBg = 1, StatusFg = 0, StatusBg = 3;
  bool Deflate = true;
};

struct Format2Catalogue {
  std::string Title = "Catalogue";
  uint8_t TitleFg = 15, TitleBg = 1, FillFg = 7, FillBg = 0;
  char32_t FillChar = 0x2591;
};

// The feed ends each line rather than separating them: {"a", "b"} gives "a\nb\n", and no lines
// give an empty text. A feed inside a line would make the text hold more lines than the record's
// LineCount.
inline std::string Format2Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Raw DEFLATE of the bytes at zlib's level 9.
inline std::string DeflateRaw(const std::string& bytes) {
  z_stream z = {};
  // Negative window bits select raw DEFLATE, without zlib's header or checksum, over a 32 KiB
  // window.
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  // The bound depends on the settings above, so it is asked for after the init. With this much
  // room a single Z_FINISH call completes the stream.
  std::string out(deflateBound(&z, bytes.size()) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The file; a hook may change the directory's records before they are written.
template <typename Hook>
std::string Format2File(const Format2Catalogue& c, const std::vector<Format2Document>& docs, Hook hook,
                        size_t stubLength = 1024) {
  std::string file = TestStub(stubLength);
  Format2Header h = {};
  h.Mark = Format2Mark;
  std::memcpy(h.Magic, Format2Magic, 5);
  h.Version = Format2Version;
  PutU16(h.EntryCount, static_cast<uint16_t>(docs.size()));
  h.TitleFg = c.TitleFg;
  h.TitleBg = c.TitleBg;
  h.FillFg = c.FillFg;
  h.FillBg = c.FillBg;
  PutU32(h.FillChar, c.FillChar);
  // The limit counts bytes, not characters: a title of 300 bytes keeps its first 240.
  h.TitleLength = static_cast<uint8_t>(c.Title.size() < 240 ? c.Title.size() : 240);
  std::memcpy(h.TitleChars, c.Title.data(), h.TitleLength);
  const size_t headerAt = file.size();
  AppendBytes(file, &h, sizeof h);
  std::vector<Format2Record> records;
  for (const Format2Document& d : docs) {
    const std::string text = Format2Text(d.Lines);
    const std::string stored = d.Deflate ? DeflateRaw(text) : text;
    Format2Record r = {};
    r.TitleLength = static_cast<uint8_t>(d.Title.size() < 160 ? d.Title.size() : 160);
    std::memcpy(r.TitleChars, d.Title.data(), r.TitleLength);
    // Offsets count from the start of the file, stub included, so this must be read before the
    // text is appended.
    PutU64(r.TextOffset, file.size());
    PutU32(r.StoredSize, static_cast<uint32_t>(stored.size()));
    PutU32(r.TextSize, static_cast<uint32_t>(text.size()));
    PutU32(r.LineCount, static_cast<uint32_t>(d.Lines.size()));
    r.Storage = d.Deflate ? StoredDeflate : StoredPlain;
    r.PrintEnabled = d.PrintEnabled;
    r.TextFg = d.TextFg;
    r.TextBg = d.TextBg;
    r.StatusFg = d.StatusFg;
    r.StatusBg = d.StatusBg;
    records.push_back(r);
    file += stored;
  }
  // Texts and header are already in place: a hook that adds or drops records leaves the header's
  // EntryCount at the number of documents.
  hook(records);
  uint8_t offset[8];
  PutU64(offset, file.size());
  // The directory's place is known only after the last text. Eight bytes replace eight, so no
  // recorded offset shifts.
  file.replace(headerAt + offsetof(Format2Header, DirectoryOffset), 8, reinterpret_cast<const char*>(offset), 8);
  for (const Format2Record& r : records) AppendBytes(file, &r, sizeof r);
  // Last, so that the sum is made with the hook's changes and the patched header already in the
  // file.
  AppendSum(file);
  return file;
}

inline std::string Format2File(const Format2Catalogue& c, const std::vector<Format2Document>& docs) {
  return Format2File(c, docs, [](std::vector<Format2Record>&) {});
}
inline std::string Format2Single(const Format2Document& d) { return Format2File(Format2Catalogue(), {d}); }
