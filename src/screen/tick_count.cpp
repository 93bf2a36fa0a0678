// The tick count from the local clock.
#include "screen/tick_count.h"

#include <time.h>

#include "screen/device.h"

uint32_t TicksAtTimeOfDay(int64_t msSinceMidnight) {
  constexpr int64_t MsPerDay = 86400000;
  if (msSinceMidnight < 0) return 0;
  const int64_t ticks = msSinceMidnight * TicksPerDay / MsPerDay;
  // A leap second (23:59:60) must not reach the next day's count.
  return static_cast<uint32_t>(ticks < TicksPerDay ? ticks : TicksPerDay - 1);
}

uint32_t TicksNow() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm local;
  localtime_r(&now.tv_sec, &local);
  const int64_t seconds = static_cast<int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec;
  return TicksAtTimeOfDay(seconds * 1000 + now.tv_nsec / 1000000);
}
