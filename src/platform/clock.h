// The wall clock, through the operating system.
#pragma once

#include <ctime>

// Fills *out with the current local time. 1 on success.
[[nodiscard]] int platform_local_time(struct tm *out);

// Milliseconds of a clock that only moves forward (not the wall clock), for measuring durations.
long long platform_monotonic_ms();
