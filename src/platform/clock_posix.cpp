#include "platform/clock.h"

int platform_local_time(struct tm *out) {
    time_t now = time(nullptr);
    return localtime_r(&now, out) != nullptr ? 1 : 0;
}
