// The PC timer's tick count from the local time of day: 1,573,040 ticks a day (18.2065 a
// second), back to 0 at midnight.
#pragma once

#include <stdint.h>

// The count at a time of day given in milliseconds since local midnight.
uint32_t TicksAtTimeOfDay(int64_t msSinceMidnight);
// The count now, by the local clock.
uint32_t TicksNow();
