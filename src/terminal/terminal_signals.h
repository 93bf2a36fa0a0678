// The terminal device's signal handling. Ctrl-C, SIGTERM, SIGHUP and every other signal whose
// default ends the program give the terminal back and end the run with exit code 128 + the signal; Ctrl-Z gives it back and stops, and on
// return takes it again and asks for the grid to be drawn anew; a crash, or Ctrl-\ (SIGQUIT),
// gives it back and then dies of its signal as it would have. All of this runs inside the
// signal handlers, so it uses only write(2) and tcsetattr, on a saved mode and with sequences
// prepared beforehand.
#pragma once

#include <signal.h>
#include <stddef.h>

// Installs the handlers and saves the terminal's mode as the user had it.
void InstallTerminalSignals(int terminalFd);
// The escape sequences that leave the program's screen and that enter it again, with the
// cursor hidden or shown; each is cut to TerminalSequenceSize - 1 bytes. Called again
// whenever one of them changes (the leave sequence depends on the terminal's size).
constexpr size_t TerminalSequenceSize = 512;
void SetTerminalSequences(const char* leave, const char* enterHidden, const char* enterShown);
// The program's own terminal mode, saved once the device has set it up.
void SaveProgramMode();
// Whether the cursor is hidden now, for the sequence that enters the screen again.
void NoteCursorHidden(bool hidden);
// The emergency way out: the leave sequence and the user's mode. Async-signal-safe.
void LeaveTerminalNow();
// Takes back the signals, forgets the sequences and sets the user's mode again: the terminal
// is no longer ours.
void RemoveTerminalSignals();

// Resize, stop and go-on signals are held back except while the device waits for input
// (with this mask, in ppoll), so that a redraw is never missed between a check and a wait,
// and their handlers never run in the middle of the device's output. The mask is the one in
// force before the device took the terminal.
const sigset_t& WaitMask();

// Set when the program came back from a stop; cleared by whoever draws the grid anew.
extern volatile sig_atomic_t TerminalResumed;
// Set when the terminal's size changed (SIGWINCH); cleared by whoever reads the new size.
extern volatile sig_atomic_t TerminalResized;
