// The full-screen reader: the document page on every row but the last (24 lines on the
// design's 25 rows), the status line on the last row, and the key loop. The page is redrawn
// whole whenever the top line changes or the terminal's height does; the status line is
// rewritten after every key.
#include <stdint.h>
#include <string.h>

#include "screen/console.h"
#include "screen/grid.h"
#include "screen/key_codes.h"
#include "screen/toolkit.h"
#include "store/container.h"
#include "store/document_lines.h"
#include "viewer/viewer.h"

Text StatusTexts[3];

namespace {

constexpr int PositionCol = 7;

const Text StatusPrintOff =
    " Top=        \x18 \x19 PgDn PgUp Home End -Scroll <Q>uit <F>ind <N>ext <G>oto F1-Help ";
const Text StatusPrintOn =
    " Top=        \x18 \x19 PgDn  PgUp -Scroll <Q>uit <F>ind <N>ext <G>oto <M>ore  F1-Help ";
const Text StatusPrintCommands =
    " Top=             <P>rint Screen  <Alt-P>rint All  <Alt-D>isk  <M>ore  F1-Help ";

void WriteStatusLine(ViewerState& v) {
  PutText(1, ScreenRows(), Reader.StatusFg, Reader.StatusBg, StatusTexts[v.StatusChoice]);
  // Never cut: a document of a million lines needs 15 characters, and a cut number would be
  // a wrong one. Up to 790 lines it fits the 7 columns before the arrows.
  v.PositionText = IntToText(v.TopLine) + "/" + IntToText(Reader.LineCount);
  // A position that runs into the status text's words blanks the rest of the word it ends in,
  // so that no "gDn" is left standing after it.
  Text shown = v.PositionText;
  const Text& status = StatusTexts[v.StatusChoice];
  const size_t end = PositionCol - 1 + shown.size();
  if (end < status.size() && status[end - 1] != ' ')
    for (size_t at = end; at < status.size() && status[at] != ' '; ++at) shown += ' ';
  PutText(PositionCol, ScreenRows(), Reader.StatusFg, Reader.StatusBg, shown);
}

void RedrawPage(const ViewerState& v) {
  if (Reader.LineCount < PageRows()) {
    SetTextColours(Reader.TextFg, Reader.TextBg);
    ClearScreen();
  }
  for (int32_t n = v.TopLine; n <= v.BottomLine; ++n) DrawTextLine(v, n);
}

void FindNext(ViewerState& v) {
  v.RedrawAfterSearch = true;
  if (v.SearchString.empty()) {
    v.SearchLine = 1;
    FindPrompt(v);
  } else if (v.SearchLine < Reader.LineCount) {
    ++v.SearchLine;
    SearchText(v);
  }
}

void Quit(ViewerState& v) { v.QuitRequested = true; }
void LineUp(ViewerState& v) { --v.TopLine; }
void LineDown(ViewerState& v) { ++v.TopLine; }
void PageUp(ViewerState& v) {
  v.TopLine -= v.PageSize;
  if (v.TopLine < 1) v.TopLine = 1;
}
void PageDown(ViewerState& v) { v.TopLine += v.PageSize; }
void FirstPage(ViewerState& v) { v.TopLine = 1; }
void LastPage(ViewerState& v) { v.TopLine = Reader.LineCount - v.PageSize + 1; }
void Find(ViewerState& v) {
  v.SearchLine = 1;
  FindPrompt(v);
  v.RedrawAfterSearch = true;
}
void GotoLine(ViewerState& v) { GotoLinePrompt(v); }
// The status line's texts in turn; with printing off there is only the first.
void NextStatusText(ViewerState& v) {
  ++v.StatusChoice;
  if (Reader.PrintEnabled == 0 || v.StatusChoice == 3) v.StatusChoice = 1;
}
void PrintScreen(ViewerState& v) { PrintScreenLines(v.TopLine, v.BottomLine); }
void PrintDocument(ViewerState&) { PrintAll(); }
void SaveDocument(ViewerState&) { SaveToDisk(); }
void Help(ViewerState&) { ShowHelp(); }

struct KeyBinding {
  uint8_t Code;
  void (*Action)(ViewerState&);
  bool NeedsPrinting;  // does nothing where the document may not be printed
};

// The viewer's keys. Every other code only rewrites the status line.
const KeyBinding KeyTable[] = {
    {KeyEsc, Quit, false},       {'Q', Quit, false},          {'q', Quit, false},
    {KeyRightButton, Quit, false},
    {KeyUp, LineUp, false},      {KeyMouseUp, LineUp, false},
    {KeyDown, LineDown, false},  {KeyMouseDown, LineDown, false},
    {KeyPgUp, PageUp, false},    {KeyPgDn, PageDown, false},
    {KeyHome, FirstPage, false}, {KeyEnd, LastPage, false},
    {'F', Find, false},          {'f', Find, false},
    {'N', FindNext, false},      {'n', FindNext, false},
    {'G', GotoLine, false},      {'g', GotoLine, false},
    {'M', NextStatusText, false}, {'m', NextStatusText, false},
    {'P', PrintScreen, true},    {'p', PrintScreen, true},
    {KeyAltP, PrintDocument, true},
    {KeyAltD, SaveDocument, true},
    {KeyF1, Help, false},
    // The keys of less, which its users press by habit. F stays Find and G go to line, as
    // above; n is already Next.
    {' ', PageDown, false},      {'b', PageUp, false},
    {'j', LineDown, false},      {KeyEnter, LineDown, false}, {'e', LineDown, false},
    {'k', LineUp, false},        {'y', LineUp, false},
    {'/', Find, false},
    {'<', FirstPage, false},     {'>', LastPage, false},
};

// The page for the grid's height: as many lines as the rows above the status line hold,
// drawn whole at the next pass.
void LayOutPage(ViewerState& v) {
  v.PageSize = static_cast<int16_t>(Reader.LineCount < PageRows() ? Reader.LineCount : PageRows());
  SetTextColours(Reader.TextFg, Reader.TextBg);
  ClearScreen();
  PutText(1, ScreenRows(), Reader.StatusFg, Reader.StatusBg, StatusTexts[v.StatusChoice]);
  v.PreviousTop = 0;
}

void ActOnKey(ViewerState& v) {
  for (const KeyBinding& k : KeyTable)
    if (k.Code == v.LastKey) {
      if (!k.NeedsPrinting || Reader.PrintEnabled != 0) k.Action(v);
      return;
    }
}

}  // namespace

void DrawTextLine(const ViewerState& v, int32_t n) {
  const int row = static_cast<int>(n - v.TopLine + 1);
  // The line and the blanks after it, in place: this runs for every row after every key.
  char cells[80];
  size_t length;
  const char* bytes = DocumentLine(n, length);
  if (Reader.LinesUtf8) {
    const int used = PutUtf8(1, row, Reader.TextFg, Reader.TextBg, bytes, length, ScreenCols);
    memset(cells, ' ', sizeof cells);
    if (used < ScreenCols) PutBytes(used + 1, row, Reader.TextFg, Reader.TextBg, cells, size_t(ScreenCols - used));
  } else {
    if (length > sizeof cells) length = sizeof cells;
    memcpy(cells, bytes, length);
    memset(cells + length, ' ', sizeof cells - length);
    PutBytes(1, row, Reader.TextFg, Reader.TextBg, cells, sizeof cells);
  }
  if (v.MatchColumn == 0) return;
  const int32_t matchRow = v.SearchLine - v.TopLine + 1;
  if (matchRow < 1 || matchRow > PageRows() || v.MatchColumn > 80) return;
  // The highlight stops at column 80; it never runs on to the next row.
  const int room = 80 - v.MatchColumn + 1;
  if (Reader.LinesUtf8) {
    PutUtf8(v.MatchColumn, static_cast<int>(matchRow), AlertFg, AlertBg, v.MatchText.data(), v.MatchText.size(),
            room);
    return;
  }
  const Text visible = CutText(v.MatchText, static_cast<size_t>(room));
  PutText(v.MatchColumn, static_cast<int>(matchRow), AlertFg, AlertBg, visible);
}

void ViewLines() {
  StatusTexts[1] = Reader.PrintEnabled == 0 ? StatusPrintOff : StatusPrintOn;
  StatusTexts[2] = StatusPrintCommands;
  ViewerState v;
  HideCursor();
  SetTextColours(Reader.TextFg, Reader.TextBg);
  FitGridToTerminal();
  LayOutPage(v);

  while (!v.QuitRequested) {
    SetTextColours(Reader.TextFg, Reader.TextBg);
    if (FitGridToTerminal()) LayOutPage(v);
    v.SearchLine = v.TopLine;
    if (v.TopLine < 1) v.TopLine = 1;
    if (v.TopLine > Reader.LineCount - v.PageSize + 1) v.TopLine = Reader.LineCount - v.PageSize + 1;
    v.BottomLine = v.TopLine + v.PageSize - 1;
    if (v.TopLine != v.PreviousTop || v.RedrawAfterSearch || v.RedrawAfterGoto) RedrawPage(v);
    WriteStatusLine(v);
    v.MatchColumn = 0;
    v.RedrawAfterSearch = false;
    v.RedrawAfterGoto = false;
    v.PreviousTop = v.TopLine;
    v.LastKey = ReadKeyCode();
    ActOnKey(v);
  }
}
