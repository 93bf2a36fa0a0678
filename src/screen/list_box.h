// The list box: a framed list of titles with a highlight, scrolling and letter jumps.
#pragma once

#include <stdint.h>

struct PickResult {
  uint8_t LastKey;  // 13 or 133: a choice; 27 or 132: none; KeyResized: the terminal changed height
  int Chosen;       // 1-based index of the highlighted item
  int Top;          // 1-based index of the first visible item
};

// Items are count slots of itemWidth + 1 bytes, each a length byte and the characters: code
// page 437, or UTF-8 while ListItemsUtf8 is set (then itemWidth is the slot's capacity in
// bytes, at four bytes a column, and the items get itemWidth / 4 columns).
PickResult PickFromList(const uint8_t* items, int itemWidth, int count, int current, int top);
// The same for slots of slotBytes + 1 bytes holding UTF-8, each item cut or padded to
// itemColumns display columns.
PickResult PickFromListUtf8(const uint8_t* items, int slotBytes, int itemColumns, int count, int current, int top);
extern bool ListItemsUtf8;
