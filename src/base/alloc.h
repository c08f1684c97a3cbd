// Allocation that does not fail. Running out of memory leaves the program nothing sensible to go on
// with, so these helpers end the process (abort) instead of returning null, and callers need no
// check of their own. Everything they return is released with free().
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

// malloc, calloc and realloc that never return null; a size of 0 still gives a block of its own.
[[nodiscard]] void *base_malloc(size_t size);
[[nodiscard]] void *base_calloc(size_t count, size_t size);
[[nodiscard]] void *base_realloc(void *block, size_t size);

// A heap copy of a zero-terminated text.
[[nodiscard]] char *base_strdup(const char *text);

// A heap copy of exactly length bytes at start (zero bytes included) with a zero after them.
[[nodiscard]] char *base_copy_range(const char *start, size_t length);

// Owner of a block from malloc or the helpers here: frees it when it goes out of scope.
struct BaseFree {
    void operator()(void *block) const { free(block); }
};
template <typename T> using BaseHeapPtr = std::unique_ptr<T, BaseFree>;

// Ends the process after an allocation failed.
[[noreturn]] void base_out_of_memory();

// For allocations made by other libraries: passes a non-null result through, ends the process on null.
template <typename T> T *base_check_alloc(T *allocated) {
    if (allocated == nullptr) base_out_of_memory();
    return allocated;
}
