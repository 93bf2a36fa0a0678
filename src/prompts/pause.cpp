// The timed pause: polls the buttons, the keyboard and the tick count, waiting for input up
// to the next tick between polls instead of spinning.
#include "prompts/pause.h"

#include "screen/device.h"
#include "screen/key_codes.h"
#include "screen/toolkit.h"

namespace {
// One tick is 1/18.2 s, about 55 ms: the longest wait between two polls.
constexpr int PollMs = 55;
}

void Pause(int32_t milliseconds) {
  const uint32_t start = TickCount();
  bool buttonEnded = false;
  for (;;) {
    const ButtonState b = MouseButtons();
    if (b.Left || b.Right || b.Middle) {
      buttonEnded = true;
      break;
    }
    if (ActiveDevice->InputWaiting()) {
      // The wheel and pointer motion are movements, not keys, and a resize is neither: read
      // and passed over. Any other key ends the pause (and would be thrown away with the
      // rest below).
      const KeyEvent e = ActiveDevice->ReadEvent();
      const bool passedOver = !e.IsText && ((e.Code >= KeyMouseUp && e.Code <= KeyMouseRight) || e.Code == KeyResized);
      if (!passedOver) break;
    }
    if (milliseconds > 0) {
      const int32_t elapsed = static_cast<int32_t>(TickCount() - start);
      // elapsed / 18.2 * 1000 > request, in whole numbers; equality does not end it. Past
      // midnight the difference is negative and never ends the pause.
      if (static_cast<int64_t>(elapsed) * 10000 > static_cast<int64_t>(milliseconds) * 182) break;
    }
    ActiveDevice->Present(Screen);
    ActiveDevice->WaitForInput(PollMs);
  }
  if (buttonEnded) WaitButtonsUp();
  FlushKeyboard();
}

ButtonState MouseButtons() {
  if (!MousePresent) return ButtonState{false, false, false};
  const unsigned bits = ActiveDevice->MouseButtons();
  return ButtonState{(bits & LeftButton) != 0, (bits & RightButton) != 0, (bits & MiddleButton) != 0};
}

void WaitButtonsUp() {
  for (;;) {
    const ButtonState b = MouseButtons();
    if (!b.Left && !b.Right && !b.Middle) break;
    ActiveDevice->WaitForInput(PollMs);
  }
  ResetButtonReleases(0);
  ResetButtonReleases(1);
}

void ResetButtonReleases(int button) {
  if (MousePresent) ActiveDevice->ResetButtonReleases(button);
}

uint32_t TickCount() { return ActiveDevice->TickCount(); }

void FlushKeyboard() { ActiveDevice->DiscardInput(); }
