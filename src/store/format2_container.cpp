// Reading a format 2 container: the header, the directory, and one document's stored bytes
// unpacked, each checked against what the file can hold before it is trusted.
#include "store/format2_container.h"

#include <errno.h>
#include <string.h>

#include "runtime/heap.h"
#include "runtime/run_error.h"
#include "store/container.h"
#include "store/inflate.h"
#include "sys/read_all.h"

namespace {

// Ends the run unless all count bytes arrive. The negative result is tested before the cast, since
// -1 turned into a size_t would pass for a huge count and errno would go unreported.
void ReadExactlyAt(void* into, size_t count, uint64_t offset, const char* doing) {
  const ssize_t n = ReadAt(Reader.File, into, count, static_cast<off_t>(offset));
  if (n < 0) SystemError(errno, doing, Reader.ProgramPath);
  if (static_cast<size_t>(n) != count) RunError(ErrorReadShort, doing, Reader.ProgramPath);
}

[[noreturn]] void Refuse(const Text& why) {
  RunErrorWithMessage(ErrorInvalidFormat, why, "reading", Reader.ProgramPath);
}

// Whether count bytes at offset lie before the sum.
bool FileHolds(uint64_t offset, uint64_t count) {
  // The last 4 bytes of the file are the sum, so data has to end before them; a file shorter than
  // that gets an end of 0 instead of a wrapped subtraction.
  const uint64_t end = Reader.FileSize >= SumSize ? uint64_t(Reader.FileSize) - SumSize : 0;
  // The count is compared with the room left, because offset + count could wrap for a 64-bit
  // offset taken from the file. With a FileSize of 10,000 the end is 9,996: at offset 9,900 a
  // count of 96 passes and 97 fails.
  return offset >= Reader.DataStart && offset <= end && count <= end - offset;
}

}  // namespace

Text Format2Title(const Format2Record& record) {
  return FieldText(record.TitleLength, record.TitleChars, Format2TitleBytes);
}

// Copies the numbers unchecked; LoadDocumentText tests them before use. ReleaseDocumentText works
// out its block size from TextSize, so a document still loaded has to be released before this
// overwrites it.
void TakeDocumentSettings(const Format2Record& record) {
  TakeDocumentLook(record.PrintEnabled, record.TextFg, record.TextBg, record.StatusFg, record.StatusBg);
  Reader.StoredOffset = GetU64(record.TextOffset);
  Reader.StoredSize = GetU32(record.StoredSize);
  Reader.TextSize = GetU32(record.TextSize);
  Reader.RecordedLines = GetU32(record.LineCount);
  Reader.Storage = record.Storage;
}

void OpenFormat2Container() {
  Reader.Format = 2;
  Format2Header header;
  if (!FileHolds(Reader.DataStart, sizeof header))
    Refuse("the file ends inside the header of its documents: it is damaged");
  ReadExactlyAt(&header, sizeof header, Reader.DataStart, "reading the document header of");
  // IsFormat2Start accepts any version, so this test comes before any later field is interpreted.
  if (header.Version != Format2Version)
    Refuse("the file was made by a newer folio (its documents are in format " + DecimalText(header.Version) +
           "); this reader reads formats 1 and 2");
  // The range is tested on the full 16 bits: narrowed to EntryCount's single byte first, 257 would
  // pass as 1.
  const unsigned count = GetU16(header.EntryCount);
  if (count < 1 || count > MaxDocuments)
    Refuse("the document count " + DecimalText(count) + " is outside 1 to 250: the file is damaged");
  Reader.EntryCount = static_cast<uint8_t>(count);
  Reader.CatalogueTitle = FieldText(header.TitleLength, header.TitleChars, Format2CatalogueTitleBytes);
  Reader.TitleFg = header.TitleFg;
  Reader.TitleBg = header.TitleBg;
  Reader.FillFg = header.FillFg;
  Reader.FillBg = header.FillBg;
  Reader.FillCode = GetU32(header.FillChar);

  const uint64_t directoryAt = GetU64(header.DirectoryOffset);
  const size_t directoryBytes = size_t(count) * sizeof(Format2Record);
  if (!FileHolds(directoryAt, directoryBytes))
    Refuse("the directory of documents lies outside the file: it is damaged");
  Reader.Directory2 = static_cast<Format2Record*>(TakeBlock(directoryBytes));
  ReadExactlyAt(Reader.Directory2, directoryBytes, directoryAt, "reading the document directory of");
  // A catalogue stops at its directory; its documents are loaded one at a time through LoadEntry.
  if (count > 1) return;

  Reader.CurrentRecord2 = static_cast<Format2Record*>(TakeBlock(sizeof(Format2Record)));
  memcpy(Reader.CurrentRecord2, &Reader.Directory2[0], sizeof(Format2Record));
  TakeDocumentSettings(*Reader.CurrentRecord2);
  LoadDocumentText();
}

// Stores where each line starts, then the text's size as a closing offset, and returns the line
// count. "ab\ncd" gives 0, 3, 5 and returns 2; "ab\n" gives 0, 3 and returns 1; an empty text
// gives just 0 and returns 0. Counting goes on past capacity without storing, so the caller can
// see that the text has more lines than expected.
uint32_t IndexLines(const char* text, uint32_t size, uint32_t* starts, uint32_t capacity) {
  uint32_t lines = 0;
  uint32_t lineStart = 0;
  for (const char* p = text; p < text + size;) {
    const void* end = memchr(p, '\n', static_cast<size_t>(text + size - p));
    if (lines < capacity) starts[lines] = lineStart;
    ++lines;
    if (end == nullptr) break;
    p = static_cast<const char*>(end) + 1;
    lineStart = static_cast<uint32_t>(p - text);
  }
  if (lines < capacity) starts[lines] = size;
  return lines;
}

void LoadDocumentText() {
  // The sizes come from the file, so they are tested before any block is taken. This limit also
  // keeps TextSize + 1 below from wrapping and the line count within int32_t.
  if (Reader.TextSize > MaxDocumentTextSize)
    Refuse("a document is larger than 1 GiB of text: the file is damaged");
  if (!FileHolds(Reader.StoredOffset, Reader.StoredSize))
    Refuse("a document's stored bytes lie outside the file: it is damaged");
  if (Reader.Storage != StoredPlain && Reader.Storage != StoredDeflate)
    Refuse("a document is stored in a way this reader does not know (" + DecimalText(Reader.Storage) +
           "): the file was made by a newer folio");
  // Plain text is read straight into a block sized by TextSize, so a larger StoredSize would write
  // past its end.
  if (Reader.Storage == StoredPlain && Reader.StoredSize != Reader.TextSize)
    Refuse("a document's stored size is not its text size: the file is damaged");
  // A line takes at least its line feed, so the count cannot pass the size (but for a last
  // line without one).
  if (Reader.RecordedLines > Reader.TextSize + 1)
    Refuse("a document records more lines than its text can hold: the file is damaged");

  // One byte more than the text, so that an empty document still takes a block.
  Reader.DocumentText = static_cast<char*>(TakeBlock(size_t(Reader.TextSize) + 1));
  if (Reader.Storage == StoredPlain) {
    ReadExactlyAt(Reader.DocumentText, Reader.StoredSize, Reader.StoredOffset, "reading a document of");
  } else {
    uint8_t* stored = static_cast<uint8_t*>(TakeBlock(size_t(Reader.StoredSize) + 1));
    ReadExactlyAt(stored, Reader.StoredSize, Reader.StoredOffset, "reading a document of");
    const bool whole = InflateRaw(stored, Reader.StoredSize, reinterpret_cast<uint8_t*>(Reader.DocumentText),
                                  Reader.TextSize);
    // Given back before the result is tested, because Refuse does not return.
    ReleaseBlock(stored, size_t(Reader.StoredSize) + 1);
    if (!whole) Refuse("a document's compressed text is damaged");
  }
  // The index is made in one pass, in a block of the size the record gives; a text that does
  // not bear the count out is refused, the block given back first.
  const size_t indexBytes = (size_t(Reader.RecordedLines) + 1) * sizeof(uint32_t);
  uint32_t* starts = static_cast<uint32_t*>(TakeBlock(indexBytes));
  // The extra slot is for the closing offset, which DocumentLine reads as the end of the last
  // line.
  const uint32_t lines = IndexLines(Reader.DocumentText, Reader.TextSize, starts, Reader.RecordedLines + 1);
  if (lines != Reader.RecordedLines) {
    ReleaseBlock(starts, indexBytes);
    Refuse("a document holds " + DecimalText(lines) + " lines where its record says " +
           DecimalText(Reader.RecordedLines) + ": the file is damaged");
  }
  // Published only once the counts agree, so LineCount + 1 is the number of slots taken, which
  // ReleaseDocumentText relies on.
  Reader.LineStarts = starts;
  Reader.LineCount = static_cast<int32_t>(lines);
  Reader.LinesUtf8 = true;
}

// The block sizes are recomputed from LineCount and TextSize, so both must be unchanged since
// loading, and LineCount is cleared only afterwards. With the pointers null, a second call
// releases nothing.
void ReleaseDocumentText() {
  if (Reader.LineStarts != nullptr)
    ReleaseBlock(Reader.LineStarts, (size_t(Reader.LineCount) + 1) * sizeof(uint32_t));
  if (Reader.DocumentText != nullptr) ReleaseBlock(Reader.DocumentText, size_t(Reader.TextSize) + 1);
  Reader.LineStarts = nullptr;
  Reader.DocumentText = nullptr;
  Reader.LinesUtf8 = false;
  Reader.LineCount = 0;
}
