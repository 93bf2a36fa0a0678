// The one-line message popup and the key wait behind it.
#include "prompts/message.h"

#include "screen/key_codes.h"
#include "screen/toolkit.h"

void ShowMessage(const Text& text) {
  HideCursor();
  OpenPopup(1, 18, 80, 20, AlertFg, AlertBg, FrameDouble);
  PutTextCentred(1, 80, 19, AlertFg, AlertBg, CutText(text, 255));
  WaitForKey();
  ClosePopup();
  HideCursor();
}

void WaitForKey() {
  // Mouse movements (128 to 131) and a resize never end the wait.
  for (;;) {
    const uint8_t code = ReadKeyCode();
    if ((code < 128 || code > 131) && code != KeyResized) return;
  }
}
