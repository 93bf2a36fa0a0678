// The emulators behind the seam that live outside this process, opened by OpenEmulator.
#pragma once

#include <memory>
#include <string>

#include "tests/support/emulator_screen.h"

// tmux: a server of its own whose one pane shows the bytes, read through an attached client.
std::unique_ptr<EmulatorScreen> OpenTmux(int cols, int rows, bool utf8, std::string& whyNot);
// pyte or VTE ("pyte", "vte"): tests/support/emulator_helper.py in a process of its own.
std::unique_ptr<EmulatorScreen> OpenHelperEmulator(const char* kind, int cols, int rows, bool utf8,
                                                   std::string& whyNot);
// The X display that VTE draws on: an Xvfb started once for this process, ":N"; "" with the
// reason in whyNot where none can be started.
std::string TestDisplay(std::string& whyNot);
