// One program in a pseudo-terminal whose other side is libvterm: the program's bytes are kept
// and shown on an emulated screen, keys and mouse reports go in as a terminal sends them, and
// the terminal can be resized, signalled and closed. The end-to-end tests (through
// tests/e2e/pty_harness.h, which adds test failures and time-outs) and the screen benchmark
// both drive their programs through this. Nothing here waits without a limit.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

// One cell of the emulated screen. Colours are PC colour numbers 0 to 15; -1 is the terminal's
// default colour, -2 a colour outside the 16.
struct ScreenCell {
  char32_t Char;  // a blank cell reads as a space
  int Fg, Bg;
  bool Bold, Reverse;
  // Columns the character takes: 1, or 2 for a wide one; 0 for the second half of a wide
  // one, which reads as a blank in its colours.
  int Width = 1;
};

enum class TermKey { Up, Down, Left, Right, PgUp, PgDn, Home, End, Ins, Del, F1, F2, F3, F4, F5, F6, F7, F8,
                     F9, F10, Esc, Enter, Backspace, Tab };

enum class MouseAction { LeftPress, LeftRelease, RightPress, RightRelease, MiddlePress, MiddleRelease,
                         WheelUp, WheelDown, Move };

// Monotonic time.
int64_t NowNs();
int64_t NowMs();

class PtyTerminal {
 public:
  PtyTerminal() = default;
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Starts argv[0] with exactly this environment on a terminal of cols x rows. With job
  // control the program runs in a process group of its own under a small stand-in for a
  // shell, so that Ctrl-Z really stops it; without, it is the terminal's session leader
  // itself, one fork from here (what a timing wants). False, with the reason in error.
  bool Launch(const std::vector<std::string>& argv, const std::vector<std::string>& env, int cols, int rows,
              bool jobControl, std::string& error);

  // --- Input, as a terminal sends it.
  void Send(const std::string& bytes);
  // A key in xterm's sequences; the cursor keys follow the program's cursor-key mode.
  std::string KeyBytes(TermKey key) const;
  void SendKey(TermKey key) { Send(KeyBytes(key)); }
  // Alt with a character: Esc followed at once by it.
  void SendAlt(char ch) { Send(std::string("\033") + ch); }
  // A mouse report at a cell (1-based), in SGR 1006 or X10 encoding as the program asked for.
  // False, and nothing sent, when the program has not asked for reports of that kind.
  bool SendMouse(MouseAction action, int col, int row);

  // Reads what the program wrote for at most waitMs onto the screen; true when any came.
  bool Pump(int waitMs);
  // Called after every piece of output has reached the emulated screen.
  std::function<void()> OnOutput;
  int64_t StartNs = 0;       // just before the program's fork
  int64_t LastOutputNs = 0;  // when the last piece arrived

  // --- The screen (columns and rows from 1).
  ScreenCell Cell(int col, int row) const;
  std::string RowText(int row) const;  // UTF-8, the whole row
  std::string ScreenText() const;      // every row, for messages
  bool ScreenContains(const std::string& utf8) const;
  // A digest of every cell's character and colours.
  uint64_t ScreenDigest() const;
  int Cols() const { return ColCount; }
  int Rows() const { return RowCount; }
  int CursorCol() const;
  int CursorRow() const;
  bool CursorVisible() const { return CursorShown; }
  bool AltScreen() const { return AltScreenOn; }
  // libvterm's mouse mode: 0 none, 1 clicks, 2 drag, 3 all motion.
  int MouseMode() const { return MouseTracking; }
  // Every DEC private mode the program set or reset, its last state (from the raw output).
  std::map<int, bool> DecModes() const;
  bool DecModeOn(int mode) const;
  // Everything the program wrote, unchanged.
  const std::string& Output() const { return Raw; }
  // The window title (and icon name) as escape sequences set it, and how often they did.
  const std::string& Title() const { return TitleText; }
  int TitleChanges() const { return TitleCount; }
  // What the emulated terminal answered to the program's queries (device attributes, cursor
  // position and the like), which a terminal types into the program's input.
  const std::string& Replies() const { return Replied; }
  // Bytes written since the mark; MarkOutput sets the mark.
  void MarkOutput() { Mark = Raw.size(); }
  size_t OutputSinceMark() const { return Raw.size() - Mark; }

  // --- The terminal and the process.
  void Resize(int cols, int rows);
  // Each resize and where in the output it fell: the output's length at the time.
  struct ResizePoint {
    size_t At;
    int Cols, Rows;
  };
  const std::vector<ResizePoint>& Resizes() const { return ResizeLog; }
  // The size the terminal had at the start.
  int StartCols() const { return FirstCols; }
  int StartRows() const { return FirstRows; }
  void Signal(int sig);
  // Closes the terminal's other side, as a terminal window that is closed does. The stand-in
  // for the shell passes no SIGHUP on: the program learns it from the terminal alone.
  void HangUp();
  bool Running() { return !Reap(false); }
  // The exit code or 128 + the signal once the program has ended, else -1.
  int ExitStatus() const { return Status; }
  pid_t Pid() const { return Program; }
  // Whether the program is stopped (Ctrl-Z).
  bool Stopped() const;
  // The terminal's mode as stty -g would print it: when the program started, and now.
  std::string ModeAtStart() const { return StartMode; }
  std::string ModeNow() const;
  // VmHWM of the running program, in KiB; -1 when it cannot be read.
  long PeakResidentKiB() const;
  // Waits at most limitMs for the end (then kills the program); the exit status.
  int Finish(int limitMs);

  // libvterm's callbacks land here.
  void OnTermProp(int prop, int value);
  void OnTermOutput(const char* bytes, size_t length);
  // A piece of a title; the title counts as set when its last piece arrives.
  void OnTitle(const char* bytes, size_t length, bool first, bool last);

 protected:
  bool Reap(bool block);

 private:
  int Master = -1, Slave = -1;
  pid_t Child = -1;    // the session leader: the stand-in for a shell, or the program
  pid_t Program = -1;
  int Status = -1;
  VTerm* Vt = nullptr;
  VTermScreen* Vs = nullptr;
  int ColCount = 80, RowCount = 25;
  int FirstCols = 80, FirstRows = 25;
  std::vector<ResizePoint> ResizeLog;
  std::string Raw;
  size_t Mark = 0;
  std::string StartMode;
  bool CursorShown = true, AltScreenOn = false;
  int MouseTracking = 0;
  std::string TitleText, TitleGathered, Replied;
  int TitleCount = 0;
};

// The digests of the screens that the first ends[i] bytes of an output give, replayed on a
// terminal of its own: the arrival times of the output can then be taken without the cost of
// looking at the screen after every piece.
std::vector<uint64_t> ReplayDigests(const std::string& raw, const std::vector<size_t>& ends, int cols, int rows);
