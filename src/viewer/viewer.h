// The document viewer: the full-screen reader and its commands.
#pragma once

#include <stdint.h>

#include "text/text.h"

// The state of one viewing, created on entry to ViewLines and discarded when it returns.
struct ViewerState {
  int32_t TopLine = 1;
  int32_t BottomLine = 0;
  int32_t PreviousTop = 0;
  int16_t PageSize = 24;
  int32_t SearchLine = 0;
  bool QuitRequested = false;
  uint8_t LastKey = 0;
  Text PositionText;  // at most 12 characters
  int16_t MatchColumn = 0;
  Text SearchString;  // at most 255 characters
  Text MatchText;     // at most 255 characters
  uint8_t StatusChoice = 1;
  bool RedrawAfterSearch = false;
  bool RedrawAfterGoto = false;
};

// The two status line texts, indexed 1 and 2 (entry 0 is unused).
extern Text StatusTexts[3];

// Unpacks the current document into a new line table, releases the packed buffer, views
// the document and releases the table.
void ShowDocument();
// The key loop over the current document's line table.
void ViewLines();
// Draws line n on its row, and the match highlight when one is pending.
void DrawTextLine(const ViewerState& state, int32_t n);

// Find and go to line.
void FindPrompt(ViewerState& state);
void SearchText(ViewerState& state);
void GotoLinePrompt(ViewerState& state);
// The line number rule of the go-to-line prompt; false for an invalid text.
bool ParseLineNumber(const Text& text, int32_t& number);

// Printing and saving; each does nothing when printing is off for the document.
void PrintScreenLines(int32_t first, int32_t last);
void PrintAll();
void SaveToDisk();

// The help window over the document.
void ShowHelp();
