// The console's colours, clearing and line input.
#include "screen/console.h"

#include "runtime/run_error.h"
#include "screen/device.h"
#include "screen/grid.h"
#include "screen/key_codes.h"
#include "screen/toolkit.h"

uint8_t TextAttr = StartupAttr;

void SetTextColours(uint8_t fg, uint8_t bg) { TextAttr = MakeAttr(fg, bg); }
void RestoreStartupColours() { TextAttr = StartupAttr; }
void ClearScreen() { ClearGrid(TextAttr); }
bool FitGridToTerminal() { return SetGridRows(ActiveDevice->TerminalRows(), TextAttr); }

namespace {

// Moves the echo position one cell on, wrapping at column 80 and scrolling past the last row.
void AdvanceCursor() {
  if (++Screen.Cursor.Col > ScreenCols) {
    Screen.Cursor.Col = 1;
    if (++Screen.Cursor.Row > Screen.Rows) {
      Screen.Cursor.Row = Screen.Rows;
      ScrollGridUp(TextAttr);
    }
  }
}

void EraseLastEcho() {
  if (--Screen.Cursor.Col < 1) {
    Screen.Cursor.Col = ScreenCols;
    if (--Screen.Cursor.Row < 1) Screen.Cursor.Row = 1;
  }
  SetCell(Screen.Cursor.Col, Screen.Cursor.Row, ' ', TextAttr);
}

}  // namespace

Text ReadConsoleLine() {
  Text line;
  for (;;) {
    ActiveDevice->Present(Screen);
    const KeyEvent event = ActiveDevice->ReadEvent();
    // Typed text is taken as its byte whatever the byte, so that every glyph a document
    // shows (☺, ♪, ⌂ ...) can be typed; only keys that are not text edit the line.
    if (event.IsText) {
      if (line.size() < ConsoleLineLimit) {
        line.push_back(static_cast<char>(event.Code));
        SetCell(Screen.Cursor.Col, Screen.Cursor.Row, event.Code, TextAttr);
        AdvanceCursor();
      }
      continue;
    }
    if (event.Code == KeyEnter) break;
    if (event.Code == KeyBackspace) {
      if (!line.empty()) {
        line.pop_back();
        EraseLastEcho();
      }
    } else if (event.Code == KeyEsc) {
      while (!line.empty()) {
        line.pop_back();
        EraseLastEcho();
      }
    } else if (event.Code >= 32 && event.Code < 128) {
      if (line.size() < ConsoleLineLimit) {
        line.push_back(static_cast<char>(event.Code));
        SetCell(Screen.Cursor.Col, Screen.Cursor.Row, event.Code, TextAttr);
        AdvanceCursor();
      }
    }
  }
  return line;
}

void ResetRuntime() {
  TextAttr = StartupAttr;
  ErrorReport.clear();
  ResetPopups();
  Screen.Rows = DesignRows;
  ClearGrid(StartupAttr);
  Screen.Cursor.Visible = true;
}
