// Hash and equality for zero-terminated text keys (HashMap keys, PtrList searches), and the
// number-text test.
#pragma once

#include <cstdint>

// h = h * 31 + b over the bytes, each taken as a signed 8-bit value, in unsigned 32-bit arithmetic.
uint32_t hash_string(const void *text);
// 1 when both pointers are the same or the texts are equal (strcmp), else 0.
int equals_string(const void *a, const void *b);
// 1 when text is one or more ASCII digits and nothing else.
int is_digits(const char *text);
