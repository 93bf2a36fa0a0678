// Opening a document: its packed text unpacked into a new line table, which lives while the
// document is viewed.
#include "runtime/heap.h"
#include "screen/console.h"
#include "store/container.h"
#include "store/format2_container.h"
#include "store/loaded_text.h"
#include "viewer/viewer.h"

void ShowDocument() {
  // A format 2 document's text was unpacked when it was loaded.
  if (Reader.LinesUtf8) {
    ConsoleUtf8 = true;
    ViewLines();
    ConsoleUtf8 = false;
    ReleaseDocumentText();
    return;
  }
  uint16_t lineCount = 0;
  Reader.Lines = UnpackLoadedText(Reader.CurrentRecord->ShareTable, lineCount);
  Reader.LineCount = lineCount;
  ViewLines();
  ReleaseBlock(Reader.Lines, sizeof(LineTable));
  Reader.Lines = nullptr;
  Reader.LineCount = 0;
}
