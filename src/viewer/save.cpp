// Saving the document to a text file: the name is asked for on row 20, tested, and the
// document's lines are written as a Linux text file, UTF-8 with each line ended by LF.
#include <string>

#include "prompts/output_name.h"
#include "screen/console.h"
#include "screen/toolkit.h"
#include "store/container.h"
#include "text/utf8.h"
#include "viewer/save_file.h"
#include "viewer/viewer.h"

namespace {

constexpr size_t MaxOutputName = 16;

std::string DocumentBytes() {
  std::string bytes;
  for (int32_t i = 1; i <= Reader.LineCount; ++i) {
    // Each byte as the glyph that the screen shows for it.
    bytes += Utf8FromCp437(LineText(*Reader.Lines, i));
    bytes += '\n';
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
  // A failure has been told on the message line; the reading goes on either way.
  SaveDocumentFile(name, DocumentBytes());
}
