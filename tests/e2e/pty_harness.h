// The end-to-end harness: the shared pseudo-terminal driver (tests/support/pty_terminal.h)
// with the tests' ways of waiting. Every wait has a time-out that fails the test, with the
// screen in the message; nothing here can hang. There is no waiting a while to see that
// nothing happens, which proves nothing on a slow machine: a test that expects a key to do
// nothing sends a sentinel key after it, whose effect shows, and waits for that effect.
// Input is handled in order, so by then the earlier key has been handled.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/pty_terminal.h"

struct PtyOptions {
  int Cols = 80, Rows = 25;
  std::string Term = "xterm-256color";
  std::string Locale = "C.UTF-8";
  std::vector<std::string> Args;
  std::vector<std::string> Env;  // extra NAME=value entries
};

constexpr int DefaultWaitMs = 8000;

class PtyProgram : public PtyTerminal {
 public:
  // Starts the program under job control, with TERM and the locale of the options and a
  // few variables of the test's own; false (with a test failure) when it cannot be started.
  bool Start(const std::string& path, const PtyOptions& options = PtyOptions());

  // --- Waiting. Each returns false and fails the test once the time-out is over (or the
  // program ended first), with the screen in the message.
  bool WaitUntil(const std::function<bool()>& done, const std::string& what, int timeoutMs = DefaultWaitMs);
  bool WaitForText(const std::string& utf8, int timeoutMs = DefaultWaitMs);
  bool WaitForRowText(int row, const std::string& utf8, int timeoutMs = DefaultWaitMs);
  // Sends bytes that the program shows no sign of (keys held while the terminal is too
  // small) and waits until it has read them all: its count of bytes read has grown by their
  // length. What it then shows after a later visible change was drawn after they were read.
  bool SendAndWaitRead(const std::string& bytes, const std::string& what, int timeoutMs = DefaultWaitMs);
  // The exit code, or 128 + the signal that ended it; -1 (and a failure) on time-out.
  int WaitExit(int timeoutMs = DefaultWaitMs);
};

// The folio-pattern program built beside the tests.
std::string PatternProgram();
