// The window toolkit's operations on the grid: text, boxes, popups, the cursor, keys and
// the small text helpers. Columns and rows count from 1, the column first.
#pragma once

#include <stdint.h>

#include "text/text.h"

// Frame styles of DrawBox and OpenPopup.
constexpr int FrameSpaces = 0, FrameSingle = 1, FrameDouble = 2;
constexpr int MaxPopups = 10;
// Yellow on red: the message line, the self-test's warning, "Printing.. " and the find highlight.
constexpr int AlertFg = 14, AlertBg = 4;

// Writes code page 437 text from the cell on, each byte as the character the PC shows for it,
// without moving the cursor; cut to 80 characters, running on to the next row past column 80.
void PutText(int col, int row, int fg, int bg, const Text& text);
// The same for count bytes (at most 80 are shown).
void PutBytes(int col, int row, int fg, int bg, const char* bytes, size_t count);
// Cut to 80; a text shorter than the width starts at col1 + (width - length) div 2.
void PutTextCentred(int col1, int col2, int row, int fg, int bg, const Text& text);
// Writes UTF-8 from the cell on, at most maxColumns columns and never past column 80 (no
// running on to the next row); returns the columns used. A wide character that would not fit
// whole becomes a space; a character of no width (a combining mark) is left out; a control
// character, a malformed sequence or a value that is no character shows as U+FFFD.
int PutUtf8(int col, int row, int fg, int bg, const char* bytes, size_t count, int maxColumns);
// The columns that PutUtf8 would give the whole of the bytes.
int Utf8Columns(const char* bytes, size_t count);
// The frame on the rectangle's edge, the interior cleared to spaces in the same colours.
void DrawBox(int col1, int row1, int col2, int row2, int fg, int bg, int style);
void FillArea(int col1, int row1, int col2, int row2, int fg, int bg, uint8_t ch);
// Saves the rectangle's cells and the cursor, then draws as DrawBox. Up to 10 deep.
void OpenPopup(int col1, int row1, int col2, int row2, int fg, int bg, int style);
// Restores what the most recent open popup saved; nothing happens when none is open.
void ClosePopup();
int OpenPopupCount();

void HideCursor();
void ShowCursor();
void SetCursor(int col, int row);

// Presents the grid, then blocks until one key or mouse event and returns its code;
// KeyResized when the terminal's height changed and no popup is open.
uint8_t ReadKeyCode();

Text PadRight(const Text& text, int width, uint8_t ch);
Text CentreInWidth(const Text& text, int width, uint8_t ch);
Text UpperCase(const Text& text);
Text IntToText(long long value);
// True when any directory entry of that name exists: files, directories, dangling links.
bool FileExists(const Text& name);
// Set when the toolkit starts: the terminal accepted mouse reporting.
extern bool MousePresent;

// Forgets every open popup (a new run starts with none).
void ResetPopups();
