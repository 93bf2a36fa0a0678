// folio-pattern: the terminal device's test pattern. It shows the 16 colours, the three frame
// styles, all 256 glyphs and the arrows, then the code of every key and mouse event it reads
// on the bottom row (and the latest codes above it), until q. 'c' shows or hides the cursor;
// 'u' lets typed characters beyond code page 437 through, named on the status line.
// It fills a terminal of any height the reader takes, its last rows at the bottom, and lays
// itself out again when the height changes. The end-to-end tests read this screen, and a
// person can check the same things by eye.
#include <cstdio>
#include <string>

#include "screen/console.h"
#include "screen/device.h"
#include "screen/grid.h"
#include "screen/key_codes.h"
#include "terminal/terminal_device.h"
#include "screen/toolkit.h"
#include "text/glyphs.h"

namespace {

int StatusRow() { return ScreenRows(); }
int HistoryRow() { return ScreenRows() - 1; }
constexpr int CursorCol = 10, CursorRow = 23;

Text TwoDigits(int n) { return (n < 10 ? " " : "") + IntToText(n); }

void DrawPattern() {
  ClearGrid(0x07);
  FillArea(1, 1, 80, 1, 15, 1, ' ');
  PutTextCentred(1, 80, 1, 15, 1, "folio terminal test pattern");
  // Row 3: each foreground on black; row 4: each background.
  for (int c = 0; c < 16; ++c) PutText(1 + 5 * c, 3, c, 0, " " + TwoDigits(c) + "  ");
  for (int b = 0; b < 8; ++b) PutText(1 + 10 * b, 4, b == 7 ? 0 : 15, b, PadRight(" bg " + IntToText(b), 10, ' '));
  DrawBox(1, 6, 12, 10, 7, 0, FrameSpaces);
  PutText(3, 8, 7, 0, "style 0");
  DrawBox(14, 6, 25, 10, 14, 1, FrameSingle);
  PutText(16, 8, 14, 1, "style 1");
  DrawBox(27, 6, 38, 10, 15, 4, FrameDouble);
  PutText(29, 8, 15, 4, "style 2");
  PutText(1, 12, 7, 0, Text("Arrows: \x18 \x19 \x1A \x1B"));
  // All 256 glyphs, byte 16 * row + column, under a row of hex digits.
  const char* hex = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    SetCell(45 + i, 5, static_cast<uint8_t>(hex[i]), 0x03);
    SetCell(43, 6 + i, static_cast<uint8_t>(hex[i]), 0x03);
    for (int j = 0; j < 16; ++j) SetCell(45 + j, 6 + i, Cp437ToUnicode[16 * i + j], 0x1F);
  }
  PutText(1, 23, 7, 0, "Cursor:    (c shows or hides it)   Keys and mouse below; q quits.");
  HideCursor();
  SetCursor(CursorCol, CursorRow);
}

// The codes read so far, the newest last, as many as fit on the row, and the status line.
Text History;
Text Status = "Ready";

void ShowStatus(long count, KeyEvent event, unsigned buttons) {
  History += " " + IntToText(event.Code);
  while (History.size() > 72) History.erase(0, History.find(' ', 1));
  Status = "Event " + IntToText(count) + ": code " + IntToText(event.Code) + (event.IsText ? " typed" : " key") +
           "  buttons " + IntToText(buttons);
  if (IsTypedBeyondCp437(event)) {
    char name[16];
    std::snprintf(name, sizeof name, "  U+%04X", static_cast<unsigned>(event.Char));
    Status += name;
  }
}

void DrawStatus() {
  if (!History.empty()) PutText(1, HistoryRow(), 7, 0, PadRight("Codes:" + History, 80, ' '));
  PutText(1, StatusRow(), 0, 7, PadRight(Status, 80, ' '));
}

}  // namespace

int main() {
  Device* device = OpenTerminal();
  if (device == nullptr) {
    std::fprintf(stderr, "folio-pattern: %s\n", TerminalFailure());
    return 1;
  }
  ActiveDevice = device;
  SetGridRows(device->TerminalRows(), 0x07);
  DrawPattern();
  DrawStatus();
  long count = 0;
  for (;;) {
    device->Present(Screen);
    const KeyEvent event = device->ReadEvent();
    if (event.IsText && event.Code == 'q') break;
    if (!event.IsText && event.Code == KeyResized) {
      const bool visible = Screen.Cursor.Visible;
      SetGridRows(device->TerminalRows(), 0x07);
      DrawPattern();
      Screen.Cursor.Visible = visible;
      DrawStatus();
      continue;
    }
    if (event.IsText && event.Code == 'c') Screen.Cursor.Visible = !Screen.Cursor.Visible;
    // u: typed characters beyond code page 437 arrive as a Unicode line input takes them.
    if (event.IsText && event.Code == 'u') ConsoleUtf8 = !ConsoleUtf8;
    ShowStatus(++count, event, device->MouseButtons());
    DrawStatus();
  }
  CloseTerminal();
  return 0;
}
