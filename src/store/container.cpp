// Reading the container behind the reader program: the entry count, the single document's
// record or the catalogue's header and directory, and one document's packed text.
#include "store/container.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/heap.h"
#include "runtime/run_error.h"
#include "store/format2_container.h"
#include "sys/read_all.h"
#include "text/utf8.h"

ReaderState Reader;

namespace {

// Reads up to count bytes at offset; returns how many the file held there.
size_t ReadUpTo(void* into, size_t count, uint64_t offset, const char* doing) {
  const ssize_t n = ReadAt(Reader.File, into, count, static_cast<off_t>(offset));
  if (n < 0) SystemError(errno, doing, Reader.ProgramPath);
  return static_cast<size_t>(n);
}

// A read that must deliver all its bytes: a file that ends before them is error 100.
void ReadExactly(void* into, size_t count, uint64_t offset, const char* doing) {
  if (ReadUpTo(into, count, offset, doing) != count) RunError(ErrorReadShort, doing, Reader.ProgramPath);
}

[[noreturn]] void RefuseContainer(const Text& why) {
  RunErrorWithMessage(ErrorInvalidFormat, why, "reading", Reader.ProgramPath);
}

}  // namespace

bool TitlesUtf8() { return Reader.Format == 2; }

Text EntryTitle(int index) {
  if (index < 1 || index > Reader.EntryCount) return Text();
  if (Reader.Format == 2) return Format2Title(Reader.Directory2[index - 1]);
  // The single form of format 1 has its record alone, and no directory.
  if (Reader.Directory == nullptr) return Reader.CurrentRecord != nullptr ? RecordTitle(*Reader.CurrentRecord) : Text();
  return RecordTitle(Reader.Directory[index - 1]);
}

Text EntryTitleUtf8(int index) { return TitlesUtf8() ? EntryTitle(index) : Utf8FromCp437(EntryTitle(index)); }

bool EntryPrintEnabled(int index) {
  if (index < 1 || index > Reader.EntryCount) return false;
  if (Reader.Format == 2) return Reader.Directory2[index - 1].PrintEnabled != 0;
  if (Reader.Directory == nullptr) return Reader.CurrentRecord != nullptr && Reader.CurrentRecord->PrintEnabled != 0;
  return Reader.Directory[index - 1].PrintEnabled != 0;
}

void LoadEntry(int index) {
  if (Reader.Format == 2) {
    TakeDocumentSettings(Reader.Directory2[index - 1]);
    LoadDocumentText();
  } else {
    TakeDocumentSettings(Reader.Directory[index - 1]);
    LoadPackedText();
  }
}

void TakeDocumentLook(uint8_t printEnabled, uint8_t textFg, uint8_t textBg, uint8_t statusFg, uint8_t statusBg) {
  Reader.PrintEnabled = printEnabled;
  Reader.TextFg = textFg;
  Reader.TextBg = textBg;
  Reader.StatusFg = statusFg;
  Reader.StatusBg = statusBg;
}

void TakeDocumentSettings(const DocumentRecord& record) {
  TakeDocumentLook(record.PrintEnabled, record.TextFg, record.TextBg, record.StatusFg, record.StatusBg);
  Reader.TextOffset = GetU32(record.TextOffset);
  Reader.PackedSize = GetU16(record.PackedSize);
}

void RequireDocumentsBehindProgram() {
  struct stat st;
  if (stat(Reader.ProgramPath.c_str(), &st) != 0) SystemError(errno, "opening", Reader.ProgramPath);
  if (st.st_size <= static_cast<off_t>(Reader.DataStart))
    RunErrorWithMessage(ErrorInvalidFormat,
                        "the file carries no documents: nothing follows the reader program (strip, or a cut, "
                        "removes what was packed behind it)",
                        "reading", Reader.ProgramPath);
}

void OpenContainer() {
  // Read access alone: the file is only read, and a running program cannot be opened for
  // writing on Linux anyway.
  Reader.File = open(Reader.ProgramPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (Reader.File < 0) SystemError(errno, "opening", Reader.ProgramPath);
  struct stat st;
  if (fstat(Reader.File, &st) != 0) SystemError(errno, "reading the size of", Reader.ProgramPath);
  Reader.FileSize = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);

  uint8_t start[7];
  const size_t startBytes = ReadUpTo(start, sizeof start, Reader.DataStart, "reading the document count of");
  if (IsFormat2Start(start, startBytes)) {
    OpenFormat2Container();
    return;
  }
  ReadExactly(&Reader.EntryCount, 1, Reader.DataStart, "reading the document count of");
  // A count of 0 or above 250 is no container this reader can show: the directory holds 250
  // records, and 0 would leave nothing to show.
  if (Reader.EntryCount == 0 || Reader.EntryCount > MaxDocuments)
    RefuseContainer("the document count " + DecimalText(Reader.EntryCount) +
                    " is outside 1 to 250: the file is damaged");
  if (Reader.EntryCount >= 2) {
    ReadCatalogue();
    return;
  }

  Reader.CurrentRecord = static_cast<DocumentRecord*>(TakeBlock(sizeof(DocumentRecord)));
  ReadExactly(Reader.CurrentRecord, sizeof(DocumentRecord), uint64_t(Reader.DataStart) + 1,
              "reading the document record of");
  TakeDocumentSettings(*Reader.CurrentRecord);
  // In the single form the text is everything between the record and the sum.
  Reader.TextOffset = Reader.DataStart + 1 + sizeof(DocumentRecord);
  const int64_t length = int64_t(Reader.FileSize) - int64_t(Reader.DataStart) - SingleFormOverhead;
  if (length > MaxPackedSize) RefuseContainer("the document is larger than 50,000 packed bytes: the file is damaged");
  Reader.PackedSize = static_cast<uint16_t>(length > 0 ? length : 0);
  LoadPackedText();
}

void ReadCatalogue() {
  Reader.Directory = static_cast<DocumentRecord*>(TakeBlock(DirectoryBytes));
  memset(Reader.Directory, 0, DirectoryBytes);
  CatalogueHeader header;
  ReadExactly(&header, sizeof header, Reader.DataStart, "reading the catalogue header of");
  Reader.CatalogueTitle = FieldText(header.TitleLength, header.TitleChars, MaxCatalogueTitleLength);
  Reader.TitleFg = header.TitleFg;
  Reader.TitleBg = header.TitleBg;
  Reader.FillFg = header.FillFg;
  Reader.FillBg = header.FillBg;
  Reader.FillChar = header.FillChar;
  ReadExactly(Reader.Directory, sizeof(DocumentRecord) * Reader.EntryCount, GetU32(header.DirectoryOffset),
              "reading the document directory of");
}

void LoadPackedText() {
  if (Reader.PackedSize > MaxPackedSize)
    RefuseContainer("a document is larger than 50,000 packed bytes: the file is damaged");
  Reader.PackedBuffer = static_cast<uint8_t*>(TakeBlock(PackedBufferBytes));
  // The text may come up short: only what the file holds is unpacked.
  Reader.BytesRead = static_cast<uint16_t>(
      ReadUpTo(Reader.PackedBuffer, Reader.PackedSize, Reader.TextOffset, "reading a document of"));
}

void CloseContainer() {
  if (Reader.File < 0) return;
  const int file = Reader.File;
  Reader.File = -1;
  if (close(file) != 0) SystemError(errno, "closing", Reader.ProgramPath);
}

void ResetReader() {
  if (Reader.File >= 0) close(Reader.File);
  Reader = ReaderState();
}
