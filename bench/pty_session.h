// One program in an 80 x 25 pseudo-terminal, its output read through libvterm: what it
// wrote (bytes, with the time each piece arrived), what the emulated screen shows, and the
// program's peak memory. The screen benchmark drives folio-reader and less through this.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

struct PtySession {
  int Master = -1;
  pid_t Pid = -1;
  int ExitStatus = -1;  // the exit code, 128 + the signal, or -1 while running
  VTerm* Vt = nullptr;
  VTermScreen* Vs = nullptr;
  int64_t StartNs = 0;   // just before the fork
  std::string Raw;       // everything the program wrote so far
  int64_t LastOutputNs = 0;
  // Once set, called after every piece of output has reached the emulated screen.
  std::function<void(PtySession&)> OnOutput;
};

constexpr int SessionCols = 80;
constexpr int SessionRows = 25;

int64_t NowNs();

// Starts the program with exactly this environment; false with a message on stderr when it
// cannot be started.
bool StartSession(PtySession& s, const std::vector<std::string>& argv, const std::vector<std::string>& env);
// Reads output for at most waitMs; returns whether any arrived.
bool PumpOutput(PtySession& s, int waitMs);
// Reads until the program has written nothing for quietMs, at most limitMs in all; false
// when the limit was reached or the program ended.
bool WaitQuiet(PtySession& s, int quietMs, int limitMs);
// Reads until done() holds, then until quietMs pass without output; false on the limit.
bool WaitFor(PtySession& s, const std::function<bool()>& done, int quietMs, int limitMs);
void SendBytes(PtySession& s, const std::string& bytes);
// A cursor key as the terminal sends it in the program's present cursor-key mode.
std::string CursorKey(const PtySession& s, char final);

// Row 1 to 25 of the emulated screen as UTF-8, trailing blanks dropped.
std::string RowText(const PtySession& s, int row);
// A digest of every cell's character and colours.
uint64_t ScreenDigest(const PtySession& s);
// The digests of the screens that the first ends[i] bytes of the output give, replayed on a
// terminal of its own: the arrival times of the output can then be taken without the cost of
// looking at the screen after every piece.
std::vector<uint64_t> ReplayDigests(const std::string& raw, const std::vector<size_t>& ends);
std::string ScreenDump(const PtySession& s);

// VmHWM of the running program, in KiB; -1 when it cannot be read.
long PeakResidentKiB(const PtySession& s);
// Waits for the program to end (killing it after limitMs) and frees the session.
int EndSession(PtySession& s, int limitMs);
