/*
 * Checks the C containers and the text key helpers through their functions and, where growth or
 * chaining matters, through their struct fields. Small integers cast to pointers serve as
 * elements, so order and lookup can be compared without allocating. The containers hold pointers
 * handed in by the caller, which is why one list test follows who frees its strings.
 */
#include "base/hashmap.h"
#include "base/linkedlist.h"
#include "base/ptrlist.h"
#include "base/text_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The results are compared, not dereferenced. Numbering from 1 keeps a stored element distinct
// from the null that means nothing was found.
void *slot(intptr_t value) {
    return reinterpret_cast<void *>(value);
}

TEST(PtrList, DefaultsAndLinearGrowthKeepOrder) {
    PtrList *list = ptrlist_new(0, 0);
    EXPECT_EQ(list->capacity, 10);
    EXPECT_EQ(list->growStep, 10);
    for (intptr_t i = 1; i <= 11; i++)
        EXPECT_EQ(ptrlist_add(list, slot(i)), i);
    // The eleventh add outgrows the default 10 and gains one step: 10 + 10 = 20.
    EXPECT_EQ(list->capacity, 20);
    for (int i = 0; i < 11; i++)
        EXPECT_EQ(ptrlist_get(list, i), slot(i + 1));
    EXPECT_EQ(ptrlist_get(list, -1), nullptr);
    EXPECT_EQ(ptrlist_get(list, 11), nullptr);
    // Zero leaves the elements alone; these are not heap pointers and must not be freed.
    ptrlist_free(list, 0);
}

TEST(PtrList, ClearKeepsCapacityAndReleasesOnlyWhenAsked) {
    PtrList *list = ptrlist_new(2, 3);
    char *kept = strdup("kept");
    ptrlist_add(list, kept);
    ptrlist_add(list, strdup("b"));
    ptrlist_add(list, strdup("c"));
    EXPECT_EQ(list->capacity, 5);
    EXPECT_EQ(ptrlist_contains(list, "b", equals_string), 1);
    EXPECT_EQ(ptrlist_contains(list, "z", equals_string), 0);
    // Clearing with 0 drops the pointers without freeing them, so these two copies are freed by
    // hand first.
    free(ptrlist_get(list, 1));
    free(ptrlist_get(list, 2));
    ptrlist_clear(list, 0);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->capacity, 5);
    EXPECT_STREQ(kept, "kept"); // still alive: the list did not own it
    ptrlist_add(list, kept);
    ptrlist_free(list, 1); // now it releases it (ASan would report a leak otherwise)
}

TEST(HashMap, DoublesAtThresholdAndKeepsEveryEntry) {
    HashMap *map = hashmap_new_default(hash_string, equals_string);
    EXPECT_EQ(map->bucketCount, 16);
    EXPECT_EQ(map->threshold, 12);
    // The map keeps the key pointers, so the vector is filled completely before the first put;
    // growing it later could move the strings.
    std::vector<std::string> keys;
    for (int i = 0; i < 12; i++)
        keys.push_back("host" + std::to_string(i) + ":80");
    for (int i = 0; i < 11; i++)
        EXPECT_EQ(hashmap_put(map, keys[i].data(), slot(i + 1)), nullptr);
    EXPECT_EQ(map->bucketCount, 16);
    // The twelfth entry reaches 16 * 0.75 = 12 and doubles the table at once; the next threshold
    // is 32 * 0.75 = 24.
    hashmap_put(map, keys[11].data(), slot(12));
    EXPECT_EQ(map->bucketCount, 32);
    EXPECT_EQ(map->threshold, 24);
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(hashmap_get(map, keys[i].c_str()), slot(i + 1)) << keys[i];
    EXPECT_EQ(hashmap_get(map, "absent"), nullptr);
    hashmap_free(map);
}

TEST(HashMap, PutOfExistingKeyReturnsOldValueAndKeepsFirstKey) {
    HashMap *map = hashmap_new_default(hash_string, equals_string);
    char first[] = "a:443";
    char second[] = "a:443";
    hashmap_put(map, first, slot(1));
    EXPECT_EQ(hashmap_put(map, second, slot(2)), slot(1));
    EXPECT_EQ(map->count, 1);
    // 15 is the bucket count minus one, used as a mask. Addresses are compared here: the value was
    // replaced while the first key pointer stayed.
    EXPECT_EQ(map->buckets[hash_string(first) & 15].next->key, first);
    EXPECT_EQ(hashmap_get(map, "a:443"), slot(2));
    hashmap_free(map);
}

TEST(HashMap, CollidingKeysStayInInsertionOrderAcrossResize) {
    // A constant hash puts every key into one chain; order must survive the doubling.
    auto constantHash = [](const void *) -> uint32_t { return 7; };
    HashMap *map = hashmap_new(constantHash, equals_string, 3, 0.5f);
    // 3 is rounded up to 4 buckets. With factor 0.5 the table doubles at 2 entries and again at 4,
    // so five entries end in 16 buckets.
    EXPECT_EQ(map->bucketCount, 4);
    EXPECT_EQ(map->threshold, 2);
    const char *keys[] = {"k0", "k1", "k2", "k3", "k4"};
    for (int i = 0; i < 5; i++)
        hashmap_put(map, const_cast<char *>(keys[i]), slot(i));
    EXPECT_EQ(map->bucketCount, 16);
    int i = 0;
    // With 4 buckets this hash fell into 7 & 3 = 3, and now into 7 & 15 = 7, so the chain has been
    // moved.
    for (HashMapEntry *e = map->buckets[7].next; e != nullptr; e = e->next, i++)
        EXPECT_STREQ((char *)e->key, keys[i]);
    EXPECT_EQ(i, 5);
    hashmap_free(map);
}

TEST(HashMap, LoadFactorOutsideRangeBecomesThreeQuarters) {
    // Both ends of the range count as outside, so 1.0 is replaced as well.
    for (float factor : {0.0f, 1.0f, -2.0f, 1.5f}) {
        HashMap *map = hashmap_new(hash_string, equals_string, 0, factor);
        EXPECT_EQ(map->bucketCount, 1);
        EXPECT_FLOAT_EQ(map->loadFactor, 0.75f);
        hashmap_free(map);
    }
}

TEST(LinkedList, RemoveAtEndsAndMiddle) {
    LinkedList *list = linkedlist_new();
    EXPECT_EQ(linkedlist_remove_at(list, 0), nullptr);
    EXPECT_EQ(linkedlist_add(nullptr, slot(1)), nullptr);
    linkedlist_add(list, slot(1));
    EXPECT_EQ(linkedlist_remove_at(list, 0), slot(1));
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->head.next, nullptr);
    // Refilling a list that was emptied would expose a link left over from the removed node.
    for (intptr_t i = 1; i <= 3; i++)
        linkedlist_add(list, slot(i));
    EXPECT_EQ(linkedlist_remove_at(list, 3), nullptr);
    EXPECT_EQ(linkedlist_remove_at(list, -1), nullptr);
    EXPECT_EQ(linkedlist_remove_at(list, 1), slot(2));
    EXPECT_EQ(linkedlist_remove_at(list, list->count - 1), slot(3));
    EXPECT_EQ(linkedlist_remove_at(list, 0), slot(1));
    linkedlist_free(list);
}

TEST(TextKeys, HashEqualityAndDigits) {
    EXPECT_EQ(hash_string(""), 0u);
    // The multiplier is 31: 97 * 31 + 98 = 3105.
    EXPECT_EQ(hash_string("ab"), 3105u);
    // Bytes above 0x7F count as negative values.
    EXPECT_EQ(hash_string("\xB0"), static_cast<uint32_t>(-80));
    EXPECT_EQ(equals_string("x", "x"), 1);
    EXPECT_EQ(equals_string("x", "y"), 0);
    const char *same = "s";
    EXPECT_EQ(equals_string(same, same), 1);
    struct Case {
        const char *text;
        int expected;
    } cases[] = {{"0", 1}, {"200", 1}, {"", 0}, {" 1", 0}, {"1a", 0}, {"-1", 0}, {"+1", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(is_digits(c.text), c.expected) << c.text;
}

} // namespace
