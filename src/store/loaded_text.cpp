// Unpacking the loaded text, so that only one of the packed buffer and the table stays taken.
#include "store/loaded_text.h"

#include "runtime/heap.h"
#include "store/container.h"
#include "store/unpack.h"

LineTable* UnpackLoadedText(const uint8_t shareTable[ShareTableSize], uint16_t& lineCount) {
  LineTable* lines = static_cast<LineTable*>(TakeBlock(sizeof(LineTable)));
  UnpackText(*lines, lineCount, Reader.PackedBuffer, Reader.BytesRead, shareTable);
  ReleaseBlock(Reader.PackedBuffer, PackedBufferBytes);
  Reader.PackedBuffer = nullptr;
  return lines;
}
