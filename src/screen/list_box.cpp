// The list box: a framed column of items with a highlight, scrolling and letter jumps, drawn
// on the grid and driven by ReadKeyCode until a key ends it.
//
// Its look: a single-line box centred across the screen with its top frame on row 7 and up
// to 10 items. The box is black on light grey; the highlighted item's whole row is white on
// black and carries a pointer (0x10) before its text, so that it stands out on a colour
// terminal, on a monochrome one (reverse video against normal) and even with no attributes
// at all. While items lie above or below the window, the right frame shows 0x18 on the first
// item row or 0x19 on the last.
#include "screen/list_box.h"

#include "screen/grid.h"
#include "screen/key_codes.h"
#include "screen/toolkit.h"
#include "text/list.h"

namespace {

constexpr int ListTopRow = 7;
constexpr int MaxVisible = 10;
constexpr int BoxFg = 0, BoxBg = 7;
constexpr int HighlightFg = 15, HighlightBg = 0;
constexpr uint8_t Pointer = 0x10, MoreAbove = 0x18, MoreBelow = 0x19;
// Inside the frame: a space, the pointer, a space, the item, a space.
constexpr int TextIndent = 3;
constexpr int BoxPadding = TextIndent + 1 + 2;  // the indent, the closing space, two frames
constexpr int MaxItemColumns = ScreenCols - BoxPadding;

// Where the box stands and what it shows.
struct ListLayout {
  const uint8_t* Items;
  int SlotSize;
  int ItemColumns;  // columns given to an item's text
  bool Utf8;        // the items are UTF-8, else code page 437
  int Count;
  int Visible;
  int Col1, Col2;   // frame columns
};

Text ItemText(const ListLayout& list, int index) {
  const uint8_t* slot = list.Items + static_cast<long>(index - 1) * list.SlotSize;
  const int length = slot[0] < list.SlotSize - 1 ? slot[0] : list.SlotSize - 1;
  return Text(reinterpret_cast<const char*>(slot + 1), static_cast<size_t>(length));
}

// The first character from A to Z in the item, or 0 when it has none.
uint8_t FirstCapital(const Text& text) {
  for (const char c : text)
    if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c);
  return 0;
}

// Keeps the highlight inside the list and on screen, and the window inside the list.
void KeepInView(const ListLayout& list, int& current, int& top) {
  current = Clamp(current, 1, list.Count);
  top = Clamp(top, 1, list.Count - list.Visible + 1);
  if (current < top) top = current;
  if (current > top + list.Visible - 1) top = current - list.Visible + 1;
}

void DrawList(const ListLayout& list, int current, int top) {
  const int bottomRow = ListTopRow + list.Visible + 1;
  DrawBox(list.Col1, ListTopRow, list.Col2, bottomRow, BoxFg, BoxBg, FrameSingle);
  for (int i = 0; i < list.Visible; ++i) {
    const int index = top + i;
    const int row = ListTopRow + 1 + i;
    const bool lit = index == current;
    const int fg = lit ? HighlightFg : BoxFg, bg = lit ? HighlightBg : BoxBg;
    const Text lead = Text(1, ' ') + static_cast<char>(lit ? Pointer : ' ') + ' ';
    if (list.Utf8) {
      // Cut and padded by the columns the characters take.
      PutText(list.Col1 + 1, row, fg, bg, lead);
      const Text item = ItemText(list, index);
      const int textCol = list.Col1 + 1 + TextIndent;
      const int used = PutUtf8(textCol, row, fg, bg, item.data(), item.size(), list.ItemColumns);
      PutText(textCol + used, row, fg, bg, Text(static_cast<size_t>(list.ItemColumns - used + 1), ' '));
    } else {
      PutText(list.Col1 + 1, row, fg, bg, lead + PadRight(ItemText(list, index), list.ItemColumns, ' ') + ' ');
    }
  }
  if (top > 1) PutText(list.Col2, ListTopRow + 1, BoxFg, BoxBg, Text(1, static_cast<char>(MoreAbove)));
  if (top + list.Visible - 1 < list.Count)
    PutText(list.Col2, bottomRow - 1, BoxFg, BoxBg, Text(1, static_cast<char>(MoreBelow)));
}

// The next item after the current one, going on from the first after the last, whose first
// capital is the letter; the current item when no other has it.
int NextWithCapital(const ListLayout& list, int current, uint8_t letter) {
  for (int step = 1; step <= list.Count; ++step) {
    const int index = (current - 1 + step) % list.Count + 1;
    if (FirstCapital(ItemText(list, index)) == letter) return index;
  }
  return current;
}

uint8_t LetterOf(uint8_t key) {
  if (key >= 'a' && key <= 'z') return static_cast<uint8_t>(key - 'a' + 'A');
  if (key >= 'A' && key <= 'Z') return key;
  return 0;
}

// Moves the highlight (and the window with it) for one key that does not end the list.
void MoveForKey(const ListLayout& list, uint8_t key, int& current, int& top) {
  switch (key) {
    case KeyUp:
    case KeyMouseUp: --current; break;
    case KeyDown:
    case KeyMouseDown: ++current; break;
    case KeyPgUp:
      current -= list.Visible;
      top -= list.Visible;
      break;
    case KeyPgDn:
      current += list.Visible;
      top += list.Visible;
      break;
    case KeyHome: current = top = 1; break;
    case KeyEnd: current = top = list.Count; break;
    default:
      // Space and every other key leave the list as it is: item tagging is off.
      if (const uint8_t letter = LetterOf(key)) current = NextWithCapital(list, current, letter);
      break;
  }
  KeepInView(list, current, top);
}

}  // namespace

bool ListItemsUtf8 = false;

namespace {

PickResult Pick(const uint8_t* items, int slotBytes, int itemColumns, bool utf8, int count, int current, int top) {
  // An empty list has nothing to choose: it ends at once, as Esc would.
  if (items == nullptr || count < 1 || slotBytes < 0 || itemColumns < 0) return PickResult{KeyEsc, current, top};
  ListLayout list;
  list.Items = items;
  list.SlotSize = slotBytes + 1;
  list.ItemColumns = itemColumns < MaxItemColumns ? itemColumns : MaxItemColumns;
  list.Utf8 = utf8;
  list.Count = count;
  list.Visible = count < MaxVisible ? count : MaxVisible;
  const int width = list.ItemColumns + BoxPadding;
  list.Col1 = 1 + (ScreenCols - width) / 2;
  list.Col2 = list.Col1 + width - 1;

  KeepInView(list, current, top);
  for (;;) {
    DrawList(list, current, top);
    const uint8_t key = ReadKeyCode();
    // A resize ends the pick too, so that the screen behind the list is laid out again;
    // the caller opens the list once more where it stood.
    if (key == KeyEnter || key == KeyLeftButton || key == KeyEsc || key == KeyRightButton || key == KeyResized)
      return PickResult{key, current, top};
    MoveForKey(list, key, current, top);
  }
}

}  // namespace

PickResult PickFromList(const uint8_t* items, int itemWidth, int count, int current, int top) {
  if (ListItemsUtf8) return Pick(items, itemWidth, itemWidth / 4, true, count, current, top);
  return Pick(items, itemWidth, itemWidth, false, count, current, top);
}

PickResult PickFromListUtf8(const uint8_t* items, int slotBytes, int itemColumns, int count, int current, int top) {
  return Pick(items, slotBytes, itemColumns, true, count, current, top);
}
