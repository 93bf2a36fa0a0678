// Listing, checking and extracting reader files.
#include "pack/inspect.h"

#include <cstdio>

#include "pack/cp437_convert.h"
#include "pack/format2_read.h"
#include "pack/settings.h"
#include "text/glyphs.h"
#include "store/file_sum.h"
#include "store/integrity.h"
#include "store/line_table.h"

namespace {

// Turns reader files into text for people: a table of the documents, a list of problems, and the
// names and contents of extracted files. Listing and checking hand format 2 over to its own
// functions and work through the format 1 records here. For a single document both ask
// CheckIntegrity and SingleTextEnd where the text stops, since the whole-file record follows it
// directly. ListText needs a view read from the same bytes, while CheckProblems reads its own and
// goes on to the layout only if that succeeds.
std::string Padded(const std::string& text, size_t visible, size_t width) {
  return visible >= width ? text : text + std::string(width - visible, ' ');
}

// Width is counted in bytes, which suits the numbers it is used for. A longer number is kept whole
// and pushes the row out rather than losing digits.
std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Ten characters and the terminating zero, well within the buffer.
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// Shows the glyph and the byte behind it, since many glyphs look alike or blank: 0x41 gives "A"
// (0x41).
std::string FillCharText(uint8_t ch) {
  char code[16];
  std::snprintf(code, sizeof code, " (0x%02X)", ch);
  std::string text = "\"";  // appended, as GCC 12 warns falsely about "\"" + text
  text += Utf8FromCp437(std::string(1, static_cast<char>(ch)));
  text += '"';
  return text + code;
}

// Sixteen foreground colours but only eight backgrounds: 15 on 7 passes, 7 on 8 does not.
bool ColoursInRange(uint8_t fg, uint8_t bg) { return fg <= 15 && bg <= 7; }

}  // namespace

std::string ProgramText(const ReaderFileView& view) {
  return view.Arch == ReaderArch::Unknown ? "for no machine that folio knows (" + view.ArchProblem + ")"
                                          : std::string("for ") + ArchName(view.Arch);
}

std::string ListText(const std::string& bytes, const ReaderFileView& view) {
  if (view.Format == 2) return Format2ListText(view);
  std::string out =
      view.Catalogue ? "catalogue of " + std::to_string(view.EntryCount) + " documents\n" : "single document\n";
  out += "program: " + std::to_string(view.DataStart) + " bytes, " + ProgramText(view) + "\n";
  if (view.Catalogue) {
    const CatalogueHeader& h = view.Header;
    out += "title: \"" + Utf8FromCp437(FieldText(h.TitleLength, h.TitleChars, MaxCatalogueTitleLength)) + "\" in " +
           ColourPairText(h.TitleFg, h.TitleBg) + "\n";
    out += "backdrop: " + FillCharText(h.FillChar) + " in " + ColourPairText(h.FillFg, h.FillBg) + "\n";
  }
  out += "  #  " + Padded("title", 5, MaxTitleLength) + "  lines  packed  print  text colours / status colours\n";
  // A single document's size is that of its text, without the whole-file record behind it.
  const IntegrityCheck integrity = CheckIntegrity(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  for (size_t i = 0; i < view.Records.size(); ++i) {
    const DocumentRecord& r = view.Records[i];
    const std::string title = RecordTitle(r);
    // The line count comes from decoding the whole text.
    const size_t lines = DecodeDocument(bytes, view, i).size();
    size_t packed = view.PackedSize[i];
    if (!view.Catalogue && integrity.State != IntegrityState::Absent) {
      const size_t end = SingleTextEnd(reinterpret_cast<const uint8_t*>(bytes.data()), view.TextOffset[i], integrity);
      // The size is only ever lowered. With the text at 1000, a packed size of 500 and an end of
      // 1480, the table shows 480. The first test keeps the unsigned subtraction from wrapping
      // when the end lies before the text.
      if (end >= view.TextOffset[i] && end - view.TextOffset[i] < packed) packed = end - view.TextOffset[i];
    }
    // The width comes from the code page 437 title, one byte a column; its UTF-8 form can have
    // more bytes than it shows columns, which would spoil the padding.
    out += RightAligned(std::to_string(i + 1), 3) + "  " + Padded(Utf8FromCp437(title), title.size(), MaxTitleLength) +
           "  " + RightAligned(std::to_string(lines), 5) + "  " + RightAligned(std::to_string(packed), 6) +
           "  " + (r.PrintEnabled ? "on   " : "off  ") + "  " + ColourPairText(r.TextFg, r.TextBg) + " / " +
           ColourPairText(r.StatusFg, r.StatusBg) + "\n";
  }
  return out;
}

// Gathers problems instead of stopping at the first, as far as the file can be read. The sum and
// the machine are judged before the result of ReadReaderFile, so a damaged file reports them along
// with the reason it could not be read.
std::vector<std::string> CheckProblems(const std::string& bytes) {
  std::vector<std::string> problems;
  ReaderFileView view;
  std::string error;
  const bool readable = ReadReaderFile(bytes, view, error);
  // A file below the minimum size is too short for its sum to be compared, so only the reading
  // error speaks for it.
  if (view.Size >= MinimumSummedSize && view.StoredSum != view.ComputedSum)
    problems.push_back("the stored sum " + Hex(view.StoredSum) + " differs from the sum of the file's first and last blocks, " +
                       Hex(view.ComputedSum) + ": the file was changed, cut short or added to since it was built");
  // A machine runs only a program made for it: the kernel refuses the rest before the
  // reader could say anything.
  if (view.Arch == ReaderArch::Unknown) problems.push_back(view.ArchProblem + ": no machine will run it");
  // Without a readable layout the records and offsets below mean nothing, so the list ends with
  // the reason.
  if (!readable) {
    problems.push_back(error);
    return problems;
  }
  const IntegrityCheck integrity = CheckIntegrity(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // Only a digest that differs is a problem; a file without the record passes.
  if (integrity.State == IntegrityState::Mismatch) problems.push_back(DescribeIntegrity(integrity));
  if (view.Format == 2) {
    for (std::string& p : Format2Problems(bytes, view)) problems.push_back(std::move(p));
    return problems;
  }
  if (view.Catalogue) {
    const CatalogueHeader& h = view.Header;
    if (h.TitleLength > MaxCatalogueTitleLength)
      problems.push_back("the catalogue title's length is " + std::to_string(h.TitleLength) + ", more than " +
                         std::to_string(MaxCatalogueTitleLength));
    if (!ColoursInRange(h.TitleFg, h.TitleBg))
      problems.push_back("the catalogue's title colours (" + ColourPairText(h.TitleFg, h.TitleBg) + ") are out of range");
    if (!ColoursInRange(h.FillFg, h.FillBg))
      problems.push_back("the catalogue's backdrop colours (" + ColourPairText(h.FillFg, h.FillBg) + ") are out of range");
  }
  // Texts must end before the sum. The whole-file record is not taken off here, because a single
  // document's size may run over it; that is settled further down.
  const size_t containerEnd = view.Size - SumSize;
  for (size_t i = 0; i < view.Records.size(); ++i) {
    const DocumentRecord& r = view.Records[i];
    const std::string which = "document " + std::to_string(i + 1) + ": ";
    // The field checks do not exclude one another, so one document can add several lines to the
    // list.
    if (r.TitleLength > MaxTitleLength)
      problems.push_back(which + "its title's length is " + std::to_string(r.TitleLength) + ", more than " +
                         std::to_string(MaxTitleLength));
    if (!ColoursInRange(r.TextFg, r.TextBg))
      problems.push_back(which + "its text colours (" + ColourPairText(r.TextFg, r.TextBg) + ") are out of range");
    if (!ColoursInRange(r.StatusFg, r.StatusBg))
      problems.push_back(which + "its status colours (" + ColourPairText(r.StatusFg, r.StatusBg) + ") are out of range");
    const uint64_t offset = view.TextOffset[i], size = view.PackedSize[i];
    if (size > uint64_t(MaxPackedSize))
      problems.push_back(which + "its packed text of " + std::to_string(size) + " bytes is more than the " +
                         std::to_string(MaxPackedSize) + " that the reader loads");
    // A text that ends exactly at containerEnd is still inside.
    if (offset < view.DataStart || offset + size > containerEnd) {
      problems.push_back(which + "its packed text (" + std::to_string(size) + " bytes at offset " +
                         std::to_string(offset) + ") runs outside the container, which ends at " +
                         std::to_string(containerEnd));
      // Scanning this text would read beyond the bytes in memory, so it is passed over and the
      // next document is checked.
      continue;
    }
    // The scan covers no more than the reader loads, so that the line counts and cuts reported are
    // those a user would meet.
    size_t loaded = size < uint64_t(MaxPackedSize) ? size_t(size) : size_t(MaxPackedSize);
    // A single document's text runs on into the whole-file record, which the decoder drops as
    // an unfinished line: the text proper ends before it.
    if (!view.Catalogue && integrity.State != IntegrityState::Absent) {
      const size_t end = SingleTextEnd(reinterpret_cast<const uint8_t*>(bytes.data()), offset, integrity);
      if (end >= offset && end - offset < loaded) loaded = end - offset;
    }
    // From here loaded is at most size, and size was held to the container above, so the scan
    // stays within bytes.
    const PackedTextScan scan =
        ScanPackedText(reinterpret_cast<const uint8_t*>(bytes.data()) + offset, loaded, r.ShareTable);
    // Exactly MaxLines lines is still in order.
    if (scan.Lines > size_t(MaxLines))
      problems.push_back(which + "it has " + std::to_string(scan.Lines) + " lines; the reader shows only the first " +
                         std::to_string(MaxLines));
    if (scan.LongLines > 0)
      problems.push_back(which + std::to_string(scan.LongLines) + " lines are longer than " +
                         std::to_string(MaxLineLength) + " characters (the first is line " +
                         std::to_string(scan.FirstLongLine) + ", the longest has " + std::to_string(scan.LongestLine) +
                         "); the reader cuts them");
    if (scan.UnfinishedChars > 0)
      problems.push_back(which + "its text ends inside a line; the reader drops its last " +
                         std::to_string(scan.UnfinishedChars) + " characters");
  }
  return problems;
}

// Works from the bytes alone, without a view, so it needs no successful ReadReaderFile first.
std::string IntegrityText(const std::string& bytes) {
  return DescribeIntegrity(CheckIntegrity(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

namespace {

// Zeros in front make the names sort in document order: 7 of 120 gives "007-" with a title and
// "007" without.
std::string NumberedName(size_t number, size_t count, bool titled) {
  std::string digits = std::to_string(number);
  const size_t width = std::to_string(count).size();
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return titled ? digits + "-" : digits;
}

// Only "/" cannot stand in a Linux file name; a control character would act on the terminal
// of whoever lists the directory.
void AppendNameChar(std::string& name, char32_t c) {
  // The range from 0x7F covers DEL and the C1 controls, which some terminals obey just as they do
  // escape sequences.
  const bool refused = c == U'/' || c < 0x20 || (c >= 0x7F && c <= 0x9F);
  if (refused)
    name.push_back('_');
  else
    AppendUtf8(name, c);
}

}  // namespace

// Without a title the name is the number alone, such as "3.txt", with no hyphen left hanging.
std::string ExtractName(size_t number, size_t count, const std::string& title) {
  std::string name = NumberedName(number, count, !title.empty());
  // The title as the reader shows it. The glyph table gives no control character, and the
  // check keeps it so.
  for (unsigned char c : title) AppendNameChar(name, Cp437ToUnicode[c]);
  return name + ".txt";
}

std::string ExtractUtf8Name(size_t number, size_t count, const std::string& title) {
  std::string name = NumberedName(number, count, !title.empty());
  for (size_t at = 0; at < title.size();) {
    char32_t c;
    // The loop advances by what the step returns, so it relies on every step taking at least one
    // byte, malformed input included.
    at += DecodeUtf8Step(title.data(), at, title.size(), c);
    // InvalidUtf8 is a marker beyond Unicode and has no encoding, so it must be replaced before it
    // reaches AppendUtf8.
    AppendNameChar(name, c == InvalidUtf8 ? U'?' : c);
  }
  return name + ".txt";
}

// Every line gets its line feed, the last one too; no lines at all give an empty text.
std::string ExtractText(const std::vector<std::string>& lines, bool utf8) {
  std::string out;
  for (const std::string& line : lines) {
    out += utf8 ? std::string(Utf8FromCp437(line)) : line;
    out.push_back('\n');
  }
  return out;
}
