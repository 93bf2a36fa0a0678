// The console's colours, clearing and line input.
#include "screen/console.h"

#include "runtime/run_error.h"
#include "screen/device.h"
#include "screen/grid.h"
#include "screen/key_codes.h"
#include "screen/list_box.h"
#include "screen/toolkit.h"
#include "text/glyphs.h"
#include "text/unicode.h"
#include "text/utf8.h"

uint8_t TextAttr = StartupAttr;
bool ConsoleUtf8 = false;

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

namespace {

// The line in code page 437: typed text is taken as its byte whatever the byte, so that every
// glyph a document shows (☺, ♪, ⌂ ...) can be typed; only keys that are not text edit the line.
Text ReadCp437Line() {
  Text line;
  for (;;) {
    ActiveDevice->Present(Screen);
    const KeyEvent event = ActiveDevice->ReadEvent();
    if (IsTypedBeyondCp437(event)) continue;
    if (event.IsText || (event.Code >= 32 && event.Code < 128)) {
      if (line.size() < ConsoleLineLimit) {
        line.push_back(static_cast<char>(event.Code));
        SetCell(Screen.Cursor.Col, Screen.Cursor.Row, Cp437ToUnicode[event.Code], TextAttr);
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
    }
  }
  return line;
}

// Echoes a character at the cursor; returns the cells it took: a wide one that would stand
// in column 80 leaves that cell blank and starts the next row.
int EchoCharacter(char32_t ch, int columns) {
  int cells = 0;
  if (columns == 2 && Screen.Cursor.Col == ScreenCols) {
    SetCell(Screen.Cursor.Col, Screen.Cursor.Row, ' ', TextAttr);
    AdvanceCursor();
    ++cells;
  }
  if (columns == 2)
    SetWideCell(Screen.Cursor.Col, Screen.Cursor.Row, ch, TextAttr);
  else
    SetCell(Screen.Cursor.Col, Screen.Cursor.Row, ch, TextAttr);
  for (int i = 0; i < columns; ++i) AdvanceCursor();
  return cells + columns;
}

// The line in Unicode, each character with the cells its echo took, so that Backspace takes
// back a wide character whole.
Text ReadUnicodeLine() {
  char32_t chars[ConsoleLineLimit];
  uint8_t cells[ConsoleLineLimit];
  size_t length = 0;
  const auto eraseLast = [&] {
    --length;
    for (int i = 0; i < cells[length]; ++i) EraseLastEcho();
  };
  for (;;) {
    ActiveDevice->Present(Screen);
    const KeyEvent event = ActiveDevice->ReadEvent();
    if (event.IsText || (event.Code >= 32 && event.Code < 128)) {
      const char32_t ch = event.IsText ? event.Char : event.Code;
      const int columns = CharColumns(ch);
      // A character of no width joins the one before it, which a cell cannot show apart;
      // the document's text holds none (it is composed).
      if (columns <= 0 || length == ConsoleLineLimit) continue;
      chars[length] = ch;
      cells[length] = static_cast<uint8_t>(EchoCharacter(ch, columns));
      ++length;
      continue;
    }
    if (event.Code == KeyEnter) break;
    if (event.Code == KeyBackspace && length > 0) eraseLast();
    if (event.Code == KeyEsc)
      while (length > 0) eraseLast();
  }
  Text line;
  for (size_t i = 0; i < length; ++i) AppendUtf8(line, chars[i]);
  return line;
}

}  // namespace

Text ReadConsoleLine() { return ConsoleUtf8 ? ReadUnicodeLine() : ReadCp437Line(); }

void ResetRuntime() {
  TextAttr = StartupAttr;
  ConsoleUtf8 = false;
  ListItemsUtf8 = false;
  ErrorReport.clear();
  ResetPopups();
  Screen.Rows = DesignRows;
  ClearGrid(StartupAttr);
  Screen.Cursor.Visible = true;
}
