// The tick count at times of day.
#include "screen/tick_count.h"

#include <gtest/gtest.h>

namespace {

TEST(TickCount, FromMidnightAtThePcRate) {
  struct Case {
    int64_t Ms;
    uint32_t Ticks;
  };
  const Case cases[] = {
      {0, 0},
      {54, 0},            // a tick is about 54.9 ms
      {55, 1},
      {1000, 18},         // 18.2065 ticks a second
      {10000, 182},
      {3600000, 65543},   // an hour: 1,573,040 / 24 = 65,543.3
      {43200000, 786520}, // noon: half the day
      {86399999, 1573039},
      {86400000, 1573039},  // a leap second stays within the day
      {86400999, 1573039},
  };
  for (const Case& c : cases) EXPECT_EQ(TicksAtTimeOfDay(c.Ms), c.Ticks) << c.Ms << " ms";
}

}  // namespace
