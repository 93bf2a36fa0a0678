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
#include "viewer/viewer.h"

namespace {

// The titles in the list box's slots: a length byte and up to 40 characters each.
constexpr int TitleSlotSize = MaxTitleLength + 1;
constexpr size_t TitleListBytes = size_t(MaxDocuments) * TitleSlotSize;  // 10,250

constexpr int TitleBarFg = 15, TitleBarBg = 0;
const Text Hint = " \x18\x19 to scroll.  Enter to Choose.  Esc to Quit. ";


void FillTitleList(uint8_t* list, int count) {
  for (int i = 0; i < count; ++i) {
    const DocumentRecord& record = Reader.Directory[i];
    uint8_t* slot = list + size_t(i) * TitleSlotSize;
    slot[0] = record.TitleLength < MaxTitleLength ? record.TitleLength : MaxTitleLength;
    memcpy(slot + 1, record.TitleChars, slot[0]);
  }
}

// The backdrop fills every row; the hint stands on the last, the list box where the design
// puts it whatever the height.
void DrawMenuScreen() {
  SetTextColours(AttrFg(TextAttr), Reader.FillBg);
  FitGridToTerminal();
  ClearScreen();
  FillArea(1, 1, ScreenCols, ScreenRows(), Reader.FillFg, Reader.FillBg, Reader.FillChar);
  // The title bar's frame is white on black whatever the catalogue's colours.
  DrawBox(1, 1, ScreenCols, 3, TitleBarFg, TitleBarBg, FrameDouble);
  PutText(2, 2, Reader.TitleFg, Reader.TitleBg, CentreInWidth(Reader.CatalogueTitle, 78, ' '));
  PutTextCentred(1, ScreenCols, ScreenRows(), Reader.TitleFg, Reader.TitleBg, Hint);
}

// Opens the chosen document with its own record's settings and views it; the record's copy
// lives while the document is loaded and viewed.
void OpenChosen(int chosen) {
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
  if (Reader.Directory == nullptr || count < 1) return;

  uint8_t* titles = static_cast<uint8_t*>(TakeBlock(TitleListBytes));
  FillTitleList(titles, count);
  // Chosen and top index survive every document viewed, so the list reopens as it was left.
  int chosen = 1, top = 1;
  for (;;) {
    DrawMenuScreen();
    const PickResult pick = PickFromList(titles, MaxTitleLength, count, chosen, top);
    chosen = pick.Chosen;
    top = pick.Top;
    if (pick.LastKey == KeyEsc || pick.LastKey == KeyRightButton) break;
    if (pick.LastKey != KeyResized) OpenChosen(chosen);
  }
  ReleaseBlock(titles, TitleListBytes);
}
