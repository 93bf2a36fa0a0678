// The timed pause that a key or a mouse button cuts short, and its small platform helpers.
#pragma once

#include <stdint.h>

struct ButtonState {
  bool Left, Right, Middle;
};

// Waits the milliseconds (0 or less: without limit) unless a key or a button ends it sooner;
// the keyboard is empty afterwards.
void Pause(int32_t milliseconds);
ButtonState MouseButtons();
void WaitButtonsUp();
void ResetButtonReleases(int button);
uint32_t TickCount();
void FlushKeyboard();
