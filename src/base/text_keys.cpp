/*
 * Supplies matching hash and equality callbacks: texts equal by strcmp have the same bytes and
 * therefore the same hash.
 */
#include "base/text_keys.h"

#include <cstring>

uint32_t hash_string(const void *text) {
    uint32_t h = 0;
    for (const auto *p = static_cast<const signed char *>(text); *p != 0; p++) {
        // Bytes from 0x80 up are sign-extended: 0xC4 counts as -60, which is added as 0xFFFFFFC4.
        h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(*p));
    }
    return h;
}

int equals_string(const void *a, const void *b) {
    if (a == b) return 1;
    if (a == nullptr || b == nullptr) return 0;
    return strcmp(static_cast<const char *>(a), static_cast<const char *>(b)) == 0 ? 1 : 0;
}

int is_digits(const char *text) {
    if (text == nullptr || *text == '\0') return 0;
    for (; *text != '\0'; text++) {
        if (*text < '0' || *text > '9') return 0;
    }
    return 1;
}
