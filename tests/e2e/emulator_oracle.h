// The end-to-end tests' oracle: the program's raw output replayed into tmux, pyte and VTE, up to
// each checkpoint and resized where the pseudo-terminal was, and their screens compared with
// the one libvterm shows. Any difference fails the test.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/emulator_screen.h"
#include "tests/support/pty_terminal.h"

class EmulatorOracle {
 public:
  // Opens the emulators at the program's start size, taking UTF-8 or not as its locale does.
  // A missing one fails the test under CI=true; otherwise it is left out and named by Missing().
  void Open(const PtyTerminal& p, bool utf8);
  // Replays the output written since the last check; true when every emulator shows the
  // screen that libvterm shows. The failure names the emulator, the checkpoint and the cells.
  bool Check(const PtyTerminal& p, const std::string& checkpoint);
  const std::string& Missing() const { return MissingText; }

 private:
  std::vector<std::pair<EmulatorKind, std::unique_ptr<EmulatorScreen>>> Emulators;
  size_t Fed = 0, ResizesDone = 0;
  std::string MissingText;
};
