// The screen benchmark's view of a program in an 80 x 25 pseudo-terminal: the shared driver
// of the tests (tests/support/pty_terminal.h), started without job control so that a start-up
// time is one fork and an exec, and the waits a measurement wants.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/pty_terminal.h"

using PtySession = PtyTerminal;

constexpr int SessionCols = 80;
constexpr int SessionRows = 25;

// Starts the program with exactly this environment; false with a message on stderr when it
// cannot be started.
bool StartSession(PtySession& s, const std::vector<std::string>& argv, const std::vector<std::string>& env);
// Reads until the program has written nothing for quietMs, at most limitMs in all; false
// when the limit was reached or the program ended.
bool WaitQuiet(PtySession& s, int quietMs, int limitMs);
// Reads until done() holds, then until quietMs pass without output; false on the limit.
bool WaitFor(PtySession& s, const std::function<bool()>& done, int quietMs, int limitMs);
inline void SendBytes(PtySession& s, const std::string& bytes) { s.Send(bytes); }
// A cursor key (final A, B, C or D) as the terminal sends it in the program's present
// cursor-key mode.
std::string CursorKey(const PtySession& s, char final);
// Row 1 to 25 of the emulated screen as UTF-8, trailing blanks dropped.
std::string RowText(const PtySession& s, int row);
std::string ScreenDump(const PtySession& s);
// Waits for the program to end (killing it after limitMs); its exit status.
inline int EndSession(PtySession& s, int limitMs) { return s.Finish(limitMs); }
