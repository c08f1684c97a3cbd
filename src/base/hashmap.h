// HashMap: a chained hash map of untyped key and value pointers with pluggable hash and equality.
// Buckets are a power of two; reaching count >= threshold doubles them. Entries keep their full
// hash, and a bucket's chain keeps insertion order. The map owns neither keys nor values. No locking.
#pragma once

#include <cstdint>

struct HashMapEntry {
    uint32_t hash;
    void *key;
    void *value;
    HashMapEntry *next;
};

struct HashMap {
    int count;
    int bucketCount;
    int threshold;
    float loadFactor;
    HashMapEntry *buckets; // bucketCount heads, used only for their next link
    uint32_t (*hash)(const void *key);
    int (*equals)(const void *stored, const void *sought);
};

// bucketCount = smallest power of two >= initialCapacity (at least 1); a loadFactor outside (0, 1)
// becomes 0.75.
[[nodiscard]] HashMap *hashmap_new(uint32_t (*hash)(const void *), int (*equals)(const void *, const void *),
                                   int initialCapacity, float loadFactor);
// 16 buckets, load factor 0.75.
[[nodiscard]] HashMap *hashmap_new_default(uint32_t (*hash)(const void *),
                                           int (*equals)(const void *, const void *));
// Replaces the value of an equal key and returns the old value (the stored key pointer stays); else
// appends a new entry and returns null.
void *hashmap_put(HashMap *map, void *key, void *value);
// The value stored under an equal key, or null.
void *hashmap_get(const HashMap *map, const void *key);
// Releases the entries and the map; keys and values are the caller's.
void hashmap_free(HashMap *map);
