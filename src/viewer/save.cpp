// Saving the document to a text file: the name is asked for on row 20, tested, and the
// document's lines are written as a Linux text file, UTF-8 with each line ended by LF.
#include <limits.h>

#include "prompts/output_name.h"
#include "screen/console.h"
#include "screen/device.h"
#include "screen/grid.h"
#include "screen/key_codes.h"
#include "screen/toolkit.h"
#include "store/container.h"
#include "text/glyphs.h"
#include "text/text.h"
#include "text/utf8.h"
#include "viewer/save_file.h"
#include "viewer/viewer.h"

namespace {

constexpr int NameRow = 20;
constexpr int NameCol = 11;
// The echo runs from the prompt's last column to the row's end; a longer name shows its tail.
constexpr size_t EchoWidth = ScreenCols - NameCol + 1;

Text DocumentBytes() {
  Text bytes;
  // A UTF-8 document is written as it is stored.
  if (Reader.LinesUtf8) {
    bytes.append(Reader.DocumentText, Reader.TextSize);
    if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
    return bytes;
  }
  for (int32_t i = 1; i <= Reader.LineCount; ++i) {
    // Each byte as the glyph that the screen shows for it.
    bytes += Utf8FromCp437(LineText(*Reader.Lines, i));
    bytes += '\n';
  }
  return bytes;
}

// Draws the name's echo on row 20, its tail when it is longer than the row, blanking what an
// earlier, longer echo left. Returns how many cells the echo now covers.
size_t EchoName(const Text& name, size_t covered) {
  const Text shown = name.size() > EchoWidth ? name.substr(name.size() - EchoWidth) : name;
  for (size_t i = 0; i < shown.size(); ++i)
    SetCell(NameCol + static_cast<int>(i), NameRow, Cp437ToUnicode[static_cast<uint8_t>(shown[i])], TextAttr);
  for (size_t i = shown.size(); i < covered; ++i) SetCell(NameCol + static_cast<int>(i), NameRow, ' ', TextAttr);
  Screen.Cursor.Col = NameCol + static_cast<int>(shown.size() < EchoWidth ? shown.size() : EchoWidth - 1);
  Screen.Cursor.Row = NameRow;
  return shown.size() > covered ? shown.size() : covered;
}

// The name as typed, whole, up to the longest path the system takes (its UTF-8 form, as it
// goes to the disk, below PATH_MAX). Backspace takes the last character back, Esc all of
// them, Enter ends.
Text ReadName() {
  Text name;
  size_t covered = 0;
  size_t onDisk = 0;
  for (;;) {
    ActiveDevice->Present(Screen);
    const KeyEvent event = ActiveDevice->ReadEvent();
    const bool typed = event.IsText || (event.Code >= 32 && event.Code < 128);
    if (typed) {
      const size_t more = Utf8FromCp437(Text(1, static_cast<char>(event.Code))).size();
      if (onDisk + more >= PATH_MAX) continue;
      name.push_back(static_cast<char>(event.Code));
      onDisk += more;
    } else if (event.Code == KeyEnter) {
      return name;
    } else if (event.Code == KeyBackspace && !name.empty()) {
      onDisk -= Utf8FromCp437(name.substr(name.size() - 1)).size();
      name.pop_back();
    } else if (event.Code == KeyEsc) {
      name.clear();
      onDisk = 0;
    } else {
      continue;
    }
    covered = EchoName(name, covered);
  }
}

}  // namespace

void SaveToDisk() {
  if (Reader.PrintEnabled == 0) return;
  OpenPopup(1, NameRow, 25, NameRow, Reader.StatusFg, Reader.StatusBg, FrameSpaces);
  PutText(1, NameRow, Reader.StatusFg, Reader.StatusBg, "Filename : ");
  // The first typed character takes the place of the prompt's trailing space, straight
  // after the colon. The cursor stays hidden, as the viewer keeps it.
  SetCursor(NameCol, NameRow);
  // The echo is in the status colours; the viewer sets its own again on its next pass.
  SetTextColours(Reader.StatusFg, Reader.StatusBg);
  // An echo past column 25 stays until the page is redrawn.
  const Text name = ReadName();
  ClosePopup();
  if (name.empty()) return;
  if (!CheckOutputName(name)) return;
  // A failure has been told on the message line; the reading goes on either way.
  SaveDocumentFile(name, DocumentBytes());
}
