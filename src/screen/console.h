// The console: the current text colours that clearing and the line input's echo use, and
// the line input itself, on the grid.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "text/text.h"

// The current text colours.
extern uint8_t TextAttr;
// The colours in force when the program started: light grey on black.
constexpr uint8_t StartupAttr = 0x07;
void SetTextColours(uint8_t fg, uint8_t bg);
void RestoreStartupColours();
// Blank screen in the current colours, cursor at column 1, row 1.
void ClearScreen();

// Gives the grid the terminal's height, cleared in the current colours when that changes it;
// true when it did, and the screen must be drawn again. Called with no popup open.
bool FitGridToTerminal();

// Console line input at the cursor: echo in the current colours, wrapping at column 80 and
// scrolling the grid past the last row; Backspace removes the last character, Esc all of
// them, Enter ends. At most 126 characters can be typed.
constexpr size_t ConsoleLineLimit = 126;
Text ReadConsoleLine();
// Set while a document of Unicode text is shown: the line input then keeps typed characters
// as Unicode (a wide one echoed in two cells, one of no width left out) and returns their
// UTF-8, and the terminal passes on typed characters that code page 437 lacks. When clear,
// the line is code page 437 bytes and those characters give no key.
extern bool ConsoleUtf8;

// Resets the console and the screen between runs (tests run many in one process): the
// colours, the error report, the popups, the grid and the cursor.
void ResetRuntime();
