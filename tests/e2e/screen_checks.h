// What the end-to-end tests read off the emulated terminal again and again: the viewer's
// position text, the proof that earlier keys have been handled, and whether the terminal was
// given back as the program found it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/pty_harness.h"

// The position text of the status line, from column 7 up to the next space.
inline std::string Position(const PtyProgram& p) {
  const std::string row = p.RowText(25);
  const size_t end = row.find(' ', 6);
  return row.substr(6, end == std::string::npos ? std::string::npos : end - 6);
}

// The sentinel of a viewer whose document may be printed: M turns the status line to the
// printing commands, which nothing else shows, and a second M turns it back; the page, the
// highlight and the position stay. Input is handled in order, so once the status line is back
// the screen shows all that the keys sent before did, and nothing of theirs is still to come.
inline bool EarlierKeysHandled(PtyProgram& p) {
  const std::string commands = "<P>rint Screen  <Alt-P>rint All  <Alt-D>isk";
  p.Send("m");
  if (!p.WaitForRowText(25, commands)) return false;
  p.Send("m");
  return p.WaitUntil(
      [&] { return p.RowText(25).find(commands) == std::string::npos && p.RowText(25).find("-Scroll") != std::string::npos; },
      "the status line back from the printing commands");
}

// Whether the keypad transmit mode (ESC =) is on at the end of the output: the last of
// ESC = and ESC > decides.
inline bool KeypadTransmitOn(const std::string& raw) {
  const size_t on = raw.rfind("\033="), off = raw.rfind("\033>");
  return on != std::string::npos && (off == std::string::npos || off < on);
}

// Whether the terminal looks given back, by what ExpectTerminalGivenBack checks.
inline bool TerminalLooksGivenBack(const PtyProgram& p) {
  for (int mode : {1, 1000, 1002, 1003, 1006})
    if (p.DecModeOn(mode)) return false;
  return p.ModeNow() == p.ModeAtStart() && p.CursorVisible() && !p.AltScreen() && p.MouseMode() == 0 &&
         !KeypadTransmitOn(p.Output());
}

// The terminal's mode as at the start, the cursor shown, the normal screen, no mouse
// reporting and the keypad in its normal mode.
inline void ExpectTerminalGivenBack(const PtyProgram& p) {
  EXPECT_EQ(p.ModeNow(), p.ModeAtStart());
  EXPECT_TRUE(p.CursorVisible());
  EXPECT_FALSE(p.AltScreen());
  EXPECT_EQ(p.MouseMode(), 0);
  for (int mode : {1, 1000, 1002, 1003, 1006}) EXPECT_FALSE(p.DecModeOn(mode)) << "mode " << mode;
  EXPECT_FALSE(KeypadTransmitOn(p.Output()));
}
