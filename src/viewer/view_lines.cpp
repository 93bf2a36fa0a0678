// The full-screen reader: up to 24 document lines on rows 1 to 24, the status line on row 25,
// and the key loop. The page is redrawn whole whenever the top line changes; the status line
// is rewritten after every key.
#include <cstdint>

#include "screen/runtime.h"
#include "screen/toolkit.h"
#include "store/container.h"
#include "viewer/viewer.h"

Text StatusTexts[3];

namespace {

constexpr int PageRows = 24;
constexpr int StatusRow = 25;
constexpr int PositionCol = 7;
constexpr size_t PositionLimit = 12;

const Text StatusPrintOff =
    " Top=        \x18 \x19 PgDn PgUp Home End -Scroll <Q>uit <F>ind <N>ext <G>oto F1-Help ";
const Text StatusPrintOn =
    " Top=        \x18 \x19 PgDn  PgUp -Scroll <Q>uit <F>ind <N>ext <G>oto <M>ore  F1-Help ";
const Text StatusPrintCommands =
    " Top=             <P>rint Screen  <Alt-P>rint All  <Alt-D>isk  <M>ore  F1-Help ";

// Key codes of the key table.
enum : uint8_t {
  KeyEsc = 27, KeyMouseUp = 128, KeyMouseDown = 129, KeyRightButton = 132, KeyAltP = 153,
  KeyAltD = 160, KeyF1 = 187, KeyHome = 199, KeyUp = 200, KeyPgUp = 201, KeyEnd = 207,
  KeyDown = 208, KeyPgDn = 209,
};

void WriteStatusLine(ViewerState& v) {
  PutText(1, StatusRow, Reader.StatusFg, Reader.StatusBg, StatusTexts[v.StatusChoice]);
  v.PositionText = CutText(IntToText(v.TopLine) + "/" + IntToText(Reader.LineCount), PositionLimit);
  PutText(PositionCol, StatusRow, Reader.StatusFg, Reader.StatusBg, v.PositionText);
}

void RedrawPage(const ViewerState& v) {
  if (Reader.LineCount < PageRows) {
    SetCurrentColours(Reader.TextFg, Reader.TextBg);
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

void ActOnKey(ViewerState& v) {
  const bool printing = Reader.PrintEnabled != 0;
  switch (v.LastKey) {
    case KeyEsc:
    case 'Q':
    case 'q':
    case KeyRightButton: v.QuitRequested = true; break;
    case KeyUp:
    case KeyMouseUp: --v.TopLine; break;
    case KeyDown:
    case KeyMouseDown: ++v.TopLine; break;
    case KeyPgUp:
      v.TopLine -= v.PageSize;
      if (v.TopLine < 1) v.TopLine = 1;
      break;
    case KeyPgDn: v.TopLine += v.PageSize; break;
    case KeyHome: v.TopLine = 1; break;
    case KeyEnd: v.TopLine = Reader.LineCount - v.PageSize + 1; break;
    case 'F':
    case 'f':
      v.SearchLine = 1;
      FindPrompt(v);
      v.RedrawAfterSearch = true;
      break;
    case 'N':
    case 'n': FindNext(v); break;
    case 'G':
    case 'g': GotoLinePrompt(v); break;
    case 'M':
    case 'm':
      ++v.StatusChoice;
      if (!printing || v.StatusChoice == 3) v.StatusChoice = 1;
      break;
    case 'P':
    case 'p':
      if (printing) PrintScreenLines(v.TopLine, v.BottomLine);
      break;
    case KeyAltP:
      if (printing) PrintAll();
      break;
    case KeyAltD:
      if (printing) SaveToDisk();
      break;
    case KeyF1: ShowHelp(); break;
    default: break;  // every other code only rewrites the status line
  }
}

}  // namespace

void DrawTextLine(const ViewerState& v, int32_t n) {
  const int row = static_cast<int>(n - v.TopLine + 1);
  PutText(1, row, Reader.TextFg, Reader.TextBg, PadRight(LineText(*Reader.Lines, static_cast<int>(n)), 80, ' '));
  if (v.MatchColumn == 0) return;
  const int32_t matchRow = v.SearchLine - v.TopLine + 1;
  if (matchRow < 1 || matchRow > PageRows || v.MatchColumn > 80) return;
  // The highlight stops at column 80; it never runs on to the next row.
  const Text visible = CutText(v.MatchText, static_cast<size_t>(80 - v.MatchColumn + 1));
  PutText(v.MatchColumn, static_cast<int>(matchRow), 14, 4, visible);
}

void ViewLines() {
  StatusTexts[1] = Reader.PrintEnabled == 0 ? StatusPrintOff : StatusPrintOn;
  StatusTexts[2] = StatusPrintCommands;
  ViewerState v;
  v.PageSize = static_cast<int16_t>(Reader.LineCount < PageRows ? Reader.LineCount : PageRows);
  HideCursor();
  SetCurrentColours(Reader.TextFg, Reader.TextBg);
  ClearScreen();
  PutText(1, StatusRow, Reader.StatusFg, Reader.StatusBg, StatusTexts[v.StatusChoice]);

  while (!v.QuitRequested) {
    SetCurrentColours(Reader.TextFg, Reader.TextBg);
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
