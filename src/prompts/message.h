// The message line, the key wait, the yes-or-no question and the passing notice.
#pragma once

#include <stdint.h>

#include "text/text.h"

// Shows the text on rows 18 to 20, waits for a key or a mouse button, restores the screen.
void ShowMessage(const Text& text);
// Reads events until one that is not a mouse movement; it is dropped. Every typed character
// ends the wait, one of code 128 or more (é, ü) too.
void WaitForKey();
// Shows the question as a message and reads one key or button: true for Y or y, false for
// anything else. The screen is restored afterwards.
bool AskYesNo(const Text& question);
// Shows the text as a message until the next input arrives, without taking that input: it is
// read afterwards by the caller as if the notice had not been there.
void ShowNotice(const Text& text);
