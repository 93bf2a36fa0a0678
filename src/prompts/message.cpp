// The one-line message popup, the key wait behind it, the yes-or-no question and the notice
// that stays only until the next key.
#include "prompts/message.h"

#include "screen/device.h"
#include "screen/key_codes.h"
#include "screen/toolkit.h"

namespace {

void OpenMessage(const Text& text) {
  HideCursor();
  OpenPopup(1, 18, 80, 20, AlertFg, AlertBg, FrameDouble);
  PutTextCentred(1, 80, 19, AlertFg, AlertBg, CutText(text, 255));
}

void CloseMessage() {
  ClosePopup();
  HideCursor();
}

// Mouse movements, and a resize (the popup stays where it was opened), are passed over.
bool PassedOver(const KeyEvent& e) {
  return !e.IsText && ((e.Code >= KeyMouseUp && e.Code <= KeyMouseRight) || e.Code == KeyResized);
}

// The next event that is not passed over. A typed character counts whatever its byte: é or ü
// ends a wait as any other key does.
KeyEvent ReadKeyOrButton() {
  for (;;) {
    ActiveDevice->Present(Screen);
    const KeyEvent e = ActiveDevice->ReadEvent();
    if (!PassedOver(e)) return e;
  }
}

}  // namespace

void ShowMessage(const Text& text) {
  OpenMessage(text);
  WaitForKey();
  CloseMessage();
}

void WaitForKey() { (void)ReadKeyOrButton(); }

bool AskYesNo(const Text& question) {
  OpenMessage(question);
  const KeyEvent answer = ReadKeyOrButton();
  CloseMessage();
  return answer.Code == 'Y' || answer.Code == 'y';
}

void ShowNotice(const Text& text) {
  OpenMessage(text);
  ActiveDevice->Present(Screen);
  // The key is left for the caller: it both takes the notice away and does its own work.
  ActiveDevice->WaitForInput(-1);
  CloseMessage();
}
