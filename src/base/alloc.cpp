/*
 * Wraps the C allocators so that each result passes through base_check_alloc before a caller sees
 * it.
 */
#include "base/alloc.h"

#include <cstdlib>
#include <cstring>

void base_out_of_memory() {
    abort();
}

void *base_malloc(size_t size) {
    // malloc(0) may return null, which the check would take for exhausted memory, so one byte is
    // asked for instead.
    return base_check_alloc(malloc(size != 0 ? size : 1));
}

void *base_calloc(size_t count, size_t size) {
    if (count == 0 || size == 0) count = size = 1;
    return base_check_alloc(calloc(count, size));
}

void *base_realloc(void *block, size_t size) {
    return base_check_alloc(realloc(block, size != 0 ? size : 1));
}

char *base_strdup(const char *text) {
    return base_copy_range(text, strlen(text));
}

char *base_copy_range(const char *start, size_t length) {
    auto *copy = static_cast<char *>(base_malloc(length + 1));
    if (length > 0) memcpy(copy, start, length);
    copy[length] = '\0';
    return copy;
}
