// Writing the documents as plain UTF-8 text, for a reader whose output goes to a pipe or a
// file instead of a terminal.
#include "app/plain_output.h"

#include <unistd.h>

#include <cerrno>

#include "screen/glyphs.h"
#include "screen/runtime.h"
#include "store/container.h"
#include "verify/self_verify.h"

namespace {

void AppendUtf8(Text& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void WriteAll(int out, const Text& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(out, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) SystemError(n < 0 ? errno : EIO, "writing the documents to", "standard output");
    done += static_cast<size_t>(n);
  }
}

// Unpacks the loaded packed text through the share table and writes its lines.
void WriteLoadedDocument(int out, const uint8_t shareTable[ShareTableSize]) {
  LineTable* lines = static_cast<LineTable*>(TakeBlock(sizeof(LineTable)));
  uint16_t count = 0;
  UnpackText(*lines, count, Reader.PackedBuffer, Reader.BytesRead, shareTable);
  ReleaseBlock(Reader.PackedBuffer, PackedBufferBytes);
  Reader.PackedBuffer = nullptr;
  Text text;
  for (int n = 1; n <= count; ++n) text += LineAsUtf8(LineText(*lines, n)) + "\n";
  ReleaseBlock(lines, sizeof(LineTable));
  WriteAll(out, text);
}

int WriteDocuments(const Text& programPath, uint32_t dataStart, int out) {
  Reader.DataStart = dataStart;
  Reader.ProgramPath = programPath;
  RequireDocumentsBehindProgram();
  if (!FileMatchesItsSum(programPath)) {
    const Text warning = NamePart(programPath) + " has failed the self-verification test!!\n";
    WriteAll(STDERR_FILENO, warning);
    return 0;
  }
  OpenContainer();
  if (Reader.EntryCount == 1) {
    WriteLoadedDocument(out, Reader.CurrentRecord->ShareTable);
  } else {
    for (int i = 0; i < Reader.EntryCount; ++i) {
      const DocumentRecord& record = Reader.Directory[i];
      Text heading = i == 0 ? Text() : Text("\n");
      heading += LineAsUtf8(RecordTitle(record));
      heading += "\n\n";
      WriteAll(out, heading);
      TakeDocumentSettings(record);
      LoadPackedText();
      WriteLoadedDocument(out, record.ShareTable);
    }
  }
  CloseContainer();
  return 0;
}

}  // namespace

Text LineAsUtf8(const Text& line) {
  Text out;
  for (unsigned char c : line) AppendUtf8(out, Cp437ToUnicode[c]);
  return out;
}

int WriteDocumentsAsText(const Text& programPath, uint32_t dataStart, int out) {
  ResetRuntime();
  ResetReader();
  int exitCode = 0;
  try {
    exitCode = WriteDocuments(programPath, dataStart, out);
  } catch (const ProgramEnd& end) {
    exitCode = end.ExitCode;
  }
  ResetReader();
  ReleaseAllBlocks();
  return exitCode;
}
