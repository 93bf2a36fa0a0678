// The terminal device: the grid shown on the user's terminal by our own writer, the keys and
// the mouse read from it, and the terminal given back as the user had it on every way out.
#pragma once

#include "screen/device.h"

// Takes over the terminal on standard input and output: full screen, keys one at a time
// without echo, the mouse where the terminal reports it, the signal handlers that give the
// terminal back. Returns the device, or nullptr when there is no terminal
// to take (TerminalFailure then says why). Opening twice gives the same device.
Device* OpenTerminal();
// Why OpenTerminal failed.
const char* TerminalFailure();
// Gives the terminal back: mouse reporting off, cursor shown, the alternate screen left, the
// user's terminal mode restored. Safe to call twice and when the terminal was never opened;
// it also runs at exit.
void CloseTerminal();
