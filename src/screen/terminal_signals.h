// The terminal device's signal handling. Ctrl-C, SIGTERM and SIGHUP give the terminal back
// and end the run with exit code 128 + the signal; Ctrl-Z gives it back and stops, and on
// return takes it again and asks for the grid to be drawn anew; a crash gives it back and
// then dies of its signal as it would have. All of this runs inside the signal handlers, so
// it uses only write(2) and tcsetattr on a saved mode and sequences prepared beforehand.
#pragma once

#include <csignal>
#include <string>

// Installs the handlers (before ncurses starts, which then leaves these signals alone) and
// saves the terminal's mode as the user had it.
void InstallTerminalSignals(int terminalFd);
// The escape sequences that leave the program's screen and that enter it again, with the
// cursor hidden or shown. Called again whenever one of them changes (size, cursor).
void SetTerminalSequences(const std::string& leave, const std::string& enterHidden,
                          const std::string& enterShown);
// The program's own terminal mode, saved once ncurses has set it up.
void SaveProgramMode();
// Whether the cursor is hidden now, for the sequence that enters the screen again.
void NoteCursorHidden(bool hidden);
// The emergency way out: the leave sequence and the user's mode. Async-signal-safe.
void LeaveTerminalNow();
// Takes back the signals and forgets the sequences; the terminal is no longer ours.
void RemoveTerminalSignals();

// Signals that are let in only while the device waits for input (resize, stop and go on),
// so that a redraw is never missed between a check and a wait.
const sigset_t& WaitSignals();
// The signal mask to wait with: the one in force before the device took these signals.
const sigset_t& WaitMask();

// Set when the program came back from a stop; cleared by whoever draws the grid anew.
extern volatile sig_atomic_t TerminalResumed;
