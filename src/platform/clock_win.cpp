/*
 * Takes local time from the C runtime and durations from the system's uptime counter.
 */
#include "platform/clock.h"

#include <windows.h>

int platform_local_time(struct tm *out) {
    time_t now = time(nullptr);
    return localtime_s(out, &now) == 0 ? 1 : 0;
}

long long platform_monotonic_ms() {
    return static_cast<long long>(GetTickCount64());
}
