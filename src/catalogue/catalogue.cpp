// The catalogue menu: the backdrop, the title bar, the hint and the list of titles; each
// chosen document opens in the viewer, and leaving it brings the menu back as it was.
#include "catalogue/catalogue.h"

#include <string.h>

#include "runtime/heap.h"
#include "screen/console.h"
#include "screen/grid.h"
#include "screen/key_codes.h"
#include "screen/list_box.h"
#include "screen/toolkit.h"
#include "store/container.h"
#include "text/glyphs.h"
#include "text/unicode.h"
#include "viewer/viewer.h"

namespace {

// The titles in the list box's slots: a length byte and up to 40 characters each.
constexpr int TitleSlotSize = MaxTitleLength + 1;
constexpr size_t TitleListBytes = size_t(MaxDocuments) * TitleSlotSize;  // 10,250
// Format 2's titles are UTF-8: up to 160 bytes for their 40 columns.
constexpr int Utf8TitleSlotSize = Format2TitleBytes + 1;
constexpr size_t Utf8TitleListBytes = size_t(MaxDocuments) * Utf8TitleSlotSize;  // 40,250

constexpr int TitleBarFg = 15, TitleBarBg = 0;
const Text Hint = " \x18\x19 to scroll.  Enter to Choose.  Esc to Quit. ";


size_t TitleListSize() { return TitlesUtf8() ? Utf8TitleListBytes : TitleListBytes; }

void FillTitleList(uint8_t* list, int count) {
  if (TitlesUtf8()) {
    for (int i = 0; i < count; ++i) {
      const Text title = EntryTitle(i + 1);
      uint8_t* slot = list + size_t(i) * Utf8TitleSlotSize;
      slot[0] = static_cast<uint8_t>(title.size() < size_t(Format2TitleBytes) ? title.size() : Format2TitleBytes);
      memcpy(slot + 1, title.data(), slot[0]);
    }
    return;
  }
  for (int i = 0; i < count; ++i) {
    const DocumentRecord& record = Reader.Directory[i];
    uint8_t* slot = list + size_t(i) * TitleSlotSize;
    slot[0] = record.TitleLength < MaxTitleLength ? record.TitleLength : MaxTitleLength;
    memcpy(slot + 1, record.TitleChars, slot[0]);
  }
}

// Every cell behind the menu in the fill character: a code page 437 byte in format 1, a
// code point in format 2, which the code page may not have.
void FillBackdrop() {
  if (!TitlesUtf8()) {
    FillArea(1, 1, ScreenCols, ScreenRows(), Reader.FillFg, Reader.FillBg, Reader.FillChar);
    return;
  }
  const int byte = Cp437FromUnicode(Reader.FillCode);
  if (byte >= 0 || CharColumns(Reader.FillCode) != 1) {
    FillArea(1, 1, ScreenCols, ScreenRows(), Reader.FillFg, Reader.FillBg, static_cast<uint8_t>(byte > 0 ? byte : ' '));
    return;
  }
  const uint8_t attr = MakeAttr(Reader.FillFg, Reader.FillBg);
  for (int row = 1; row <= ScreenRows(); ++row)
    for (int col = 1; col <= ScreenCols; ++col) SetCell(col, row, Reader.FillCode, attr);
}

// The backdrop fills every row; the hint stands on the last, the list box where the design
// puts it whatever the height.
void DrawMenuScreen() {
  SetTextColours(AttrFg(TextAttr), Reader.FillBg);
  FitGridToTerminal();
  ClearScreen();
  FillBackdrop();
  // The title bar's frame is white on black whatever the catalogue's colours.
  DrawBox(1, 1, ScreenCols, 3, TitleBarFg, TitleBarBg, FrameDouble);
  if (TitlesUtf8()) {
    // Centred by the columns it takes, which in UTF-8 are not its bytes.
    FillArea(2, 2, ScreenCols - 1, 2, Reader.TitleFg, Reader.TitleBg, ' ');
    const Text& title = Reader.CatalogueTitle;
    const int columns = Utf8Columns(title.data(), title.size());
    const int start = columns < 78 ? 2 + (78 - columns) / 2 : 2;
    PutUtf8(start, 2, Reader.TitleFg, Reader.TitleBg, title.data(), title.size(), ScreenCols - start);
  } else {
    PutText(2, 2, Reader.TitleFg, Reader.TitleBg, CentreInWidth(Reader.CatalogueTitle, 78, ' '));
  }
  PutTextCentred(1, ScreenCols, ScreenRows(), Reader.TitleFg, Reader.TitleBg, Hint);
}

// Opens the chosen document with its own record's settings and views it; the record's copy
// lives while the document is loaded and viewed.
void OpenChosen(int chosen) {
  if (Reader.Format == 2) {
    Reader.CurrentRecord2 = static_cast<Format2Record*>(TakeBlock(sizeof(Format2Record)));
    memcpy(Reader.CurrentRecord2, &Reader.Directory2[chosen - 1], sizeof(Format2Record));
    LoadEntry(chosen);
    ShowDocument();
    ReleaseBlock(Reader.CurrentRecord2, sizeof(Format2Record));
    Reader.CurrentRecord2 = nullptr;
    return;
  }
  Reader.CurrentRecord = static_cast<DocumentRecord*>(TakeBlock(sizeof(DocumentRecord)));
  memcpy(Reader.CurrentRecord, &Reader.Directory[chosen - 1], sizeof(DocumentRecord));
  TakeDocumentSettings(*Reader.CurrentRecord);
  LoadPackedText();
  ShowDocument();
  ReleaseBlock(Reader.CurrentRecord, sizeof(DocumentRecord));
  Reader.CurrentRecord = nullptr;
}

}  // namespace

void ShowCatalogue() {
  HideCursor();
  // The directory has 250 slots; a count byte above that never reads past them. (The
  // start-up refuses such a file before the menu; this keeps the menu safe on its own.)
  const int count = Reader.EntryCount < MaxDocuments ? Reader.EntryCount : MaxDocuments;
  if ((Reader.Directory == nullptr && Reader.Directory2 == nullptr) || count < 1) return;

  uint8_t* titles = static_cast<uint8_t*>(TakeBlock(TitleListSize()));
  FillTitleList(titles, count);
  // Chosen and top index survive every document viewed, so the list reopens as it was left.
  int chosen = 1, top = 1;
  for (;;) {
    DrawMenuScreen();
    const PickResult pick = TitlesUtf8() ? PickFromListUtf8(titles, Format2TitleBytes, MaxTitleColumns, count, chosen, top)
                                         : PickFromList(titles, MaxTitleLength, count, chosen, top);
    chosen = pick.Chosen;
    top = pick.Top;
    if (pick.LastKey == KeyEsc || pick.LastKey == KeyRightButton) break;
    if (pick.LastKey != KeyResized) OpenChosen(chosen);
  }
  ReleaseBlock(titles, TitleListSize());
}
