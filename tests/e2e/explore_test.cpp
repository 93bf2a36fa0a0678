/*
 * Prints how the pattern program reports keys and mouse actions, for a person to read. Only the
 * start, the "Ready" text and the exit code can fail the test; an input without an event just
 * prints the rows as they stand.
 */
#include <gtest/gtest.h>
#include <csignal>
#include "tests/e2e/pty_harness.h"

TEST(Explore, Keys) {
  PtyProgram p;
  PtyOptions o; o.Term = getenv("XTERM") ? getenv("XTERM") : "xterm-256color";
  ASSERT_TRUE(p.Start(PatternProgram(), o));
  ASSERT_TRUE(p.WaitForText("Ready"));
  int n = 0;
  auto probe = [&](const std::string& name, const std::string& bytes) {
    p.Send(bytes);
    ++n;
    // The colon keeps event 1 from matching event 11.
    bool ok = p.WaitUntil([&]{ return p.RowText(25).find("Event " + std::to_string(n) + ":") != std::string::npos; }, name, 1500);
    // An input without an event gives its number back: if the third has none, the fourth waits for
    // "Event 3:".
    if (!ok) --n; p.Settle(100);
    std::printf("%-10s %s | %s\n", name.c_str(), p.RowText(25).substr(0,40).c_str(), p.RowText(24).c_str());
  };
  probe("up", p.KeyBytes(TermKey::Up)); probe("pgdn", p.KeyBytes(TermKey::PgDn)); probe("home", p.KeyBytes(TermKey::Home));
  probe("f1", p.KeyBytes(TermKey::F1)); probe("f10", p.KeyBytes(TermKey::F10)); probe("altp", "\033p"); probe("esc", "\033");
  probe("e-acute", "\xc3\xa9"); probe("bs", "\x7f"); probe("enter", "\r");
  probe("ctrlup+x", "\033[1;5Ax");
  std::printf("mouse mode %d 1006=%d\n", p.MouseMode(), p.DecModeOn(1006));
  for (auto [k,v] : p.DecModes()) std::printf("mode %d=%d\n", k, v);
  // Control bytes are made readable, so that printing them does not drive the terminal: 13 becomes
  // ^M.
  std::string esc; for (char c : p.Output().substr(0, 300)) { if (c == 27) esc += "\\e"; else if (c < 32) esc += "^" + std::string(1, c+64); else esc += c; } std::printf("%s\n", esc.c_str());
  // The mouse action is already sent, so the probe sends nothing and only waits for its event.
  p.SendMouse(MouseAction::WheelUp, 10, 10); probe("wheel up", "");
  p.SendMouse(MouseAction::WheelDown, 10, 10); probe("wheel dn", "");
  p.SendMouse(MouseAction::LeftPress, 10, 10); probe("lpress", "");
  p.SendMouse(MouseAction::LeftRelease, 10, 10); probe("lrel", "");
  p.SendMouse(MouseAction::RightPress, 10, 10); probe("rpress", "");
  p.SendMouse(MouseAction::RightRelease, 10, 10); probe("rrel", "");
  p.SendMouse(MouseAction::Move, 10, 9); probe("move up", "");
  p.SendMouse(MouseAction::Move, 10, 10); probe("move dn", "");
  // Three columns right of the last position; the next two moves go back by two and by one.
  p.SendMouse(MouseAction::Move, 13, 10); probe("move rt", "");
  p.SendMouse(MouseAction::Move, 11, 10); probe("move small", "");
  p.SendMouse(MouseAction::Move, 10, 10); probe("move lt", "");
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
}
