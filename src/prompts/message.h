// The message line, the key wait and the console colours.
#pragma once

#include <cstdint>

#include "screen/text.h"

// Shows the text on rows 18 to 20, waits for a key or a mouse button, restores the screen.
void ShowMessage(const Text& text);
// Reads codes until one that is not a mouse movement; the code is dropped.
void WaitForKey();
void SetTextColours(uint8_t fg, uint8_t bg);
