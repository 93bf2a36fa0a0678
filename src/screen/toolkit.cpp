// The toolkit's drawing, popup, cursor and key operations, all on the grid.
#include "screen/toolkit.h"

#include <sys/stat.h>

#include "screen/device.h"
#include "screen/grid.h"
#include "screen/key_codes.h"
#include "text/glyphs.h"
#include "text/list.h"
#include "text/text.h"
#include "text/unicode.h"
#include "text/utf8.h"

bool MousePresent = false;

namespace {

struct SavedPopup {
  int Col1, Row1, Col2, Row2;
  Cell Cells[MaxScreenRows][ScreenCols];
  // The cells just outside the left and right edges: the other halves of wide characters
  // that the edges cut, which the popup's frame turned into spaces.
  Cell LeftOutside[MaxScreenRows], RightOutside[MaxScreenRows];
  CursorState Cursor;
};

SavedPopup Popups[MaxPopups];
int PopupDepth = 0;
// Opens refused past the tenth; their closes must not undo an older popup.
int PopupOverflow = 0;

struct FrameChars {
  char32_t TopLeft, TopRight, BottomLeft, BottomRight, Horizontal, Vertical;
};

// The frames' code page 437 pieces, as their characters.
FrameChars FrameFor(int style) {
  const auto g = [](uint8_t byte) { return Cp437ToUnicode[byte]; };
  switch (style) {
    case FrameSingle: return {g(0xDA), g(0xBF), g(0xC0), g(0xD9), g(0xC4), g(0xB3)};
    case FrameDouble: return {g(0xC9), g(0xBB), g(0xC8), g(0xBC), g(0xCD), g(0xBA)};
    default: return {' ', ' ', ' ', ' ', ' ', ' '};
  }
}

// After a popup's cells are restored, the boundary between the inside cell at 0-based column
// `inside` and the outside one at `outside` (its neighbour to the left or right) is mended
// so that the grid never holds half a pair. A restored half whose other half lay outside
// gets that half back where the frame's repair left a space, and becomes a space where
// something else has been drawn there since; an outside half drawn since, whose other half
// the restore covered, becomes a space.
void MendEdge(Cell* cells, int inside, int outside, const Cell& saved) {
  if (outside < 0 || outside >= ScreenCols) return;
  const bool leftEdge = outside < inside;
  const uint8_t innerHalf = leftEdge ? CellWideTail : CellWideHead;
  const uint8_t outerHalf = leftEdge ? CellWideHead : CellWideTail;
  Cell& in = cells[inside];
  Cell& out = cells[outside];
  if (in.Part == innerHalf) {
    if (out.Part == outerHalf && out.Char == in.Char) return;
    if (saved.Part == outerHalf && out.Char == ' ' && out.Part == CellSingle && out.Attr == saved.Attr)
      out = saved;
    else
      in = Cell{' ', in.Attr, CellSingle};
    return;
  }
  if (out.Part == outerHalf) out = Cell{' ', out.Attr, CellSingle};
}

}  // namespace

void PutText(int col, int row, int fg, int bg, const Text& text) { PutBytes(col, row, fg, bg, text.data(), text.size()); }

void PutBytes(int col, int row, int fg, int bg, const char* bytes, size_t count) {
  const uint8_t attr = MakeAttr(fg, bg);
  const size_t length = count < 80 ? count : 80;
  if (col == 1 && length == ScreenCols && row >= 1 && row <= Screen.Rows) {
    // A whole row, as the viewer draws every line after every key.
    Cell* cells = Screen.Cells[row - 1];
    for (int c = 0; c < ScreenCols; ++c) cells[c] = Cell{Cp437ToUnicode[static_cast<uint8_t>(bytes[c])], attr, CellSingle};
    return;
  }
  int c = col, r = row;
  for (size_t i = 0; i < length; ++i) {
    if (c > ScreenCols) {
      c = 1;
      ++r;
    }
    SetCell(c, r, Cp437ToUnicode[static_cast<uint8_t>(bytes[i])], attr);
    ++c;
  }
}

namespace {

constexpr char32_t ReplacementChar = 0xFFFD;

// The next character of UTF-8 at bytes[at] (at < count) as it is drawn, with its columns
// (0, 1 or 2); returns the bytes it takes. A malformed sequence is one replacement character
// for its longest valid-looking start.
size_t NextDrawn(const char* bytes, size_t at, size_t count, char32_t& ch, int& columns) {
  const size_t length = DecodeUtf8Step(bytes, at, count, ch);
  columns = CharColumns(ch);
  if (columns < 0) {
    ch = ReplacementChar;
    columns = 1;
  }
  return length;
}

}  // namespace

int PutUtf8(int col, int row, int fg, int bg, const char* bytes, size_t count, int maxColumns) {
  const uint8_t attr = MakeAttr(fg, bg);
  if (col < 1) return 0;
  const int room = ScreenCols - col + 1;
  const int limit = maxColumns < room ? maxColumns : room;
  int used = 0;
  for (size_t at = 0; at < count && used < limit;) {
    char32_t ch;
    int columns;
    at += NextDrawn(bytes, at, count, ch, columns);
    if (columns == 0) continue;
    if (columns == 2 && used + 2 > limit) {
      SetCell(col + used, row, ' ', attr);
      ++used;
      break;
    }
    if (columns == 2)
      SetWideCell(col + used, row, ch, attr);
    else
      SetCell(col + used, row, ch, attr);
    used += columns;
  }
  return used;
}

int Utf8Columns(const char* bytes, size_t count) {
  int used = 0;
  for (size_t at = 0; at < count;) {
    char32_t ch;
    int columns;
    at += NextDrawn(bytes, at, count, ch, columns);
    used += columns;
  }
  return used;
}

void PutTextCentred(int col1, int col2, int row, int fg, int bg, const Text& text) {
  const Text cut = CutText(text, 80);
  const int width = col2 - col1 + 1;
  const int length = static_cast<int>(cut.size());
  const int start = length < width ? col1 + (width - length) / 2 : col1;
  PutText(start, row, fg, bg, cut);
}

void DrawBox(int col1, int row1, int col2, int row2, int fg, int bg, int style) {
  const uint8_t attr = MakeAttr(fg, bg);
  const FrameChars f = FrameFor(style);
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c) SetCell(c, r, ' ', attr);
  for (int c = col1 + 1; c < col2; ++c) {
    SetCell(c, row1, f.Horizontal, attr);
    SetCell(c, row2, f.Horizontal, attr);
  }
  for (int r = row1 + 1; r < row2; ++r) {
    SetCell(col1, r, f.Vertical, attr);
    SetCell(col2, r, f.Vertical, attr);
  }
  SetCell(col1, row1, f.TopLeft, attr);
  SetCell(col2, row1, f.TopRight, attr);
  SetCell(col1, row2, f.BottomLeft, attr);
  SetCell(col2, row2, f.BottomRight, attr);
}

void FillArea(int col1, int row1, int col2, int row2, int fg, int bg, uint8_t ch) {
  const uint8_t attr = MakeAttr(fg, bg);
  const char32_t shown = Cp437ToUnicode[ch];
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c) SetCell(c, r, shown, attr);
}

void OpenPopup(int col1, int row1, int col2, int row2, int fg, int bg, int style) {
  if (PopupDepth == MaxPopups) {
    ++PopupOverflow;
    return;
  }
  SavedPopup& p = Popups[PopupDepth++];
  p.Col1 = Clamp(col1, 1, ScreenCols);
  p.Row1 = Clamp(row1, 1, Screen.Rows);
  p.Col2 = Clamp(col2, 1, ScreenCols);
  p.Row2 = Clamp(row2, 1, Screen.Rows);
  for (int r = p.Row1; r <= p.Row2; ++r) {
    for (int c = p.Col1; c <= p.Col2; ++c) p.Cells[r - 1][c - 1] = GetCell(c, r);
    p.LeftOutside[r - 1] = GetCell(p.Col1 - 1, r);
    p.RightOutside[r - 1] = GetCell(p.Col2 + 1, r);
  }
  p.Cursor = Screen.Cursor;
  DrawBox(col1, row1, col2, row2, fg, bg, style);
}

void ClosePopup() {
  if (PopupOverflow > 0) {
    --PopupOverflow;
    return;
  }
  if (PopupDepth == 0) return;
  const SavedPopup& p = Popups[--PopupDepth];
  for (int r = p.Row1; r <= p.Row2; ++r) {
    Cell* cells = Screen.Cells[r - 1];
    for (int c = p.Col1; c <= p.Col2; ++c) cells[c - 1] = p.Cells[r - 1][c - 1];
    MendEdge(cells, p.Col1 - 1, p.Col1 - 2, p.LeftOutside[r - 1]);
    MendEdge(cells, p.Col2 - 1, p.Col2, p.RightOutside[r - 1]);
  }
  Screen.Cursor = p.Cursor;
}

int OpenPopupCount() { return PopupDepth + PopupOverflow; }

void ResetPopups() {
  PopupDepth = 0;
  PopupOverflow = 0;
}

void HideCursor() { Screen.Cursor.Visible = false; }
void ShowCursor() { Screen.Cursor.Visible = true; }

void SetCursor(int col, int row) {
  Screen.Cursor.Col = Clamp(col, 1, ScreenCols);
  Screen.Cursor.Row = Clamp(row, 1, Screen.Rows);
}

uint8_t ReadKeyCode() {
  ActiveDevice->Present(Screen);
  for (;;) {
    const KeyEvent event = ActiveDevice->ReadEvent();
    // A typed character of 128 or more would read as a mouse or extended key code, and one
    // below 32 (a control byte's glyph) as a control key; no key table lists one, so it is
    // passed over.
    if (event.IsText && (event.Code >= 128 || event.Code < 32)) continue;
    // A character the code page lacks (its code a stand-in '?') is no key either.
    if (IsTypedBeyondCp437(event)) continue;
    // A popup stands where it was opened until it closes; the screen under it is laid out
    // again after that.
    if (!event.IsText && event.Code == KeyResized && OpenPopupCount() > 0) continue;
    return event.Code;
  }
}

Text PadRight(const Text& text, int width, uint8_t ch) {
  if (width <= 0) return Text();
  Text result = CutText(text, static_cast<size_t>(width));
  result.append(static_cast<size_t>(width) - result.size(), static_cast<char>(ch));
  return result;
}

Text CentreInWidth(const Text& text, int width, uint8_t ch) {
  if (width <= 0) return Text();
  const size_t w = static_cast<size_t>(width);
  if (text.size() > w) return text.substr((text.size() - w) / 2, w);
  Text result(( w - text.size()) / 2, static_cast<char>(ch));
  result += text;
  result.append(w - result.size(), static_cast<char>(ch));
  return result;
}

Text UpperCase(const Text& text) {
  Text result = text;
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

Text IntToText(long long value) { return DecimalText(value); }

bool FileExists(const Text& name) {
  struct stat st;
  return !name.empty() && lstat(name.c_str(), &st) == 0;
}
