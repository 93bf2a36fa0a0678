// Opening a document: its packed text unpacked into a new line table, which lives while the
// document is viewed.
#include "screen/runtime.h"
#include "store/container.h"
#include "viewer/viewer.h"

void ShowDocument() {
  Reader.Lines = static_cast<LineTable*>(TakeBlock(sizeof(LineTable)));
  UnpackText(*Reader.Lines, Reader.LineCount, Reader.PackedBuffer, Reader.BytesRead, Reader.CurrentRecord->ShareTable);
  ReleaseBlock(Reader.PackedBuffer, PackedBufferBytes);
  Reader.PackedBuffer = nullptr;
  ViewLines();
  ReleaseBlock(Reader.Lines, sizeof(LineTable));
  Reader.Lines = nullptr;
  Reader.LineCount = 0;
}
