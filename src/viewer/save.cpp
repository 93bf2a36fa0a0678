// Saving the document to a text file: the name is asked for on row 20, tested, and the
// document's lines are written, each ended by CR LF, and nothing else.
#include <string>

#include "prompts/output_name.h"
#include "screen/console.h"
#include "screen/toolkit.h"
#include "store/container.h"
#include "viewer/save_file.h"
#include "viewer/viewer.h"

namespace {

constexpr size_t MaxOutputName = 16;

std::string DocumentBytes() {
  std::string bytes;
  for (int32_t i = 1; i <= Reader.LineCount; ++i) {
    bytes += LineText(*Reader.Lines, i);
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace

void SaveToDisk() {
  Text name;
  if (Reader.PrintEnabled == 0) return;
  OpenPopup(1, 20, 25, 20, Reader.StatusFg, Reader.StatusBg, FrameSpaces);
  PutText(1, 20, Reader.StatusFg, Reader.StatusBg, "Filename : ");
  // The first typed character takes the place of the prompt's trailing space, straight
  // after the colon. The cursor stays hidden, as the viewer keeps it.
  SetCursor(11, 20);
  // The echo is in the status colours; the viewer sets its own again on its next pass.
  SetTextColours(Reader.StatusFg, Reader.StatusBg);
  // A longer line echoes on past the popup and stays there until the page is redrawn.
  name = CutText(ReadConsoleLine(), MaxOutputName);
  ClosePopup();
  if (name.empty()) return;
  if (!CheckOutputName(name)) return;
  ReplaceFile(name, DocumentBytes());
}
