// Opening a document: its packed text unpacked into a new line table, which lives while the
// document is viewed.
#include "runtime/heap.h"
#include "store/container.h"
#include "store/loaded_text.h"
#include "viewer/viewer.h"

void ShowDocument() {
  Reader.Lines = UnpackLoadedText(Reader.CurrentRecord->ShareTable, Reader.LineCount);
  ViewLines();
  ReleaseBlock(Reader.Lines, sizeof(LineTable));
  Reader.Lines = nullptr;
  Reader.LineCount = 0;
}
