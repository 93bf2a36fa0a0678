// The help window: the viewer's commands in a framed popup, closed by any key or mouse
// event, which goes no further. Closing the popup puts back what it covered, so the viewer
// does not redraw.
#include "screen/toolkit.h"
#include "store/container.h"
#include "viewer/viewer.h"

namespace {

constexpr int HelpLeft = 17, HelpTop = 7, HelpRight = 63, HelpBottom = 17;
constexpr int HelpTextCol = 19;

// The command summary, one line per row from row 8. The same for every document: the
// printing lines carry their own note rather than being hidden.
const Text HelpLines[] = {
    "Quit              -   Q",
    "Scroll            -   \x18\x19 PgUp PgDn Home End",
    "Goto Line#        -   G",
    "Find              -   F",
    "Find Next         -   N",
    "Print Screen      -   P        [if enabled]",
    "Print All         -   Alt-P    [if enabled]",
    "Print to Disk     -   Alt-D    [if enabled]",
    "More Information  -   M",
};

}  // namespace

void ShowHelp() {
  OpenPopup(HelpLeft, HelpTop, HelpRight, HelpBottom, Reader.StatusFg, Reader.StatusBg, FrameDouble);
  int row = HelpTop + 1;
  for (const Text& line : HelpLines) PutText(HelpTextCol, row++, Reader.StatusFg, Reader.StatusBg, line);
  // Whatever arrives only closes the window; the code is dropped.
  (void)ReadKeyCode();
  ClosePopup();
}
