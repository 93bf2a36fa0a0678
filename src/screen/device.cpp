// The device in use, and what a typed character is.
#include "screen/device.h"

Device* ActiveDevice = nullptr;

// The key decoder gives '?' for a character the code page lacks; a typed '?' is itself.
bool IsTypedBeyondCp437(const KeyEvent& event) { return event.IsText && event.Code == '?' && event.Char != U'?'; }
