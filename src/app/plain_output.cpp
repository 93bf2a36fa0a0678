// Writing the documents as plain UTF-8 text, for a reader whose output goes to a pipe or a
// file instead of a terminal.
#include "app/plain_output.h"

#include <unistd.h>

#include "runtime/heap.h"
#include "runtime/run_error.h"
#include "screen/console.h"
#include "text/utf8.h"
#include "sys/write_all.h"
#include "store/container.h"
#include "store/loaded_text.h"
#include "verify/self_verify.h"

namespace {

void WriteOut(int out, const Text& bytes) {
  const int err = WriteAll(out, bytes);
  if (err != 0) SystemError(err, "writing the documents to", "standard output");
}

// Unpacks the loaded packed text through the share table and writes its lines.
void WriteLoadedDocument(int out, const uint8_t shareTable[ShareTableSize]) {
  uint16_t count = 0;
  LineTable* lines = UnpackLoadedText(shareTable, count);
  Text text;
  for (int n = 1; n <= count; ++n) text += Utf8FromCp437(LineText(*lines, n)) + "\n";
  ReleaseBlock(lines, sizeof(LineTable));
  WriteOut(out, text);
}

int WriteDocuments(const Text& programPath, uint32_t dataStart, int out) {
  Reader.DataStart = dataStart;
  Reader.ProgramPath = programPath;
  RequireDocumentsBehindProgram();
  if (!FileMatchesItsSum(programPath)) {
    const Text warning = NamePart(programPath) + " has failed the self-verification test!!\n";
    WriteOut(STDERR_FILENO, warning);
    return 0;
  }
  OpenContainer();
  if (Reader.EntryCount == 1) {
    WriteLoadedDocument(out, Reader.CurrentRecord->ShareTable);
  } else {
    for (int i = 0; i < Reader.EntryCount; ++i) {
      const DocumentRecord& record = Reader.Directory[i];
      Text heading = i == 0 ? Text() : Text("\n");
      heading += Utf8FromCp437(RecordTitle(record));
      heading += "\n\n";
      WriteOut(out, heading);
      TakeDocumentSettings(record);
      LoadPackedText();
      WriteLoadedDocument(out, record.ShareTable);
    }
  }
  CloseContainer();
  return 0;
}

}  // namespace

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
