/*
 * Answers both time queries straight from the system clocks, keeping no state.
 */
#include "platform/clock.h"

int platform_local_time(struct tm *out) {
    time_t now = time(nullptr);
    return localtime_r(&now, out) != nullptr ? 1 : 0;
}

long long platform_monotonic_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 5999999 ns give 2005: the division drops the part below a millisecond.
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
