// The container reader of the packer's tools.
#include "pack/container_read.h"

#include <cstring>
#include <memory>

#include "pack/format2_read.h"
#include "pack/stub.h"
#include "store/data_start.h"
#include "store/file_sum.h"
#include "store/line_table.h"
#include "store/unpack.h"

namespace {

// Checks no bounds: each caller makes sure of the offset first.
const uint8_t* At(const std::string& bytes, size_t offset) {
  return reinterpret_cast<const uint8_t*>(bytes.data()) + offset;
}

}  // namespace

// Fills the view step by step, so after a failure it still holds what was found up to that point,
// such as the sums. The two sums are stored and not compared here: a true result says that the
// layout could be read, not that the sums agree.
bool ReadReaderFile(const std::string& bytes, ReaderFileView& view, std::string& error) {
  view = ReaderFileView();
  const size_t size = bytes.size();
  view.Size = size;
  view.Arch = ProgramArch(bytes, view.ArchProblem);
  if (size < MinimumSummedSize) {
    error = std::to_string(size) + " bytes is too short for a reader file, which holds at least the " +
            std::to_string(MinimumSummedSize) + " bytes that the self-test reads";
    return false;
  }
  // The sum is the last field of the file. The size check above has to come first, or size -
  // SumSize could wrap below zero.
  view.StoredSum = GetU32(At(bytes, size - SumSize));
  view.ComputedSum = FileSum(At(bytes, 0), size);

  // The program comes first, so its own mark is the first one; a title may hold the same
  // characters further on.
  const std::vector<size_t> marks = FindDataStartMarks(bytes);
  // The four bytes of the stamp follow the mark and must lie inside the file before StampAt reads
  // them.
  if (marks.empty() || marks[0] + DataStartMarkerLength + 4 > size) {
    error = "no reader program: the file has no DataStart mark";
    return false;
  }
  const size_t mark = marks[0];
  view.HasProgram = true;
  view.DataStart = StampAt(bytes, mark);
  // The data must begin behind the stamp itself and leave room for at least the EntryCount byte
  // and the sum.
  if (view.DataStart < mark + DataStartMarkerLength + 4 || size_t(view.DataStart) + 1 + SumSize > size) {
    error = "the program's DataStart stamp (" + std::to_string(view.DataStart) + ") lies outside the file's " +
            std::to_string(size) + " bytes";
    return false;
  }
  const size_t end = size - SumSize;  // the container lies between DataStart and the sum
  // Asked before the first byte is taken as EntryCount, since a format 2 container begins
  // otherwise.
  if (IsFormat2Start(At(bytes, view.DataStart), end - view.DataStart)) return ReadFormat2(bytes, view, error);
  view.EntryCount = *At(bytes, view.DataStart);
  if (view.EntryCount == 0) {
    error = "EntryCount is 0: the file holds no documents";
    return false;
  }
  if (view.EntryCount > MaxDocuments) {
    error = "EntryCount is " + std::to_string(view.EntryCount) + ", more than the " + std::to_string(MaxDocuments) +
            " documents a reader holds";
    return false;
  }

  // A single document has no header or directory: its record follows the count byte at once and
  // its text runs on to the sum. Offset and size therefore come from the layout, not from the
  // record's own fields.
  if (view.EntryCount == 1) {
    if (size_t(view.DataStart) + 1 + sizeof(DocumentRecord) > end) {
      error = "the file ends inside the document record";
      return false;
    }
    DocumentRecord r;
    std::memcpy(&r, At(bytes, view.DataStart + 1), sizeof r);
    view.Records.push_back(r);
    const uint32_t text = view.DataStart + 1 + sizeof(DocumentRecord);
    view.TextOffset.push_back(text);
    view.PackedSize.push_back(static_cast<uint32_t>(end - text));
    return true;
  }

  view.Catalogue = true;
  if (size_t(view.DataStart) + sizeof(CatalogueHeader) > end) {
    error = "the file ends inside the catalogue header";
    return false;
  }
  // The header is read from DataStart itself, so it takes in the EntryCount byte that the single
  // form keeps in front of its record.
  std::memcpy(&view.Header, At(bytes, view.DataStart), sizeof view.Header);
  // Reckoned in 64 bits: an offset near 0xFFFFFFFF plus the records would wrap to a small number
  // in 32 and pass the test against end.
  const uint64_t directory = GetU32(view.Header.DirectoryOffset);
  const uint64_t directoryEnd = directory + uint64_t(view.EntryCount) * sizeof(DocumentRecord);
  if (directory < uint64_t(view.DataStart) + sizeof(CatalogueHeader) || directoryEnd > end) {
    error = "the directory (" + std::to_string(view.EntryCount) + " records of " +
            std::to_string(sizeof(DocumentRecord)) + " bytes at offset " + std::to_string(directory) +
            ") lies outside the container, which runs from " + std::to_string(view.DataStart) + " to " +
            std::to_string(end);
    return false;
  }
  for (size_t i = 0; i < view.EntryCount; ++i) {
    DocumentRecord r;
    std::memcpy(&r, At(bytes, directory + i * sizeof r), sizeof r);
    view.Records.push_back(r);
    // The texts' offsets and sizes are taken over unchecked; DecodeDocument holds them to the
    // file's bounds.
    view.TextOffset.push_back(GetU32(r.TextOffset));
    view.PackedSize.push_back(GetU16(r.PackedSize));
  }
  return true;
}

// Expects an index below the number of records. A damaged offset or size gives fewer lines or
// none, not an error.
std::vector<std::string> DecodeDocument(const std::string& bytes, const ReaderFileView& view, size_t index) {
  const size_t offset = view.TextOffset[index];
  size_t count = view.PackedSize[index];
  if (count > size_t(MaxPackedSize)) count = MaxPackedSize;
  // In a file of 10000 bytes, a text at 9900 that claims 300 bytes is cut to 100; one that starts
  // at or past the end is read as empty.
  if (offset >= bytes.size()) count = 0;
  else if (count > bytes.size() - offset) count = bytes.size() - offset;
  auto table = std::make_unique<LineTable>();
  uint16_t lineCount = 0;
  UnpackText(*table, lineCount, count ? At(bytes, offset) : nullptr, static_cast<uint16_t>(count),
             view.Records[index].ShareTable);
  std::vector<std::string> lines;
  // The table's lines are numbered from 1.
  for (int n = 1; n <= lineCount; ++n) lines.push_back(LineText(*table, n));
  return lines;
}

// Measures the lines without storing them, so it can report a line longer than MaxLineLength.
PackedTextScan ScanPackedText(const uint8_t* packed, size_t count, const uint8_t shareTable[ShareTableSize]) {
  PackedTextScan scan;
  size_t length = 0;
  const size_t codesAfterLastLine = DecodePackedText(packed, count, shareTable, [&](uint8_t ch) {
    if (ch != EndOfLine) {
      ++length;
      return;
    }
    ++scan.Lines;
    // Lines has just been raised, so FirstLongLine counts from 1; the test on the old value of
    // LongLines keeps it at the first one.
    if (length > size_t(MaxLineLength) && scan.LongLines++ == 0) scan.FirstLongLine = scan.Lines;
    if (length > scan.LongestLine) scan.LongestLine = length;
    length = 0;
  });
  // One code behind the last end of line is the filler of an odd number of codes.
  scan.UnfinishedChars = codesAfterLastLine > 1 ? length : 0;
  return scan;
}
