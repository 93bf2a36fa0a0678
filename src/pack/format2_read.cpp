// The format 2 side of the packer's tools.
#include "pack/format2_read.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pack/cp437_convert.h"
#include "pack/deflate_text.h"
#include "pack/inspect.h"
#include "pack/settings.h"
#include "pack/text_columns.h"
#include "pack/unicode_rules.h"
#include "store/line_table.h"
#include "text/utf8.h"

namespace {

// Checks nothing: the caller must have shown that offset, and what it reads from there, lies
// inside bytes.
const uint8_t* At(const std::string& bytes, uint64_t offset) {
  return reinterpret_cast<const uint8_t*>(bytes.data()) + offset;
}

// The first byte behind the header, and so the lowest offset that a text or the directory may
// have. The sum is made in 64 bits, so a large DataStart cannot wrap it.
uint64_t TextsStart(const ReaderFileView& view) { return uint64_t(view.DataStart) + sizeof(Format2Header); }

bool ColoursInRange(uint8_t fg, uint8_t bg) { return fg <= 15 && bg <= 7; }

std::string CodePointText(uint32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", c);
  return code;
}

// Pads by screen columns, not bytes: "é" is two bytes but one column, and counting bytes would
// shift the columns behind it. Text that is already wide enough is returned uncut.
std::string Padded(const std::string& text, size_t width) {
  const size_t used = Utf8Columns(text);
  return used >= width ? text : text + std::string(width - used, ' ');
}

// Counts bytes, so it suits only ASCII text such as the numbers of the list.
std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A title field's problems: its length, its UTF-8, its control characters and its width.
void CheckTitle(const std::string& which, uint8_t length, size_t capacity, const std::string& title, size_t columns,
                std::vector<std::string>& problems) {
  // The title passed in is already cut to the field, so only the stored length can show that it
  // was too long. The other checks are skipped then, as the cut may have split a character.
  if (length > capacity) {
    problems.push_back(which + "'s length is " + std::to_string(length) + ", more than the field's " +
                       std::to_string(capacity) + " bytes");
    return;
  }
  for (size_t i = 0; i < title.size();) {
    char32_t c;
    i += DecodeUtf8Step(title.data(), i, title.size(), c);
    if (c == InvalidUtf8) {
      problems.push_back(which + " holds malformed UTF-8");
      return;
    }
    if (IcuCharColumns(c) < 0) {
      problems.push_back(which + " holds a control character");
      return;
    }
  }
  // Only a title of well-formed UTF-8 without control characters gets this far, so the width is
  // that of real characters.
  if (Utf8Columns(title) > columns)
    problems.push_back(which + " is " + std::to_string(Utf8Columns(title)) + " columns wide, more than " +
                       std::to_string(columns));
}

}  // namespace

// Needs view.DataStart set and at least SumSize bytes in the file, or the subtraction for end
// would wrap. Records are appended to view.Records2, which must come in empty. On failure the view
// stays partly filled.
bool ReadFormat2(const std::string& bytes, ReaderFileView& view, std::string& error) {
  view.Format = Format2;
  const uint64_t end = bytes.size() - SumSize;
  if (TextsStart(view) > end) {
    error = "the file ends inside the format 2 header";
    return false;
  }
  // Copied out and not read in place, because the header follows a program of any length and may
  // lie at any alignment.
  std::memcpy(&view.Header2, At(bytes, view.DataStart), sizeof view.Header2);
  const Format2Header& h = view.Header2;
  // The version comes first, since the meaning of the other fields depends on it.
  if (h.Version != Format2Version) {
    error = h.Version > Format2Version
                ? "the file is of format version " + std::to_string(h.Version) + ", made by a newer folio; this one "
                  "reads versions 1 and 2"
                : "the format 2 header gives version " + std::to_string(h.Version) + ", which no folio writes";
    return false;
  }
  const size_t count = GetU16(h.EntryCount);
  if (count == 0 || count > size_t(MaxDocuments)) {
    error = "the entry count is " + std::to_string(count) + "; a reader holds 1 to " + std::to_string(MaxDocuments) +
            " documents";
    return false;
  }
  view.Catalogue = count > 1;
  view.DirectoryOffset = GetU64(h.DirectoryOffset);
  const uint64_t directory = view.DirectoryOffset;
  // The order matters: directory > end is ruled out before end - directory is formed, which would
  // wrap otherwise. Dividing the room by the record size counts the whole records that fit. With
  // room for two and a half records, a count of 2 passes and 3 is refused; bytes left over behind
  // the records are accepted.
  if (directory < TextsStart(view) || directory > end || (end - directory) / sizeof(Format2Record) < count) {
    error = "the directory (" + std::to_string(count) + " records of " + std::to_string(sizeof(Format2Record)) +
            " bytes at offset " + std::to_string(directory) + ") lies outside the container, which runs from " +
            std::to_string(TextsStart(view)) + " to " + std::to_string(end);
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    Format2Record r;
    std::memcpy(&r, At(bytes, directory + i * sizeof r), sizeof r);
    view.Records2.push_back(r);
  }
  return true;
}

size_t Format2DocumentCount(const ReaderFileView& view) { return view.Records2.size(); }

// The stored length may exceed the field, so it is capped here to keep the read inside TitleChars;
// CheckTitle reports the excess.
std::string Format2Title(const Format2Record& r) {
  return std::string(reinterpret_cast<const char*>(r.TitleChars), std::min<size_t>(r.TitleLength, Format2TitleBytes));
}

std::string Format2CatalogueTitle(const Format2Header& h) {
  return std::string(reinterpret_cast<const char*>(h.TitleChars),
                     std::min<size_t>(h.TitleLength, Format2CatalogueTitleBytes));
}

// Gets one document's text and holds it against its record: place, size, storage, last line feed,
// line count. Needs a view that ReadFormat2 filled with success, and an index below
// Format2DocumentCount. When it fails, text may still hold what was unpacked, so callers must go
// by the result.
bool Format2Text(const std::string& bytes, const ReaderFileView& view, size_t index, std::string& text,
                 std::string& error) {
  text.clear();
  const Format2Record& r = view.Records2[index];
  const uint64_t offset = GetU64(r.TextOffset), stored = GetU32(r.StoredSize), size = GetU32(r.TextSize);
  const uint64_t from = TextsStart(view), to = view.DirectoryOffset;
  // The subtraction is reached only when offset <= to, so it cannot wrap, whereas offset + stored
  // could, offset being any 64-bit value. With to at 5000 and offset at 4900, 100 stored bytes
  // pass and 101 do not.
  if (offset < from || offset > to || stored > to - offset) {
    error = "its stored text (" + std::to_string(stored) + " bytes at offset " + std::to_string(offset) +
            ") runs outside the space between the header and the directory, " + std::to_string(from) + " to " +
            std::to_string(to);
    return false;
  }
  // Checked before unpacking, as this size is the bound that InflateRaw lets the text grow to.
  if (size > MaxDocumentTextSize) {
    error = "its text size of " + std::to_string(size) + " bytes is more than the " +
            std::to_string(MaxDocumentTextSize) + " a document may have";
    return false;
  }
  if (r.Storage == StoredPlain) {
    if (stored != size) {
      error = "its text is stored as it is in " + std::to_string(stored) + " bytes, but its text size is " +
              std::to_string(size);
      return false;
    }
    text.assign(reinterpret_cast<const char*>(At(bytes, offset)), stored);
  } else if (r.Storage == StoredDeflate) {
    if (!InflateRaw(At(bytes, offset), stored, size, text, error)) return false;
  } else {
    error = "its storage is " + std::to_string(r.Storage) + ", which this folio does not know (0 plain, 1 DEFLATE)";
    return false;
  }
  // An empty text is valid and has 0 lines. Any other must end its last line, which makes the
  // number of line feeds the number of lines.
  if (!text.empty() && text.back() != '\n') {
    error = "its text does not end with a line feed";
    return false;
  }
  size_t lines = 0;
  // Each search starts one past the last line feed found: "a\nb\n" gives 2. Behind the final one
  // the length left is 0, so memchr returns null and the loop ends.
  for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', text.data() + text.size() - p)));
       ++p)
    ++lines;
  if (lines != GetU32(r.LineCount)) {
    error = "its record gives " + std::to_string(GetU32(r.LineCount)) + " lines, but its text has " +
            std::to_string(lines);
    return false;
  }
  return true;
}

// Collects every problem it finds where ReadFormat2 stops at the first, so one damaged document
// does not hide the state of the others. An empty result means that no check failed.
std::vector<std::string> Format2Problems(const std::string& bytes, const ReaderFileView& view) {
  std::vector<std::string> problems;
  const Format2Header& h = view.Header2;
  if (view.Catalogue) {
    CheckTitle("the catalogue title", h.TitleLength, Format2CatalogueTitleBytes, Format2CatalogueTitle(h),
               MaxCatalogueTitleColumns, problems);
    if (!ColoursInRange(h.TitleFg, h.TitleBg))
      problems.push_back("the catalogue's title colours (" + ColourPairText(h.TitleFg, h.TitleBg) + ") are out of range");
    if (!ColoursInRange(h.FillFg, h.FillBg))
      problems.push_back("the catalogue's backdrop colours (" + ColourPairText(h.FillFg, h.FillBg) + ") are out of range");
    const uint32_t fill = GetU32(h.FillChar);
    // Exactly one column is asked for: a control character (negative), a combining mark (0) and a
    // wide character (2) are all reported.
    if (IcuCharColumns(fill) != 1)
      problems.push_back("the catalogue's backdrop character " + CodePointText(fill) + " does not take one column");
  }
  std::string text, error;
  for (size_t i = 0; i < view.Records2.size(); ++i) {
    const Format2Record& r = view.Records2[i];
    const std::string which = "document " + std::to_string(i + 1) + ": ";
    CheckTitle(which + "its title", r.TitleLength, Format2TitleBytes, Format2Title(r), MaxTitleColumns, problems);
    if (!ColoursInRange(r.TextFg, r.TextBg))
      problems.push_back(which + "its text colours (" + ColourPairText(r.TextFg, r.TextBg) + ") are out of range");
    if (!ColoursInRange(r.StatusFg, r.StatusBg))
      problems.push_back(which + "its status colours (" + ColourPairText(r.StatusFg, r.StatusBg) + ") are out of range");
    if (!Format2Text(bytes, view, i, text, error)) {
      problems.push_back(which + error);
      // Without a verified text there is nothing to scan, so the next document follows.
      continue;
    }
    // What the reader shows as "?" or cuts: worth knowing, as the packer writes none of it.
    size_t line = 1, column = 0, malformed = 0, controls = 0, wide = 0;
    size_t firstMalformed = 0, firstControl = 0, firstWide = 0;
    for (size_t at = 0; at < text.size();) {
      char32_t c;
      at += DecodeUtf8Step(text.data(), at, text.size(), c);
      if (c == '\n') {
        // The width is judged at the line feed, which misses no line because Format2Text accepts
        // only texts that end with one. The count goes up only for a line that is too wide, and
        // the first such line leaves its number in firstWide.
        if (column > size_t(MaxLineLength) && wide++ == 0) firstWide = line;
        ++line;
        column = 0;
        continue;
      }
      // A malformed sequence counts as one column, and so does a control character below, because
      // the reader shows a "?" for either.
      const int w = c == InvalidUtf8 ? 1 : IcuCharColumns(c);
      if (c == InvalidUtf8 && malformed++ == 0) firstMalformed = line;
      if (w < 0 && controls++ == 0) firstControl = line;
      column += w < 0 ? 1 : size_t(w);
    }
    if (malformed > 0)
      problems.push_back(which + std::to_string(malformed) + " malformed UTF-8 sequences (the first on line " +
                         std::to_string(firstMalformed) + "), which the reader shows as \"?\"");
    if (controls > 0)
      problems.push_back(which + std::to_string(controls) + " control characters (the first on line " +
                         std::to_string(firstControl) + "), which the reader shows as \"?\"");
    if (wide > 0)
      problems.push_back(which + std::to_string(wide) + " lines are wider than " + std::to_string(MaxLineLength) +
                         " columns (the first is line " + std::to_string(firstWide) + ")");
  }
  return problems;
}

// Lists what the records claim without unpacking or checking a text, so a damaged file can still
// be listed once ReadFormat2 has accepted its layout.
std::string Format2ListText(const ReaderFileView& view) {
  const size_t count = view.Records2.size();
  std::string out = view.Catalogue ? "catalogue of " + std::to_string(count) + " documents, format 2\n"
                                   : "single document, format 2\n";
  out += "program: " + std::to_string(view.DataStart) + " bytes, " + ProgramText(view) + "\n";
  const Format2Header& h = view.Header2;
  if (view.Catalogue) {
    out += "title: \"" + Format2CatalogueTitle(h) + "\" in " + ColourPairText(h.TitleFg, h.TitleBg) + "\n";
    const uint32_t fill = GetU32(h.FillChar);
    std::string shown;
    // A character of another width would upset the line, so the quotes stay empty and the code
    // point alone identifies it.
    if (IcuCharColumns(fill) == 1) AppendUtf8(shown, fill);
    out += "backdrop: \"" + shown + "\" (" + CodePointText(fill) + ") in " + ColourPairText(h.FillFg, h.FillBg) + "\n";
  }
  out += "  #  " + Padded("title", size_t(MaxTitleColumns)) + "     lines     stored       text  print  text colours / "
         "status colours\n";
  for (size_t i = 0; i < count; ++i) {
    const Format2Record& r = view.Records2[i];
    // DEFLATE goes unmarked; only plain or unknown storage gets a word behind the text size.
    const std::string storage = r.Storage == StoredDeflate ? "" : r.Storage == StoredPlain ? " plain" : " ?";
    out += RightAligned(std::to_string(i + 1), 3) + "  " + Padded(Format2Title(r), size_t(MaxTitleColumns)) + "  " +
           RightAligned(std::to_string(GetU32(r.LineCount)), 8) + "  " +
           RightAligned(std::to_string(GetU32(r.StoredSize)), 9) + "  " +
           RightAligned(std::to_string(GetU32(r.TextSize)), 9) + storage + "  " + (r.PrintEnabled ? "on   " : "off  ") +
           "  " + ColourPairText(r.TextFg, r.TextBg) + " / " + ColourPairText(r.StatusFg, r.StatusBg) + "\n";
  }
  return out;
}

// Gives one byte for each character, or "?" where the code page lacks it, so columns of
// single-width text stay aligned. The count in replaced is added to, not reset, so a caller can
// total several texts.
std::string Cp437FromText(const std::string& utf8, size_t& replaced) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[at]);
    // ASCII bypasses AppendCp437, which has no exact form for control characters: a line feed sent
    // through it would come out as "?".
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++at;
      continue;
    }
    char32_t c;
    at += DecodeUtf8Step(utf8.data(), at, utf8.size(), c);
    const size_t before = out.size();
    if (c == InvalidUtf8 || AppendCp437(c, out) != Cp437Match::Exact) {
      out.resize(before);
      out.push_back('?');
      ++replaced;
    }
  }
  return out;
}
