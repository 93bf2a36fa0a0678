// Writing the documents as plain UTF-8 text, for a reader whose output goes to a pipe or a
// file instead of a terminal.
#include "app/plain_output.h"

#include <unistd.h>

#include "app/clean_run.h"
#include "app/command_line.h"
#include "runtime/heap.h"
#include "runtime/run_error.h"
#include "screen/console.h"
#include "store/container.h"
#include "store/format2_container.h"
#include "store/loaded_text.h"
#include "sys/write_all.h"
#include "text/escape_controls.h"
#include "text/utf8.h"
#include "verify/self_verify.h"

namespace {

void WriteOut(int out, const Text& bytes) {
  const int err = WriteAll(out, bytes);
  if (err != 0) SystemError(err, "writing the documents to", "standard output");
}

// Writes the loaded document's lines: a UTF-8 one as it is stored, a code page 437 one
// unpacked through the share table.
void WriteLoadedDocument(int out, const uint8_t shareTable[ShareTableSize]) {
  if (Reader.LinesUtf8) {
    Text text(Reader.DocumentText, Reader.TextSize);
    if (!text.empty() && text.back() != '\n') text += '\n';
    ReleaseDocumentText();
    WriteOut(out, text);
    return;
  }
  uint16_t count = 0;
  LineTable* lines = UnpackLoadedText(shareTable, count);
  Text text;
  for (int n = 1; n <= count; ++n) text += Utf8FromCp437(LineText(*lines, n)) + "\n";
  ReleaseBlock(lines, sizeof(LineTable));
  WriteOut(out, text);
}

// The line on standard error for a document that is not written.
void TellLeftOut(const Text& programPath, int entry) {
  WriteOut(STDERR_FILENO, ShownName(programPath) + ": \"" + EntryTitleUtf8(entry) +
                              "\" is left out: its author does not allow it to be printed or saved\n");
}

int WriteDocuments(const Text& programPath, uint32_t dataStart, int out, size_t only) {
  Reader.DataStart = dataStart;
  Reader.ProgramPath = programPath;
  RequireDocumentsBehindProgram();
  if (!FileMatchesItsSum(programPath)) {
    const Text warning = EscapeControls(NamePart(programPath)) + " has failed the self-verification test!!\n";
    WriteOut(STDERR_FILENO, warning);
    return ExitFailsItsTest;
  }
  OpenContainer();
  const size_t count = Reader.EntryCount;
  if (only > count) {
    WriteOut(STDERR_FILENO, ShownName(programPath) + ": there is no document " + DecimalText(only) +
                                "; the file holds " + DecimalText(count) + "\n");
    CloseContainer();
    return ExitWrongCommandLine;
  }
  int exitCode = 0;
  if (count == 1) {
    if (Reader.PrintEnabled != 0) {
      WriteLoadedDocument(out, Reader.CurrentRecord != nullptr ? Reader.CurrentRecord->ShareTable : nullptr);
    } else {
      TellLeftOut(programPath, 1);
      exitCode = ExitLeftOut;
    }
  } else {
    bool first = true;
    for (size_t i = 0; i < count; ++i) {
      if (only != 0 && i + 1 != only) continue;
      const int entry = static_cast<int>(i + 1);
      if (!EntryPrintEnabled(entry)) {
        TellLeftOut(programPath, entry);
        exitCode = ExitLeftOut;
        continue;
      }
      // A single document asked for comes without the heading that parts it from the others.
      if (only == 0) {
        Text heading = first ? Text() : Text("\n");
        heading += EntryTitleUtf8(entry);
        heading += "\n\n";
        WriteOut(out, heading);
      }
      first = false;
      LoadEntry(entry);
      WriteLoadedDocument(out, Reader.Format == 1 ? Reader.Directory[i].ShareTable : nullptr);
    }
  }
  CloseContainer();
  return exitCode;
}

}  // namespace

int WriteDocumentsAsText(const Text& programPath, uint32_t dataStart, int out, size_t only) {
  return RunFromCleanState([&] { return WriteDocuments(programPath, dataStart, out, only); });
}
