/*
 * Passes environment reads and writes to the C library, bytes unchanged.
 */
#include "platform/env.h"

#include <cstdlib>

bool platform_getenv(const char *name, std::string &out) {
    const char *value = getenv(name);
    // An unset variable leaves out untouched; one set to an empty value still returns true.
    if (value == nullptr) return false;
    out = value;
    return true;
}

int platform_setenv(const char *name, const char *value) {
    int result = value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    return result == 0 ? 1 : 0;
}
