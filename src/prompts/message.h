// The message line and the key wait.
#pragma once

#include <cstdint>

#include "text/text.h"

// Shows the text on rows 18 to 20, waits for a key or a mouse button, restores the screen.
void ShowMessage(const Text& text);
// Reads codes until one that is not a mouse movement; the code is dropped.
void WaitForKey();
