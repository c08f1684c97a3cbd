// PtrList: a growable array of untyped pointers. It never owns its elements unless the free flag of
// ptrlist_clear / ptrlist_free says so (then each non-null element is released with free()). The
// array grows linearly by growStep slots. No locking: callers that share a list hold their own lock.
#pragma once

struct PtrList {
    void **items;
    int capacity;
    int growStep;
    int count;
};

// A capacity or growStep <= 0 becomes 10.
[[nodiscard]] PtrList *ptrlist_new(int capacity, int growStep);
// Appends; returns the new count.
int ptrlist_add(PtrList *list, void *element);
// 1 when equals(element, key) is non-zero for some element, searching from the first.
int ptrlist_contains(const PtrList *list, const void *key, int (*equals)(const void *, const void *));
// The element at index, or null when index is not in [0, count).
void *ptrlist_get(const PtrList *list, int index);
// Empties the list, keeping its capacity; releases the elements with free() when freeElements != 0.
void ptrlist_clear(PtrList *list, int freeElements);
// Clears, then releases the array and the record. A null list is ignored.
void ptrlist_free(PtrList *list, int freeElements);
