// The wall clock, through the operating system.
#pragma once

#include <ctime>

// Fills *out with the current local time. 1 on success.
[[nodiscard]] int platform_local_time(struct tm *out);
