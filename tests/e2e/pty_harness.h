// The end-to-end harness: runs a program in a pseudo-terminal and reads what it draws through
// libvterm, the way a terminal shows it. Tests type keys and mouse reports as a terminal sends
// them, wait for the screen to show something, read cells back in PC colours, resize, signal,
// and check that the program left the terminal as it found it. Every wait has a time-out that
// fails the test; nothing here can hang.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

struct PtyOptions {
  int Cols = 80, Rows = 25;
  std::string Term = "xterm-256color";
  std::string Locale = "C.UTF-8";
  std::vector<std::string> Args;
  std::vector<std::string> Env;  // extra NAME=value entries
};

// One cell of the emulated screen. Colours are PC colour numbers 0 to 15; -1 is the terminal's
// default colour, -2 a colour outside the 16.
struct ScreenCell {
  char32_t Char;  // a blank cell reads as a space
  int Fg, Bg;
  bool Bold, Reverse;
  int Width = 1;  // columns the character takes: 1, or 2 for a wide one
};

enum class TermKey { Up, Down, Left, Right, PgUp, PgDn, Home, End, Ins, Del, F1, F2, F3, F4, F5, F6, F7, F8,
                     F9, F10, Esc, Enter, Backspace, Tab };

enum class MouseAction { LeftPress, LeftRelease, RightPress, RightRelease, MiddlePress, MiddleRelease,
                         WheelUp, WheelDown, Move };

constexpr int DefaultWaitMs = 8000;

class PtyProgram {
 public:
  PtyProgram();
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Starts the program; false (with a test failure) when it cannot be started.
  bool Start(const std::string& path, const PtyOptions& options = PtyOptions());

  // --- Input, as a terminal sends it.
  void Send(const std::string& bytes);
  // A key in xterm's sequences; the cursor keys follow the program's cursor-key mode.
  void SendKey(TermKey key);
  // Alt with a character: Esc followed at once by it.
  void SendAlt(char ch);
  // A mouse report at a cell (1-based), in SGR 1006 or X10 encoding as the program asked for.
  // False, and nothing sent, when the program has not asked for reports of that kind.
  bool SendMouse(MouseAction action, int col, int row);
  // The bytes of one key (for building a burst of several).
  std::string KeyBytes(TermKey key) const;

  // --- Waiting. Each returns false and fails the test once the time-out is over (or the
  // program ended first), with the screen in the message.
  bool WaitUntil(const std::function<bool()>& done, const std::string& what, int timeoutMs = DefaultWaitMs);
  bool WaitForText(const std::string& utf8, int timeoutMs = DefaultWaitMs);
  bool WaitForRowText(int row, const std::string& utf8, int timeoutMs = DefaultWaitMs);
  // Reads output for a while, for checks that something does not happen.
  void Settle(int ms);

  // --- The screen (columns and rows from 1).
  ScreenCell Cell(int col, int row) const;
  std::string RowText(int row) const;  // UTF-8
  std::string ScreenText() const;      // every row, for messages
  bool ScreenContains(const std::string& utf8) const;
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
  void Signal(int sig);
  // Closes the terminal's other side, as a terminal window that is closed does. The stand-in
  // for the shell passes no SIGHUP on: the program learns it from the terminal alone.
  void HangUp();
  // The exit code, or 128 + the signal that ended it; -1 (and a failure) on time-out.
  int WaitExit(int timeoutMs = DefaultWaitMs);
  bool Running();
  pid_t Pid() const { return Program; }
  // Whether the program is stopped (Ctrl-Z).
  bool Stopped() const;
  // The terminal's mode as stty -g would print it: when the program started, and now.
  std::string ModeAtStart() const { return StartMode; }
  std::string ModeNow() const;

  // libvterm's callbacks land here.
  void OnTermProp(int prop, int value);
  void OnTermOutput(const char* bytes, size_t length);
  // A piece of a title; the title counts as set when its last piece arrives.
  void OnTitle(const char* bytes, size_t length, bool first, bool last);

 private:
  void Pump(int waitMs);
  bool Reap(bool block);

  int Master = -1, Slave = -1;
  pid_t Child = -1;    // the session leader, which waits for the program
  pid_t Program = -1;
  int ExitStatus = -1;
  VTerm* Vt = nullptr;
  VTermScreen* Vs = nullptr;
  int ColCount = 80, RowCount = 25;
  std::string Raw;
  size_t Mark = 0;
  std::string StartMode;
  bool CursorShown = true, AltScreenOn = false;
  int MouseTracking = 0;
  std::string TitleText, TitleGathered, Replied;
  int TitleCount = 0;
};

// The folio-pattern program built beside the tests.
std::string PatternProgram();
