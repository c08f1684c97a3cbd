/*
 * Formats the platform's local time into the caller's buffer; an unusable buffer or a failed clock
 * read gives 0.
 */
#include "app/clock_text.h"

#include "platform/clock.h"

#include <cstring>
#include <ctime>

int clock_text(char *buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    struct tm local;
    if (!platform_local_time(&local)) {
        buffer[0] = '\0';
        return 0;
    }
    size_t written = strftime(buffer, static_cast<size_t>(size), "%H:%M:%S", &local);
    // strftime leaves the contents unspecified when the text does not fit, so the end is set here
    // in either case.
    buffer[size - 1] = '\0';
    return static_cast<int>(written);
}
