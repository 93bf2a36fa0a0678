#include <gtest/gtest.h>
#include <csignal>
#include "tests/e2e/pty_harness.h"

TEST(Smoke, Starts) {
  PtyProgram p;
  ASSERT_TRUE(p.Start(PatternProgram()));
  ASSERT_TRUE(p.WaitForText("folio terminal test pattern"));
  std::printf("%s\n", p.ScreenText().c_str());
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
}
