/*
 * Keeps the elements in one contiguous array that is replaced by a larger copy when full. Order of
 * insertion is preserved, and slots at or beyond count hold no element.
 */
#include "base/ptrlist.h"

#include "base/alloc.h"

#include <cstdlib>
#include <cstring>

PtrList *ptrlist_new(int capacity, int growStep) {
    if (capacity <= 0) capacity = 10;
    if (growStep <= 0) growStep = 10;
    auto *list = static_cast<PtrList *>(base_calloc(1, sizeof(PtrList)));
    list->items = static_cast<void **>(base_calloc(static_cast<size_t>(capacity), sizeof(void *)));
    list->capacity = capacity;
    list->growStep = growStep;
    list->count = 0;
    return list;
}

int ptrlist_add(PtrList *list, void *element) {
    if (list->count == list->capacity) {
        // A list made with 10 and 10 grows to 20 on its 11th element. The old array is freed, so a
        // pointer into items must not be kept across an add.
        int newCapacity = list->capacity + list->growStep;
        auto **grown = static_cast<void **>(base_calloc(static_cast<size_t>(newCapacity), sizeof(void *)));
        memcpy(grown, list->items, sizeof(void *) * static_cast<size_t>(list->count));
        free(list->items);
        list->items = grown;
        list->capacity = newCapacity;
    }
    list->items[list->count++] = element;
    return list->count;
}

int ptrlist_contains(const PtrList *list, const void *key, int (*equals)(const void *, const void *)) {
    for (int i = 0; i < list->count; i++) {
        if (equals(list->items[i], key) != 0) return 1;
    }
    return 0;
}

void *ptrlist_get(const PtrList *list, int index) {
    if (list == nullptr || index < 0 || index >= list->count) return nullptr;
    return list->items[index];
}

void ptrlist_clear(PtrList *list, int freeElements) {
    for (int i = 0; i < list->count; i++) {
        // An element stored twice would be freed twice, so the flag requires distinct heap blocks.
        if (freeElements != 0 && list->items[i] != nullptr) free(list->items[i]);
        list->items[i] = nullptr;
    }
    list->count = 0;
}

void ptrlist_free(PtrList *list, int freeElements) {
    if (list == nullptr) return;
    // Elements must go first, while the array that points to them still exists.
    ptrlist_clear(list, freeElements);
    free(list->items);
    free(list);
}
