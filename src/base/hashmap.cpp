/*
 * Implements the map as an array of bucket heads with heap-allocated entries linked behind them.
 * Lookup and insertion both hash the key once, mask the hash to pick a bucket and walk its chain.
 * Insertion may then double the array, which moves the existing entries instead of allocating new
 * ones, so pointers to entries survive but their order within the whole table can change.
 */
#include "base/hashmap.h"

#include "base/alloc.h"

#include <cstdlib>

namespace {

HashMapEntry *new_buckets(int count) {
    return static_cast<HashMapEntry *>(base_calloc(static_cast<size_t>(count), sizeof(HashMapEntry)));
}

void append_to_chain(HashMapEntry *head, HashMapEntry *entry) {
    HashMapEntry *tail = head;
    while (tail->next != nullptr)
        tail = tail->next;
    entry->next = nullptr;
    tail->next = entry;
}

// Moves every entry, in old bucket order and chain order, to the tail of its new bucket.
void resize(HashMap *map, int newCount) {
    HashMapEntry *fresh = new_buckets(newCount);
    // With a power of two the mask keeps the low bits: for 32 buckets it is 31, so hash 49 moves
    // from bucket 1 of 16 to bucket 17.
    uint32_t mask = static_cast<uint32_t>(newCount - 1);
    for (int b = 0; b < map->bucketCount; b++) {
        HashMapEntry *entry = map->buckets[b].next;
        while (entry != nullptr) {
            // Read before the move, because append_to_chain overwrites entry->next.
            HashMapEntry *next = entry->next;
            append_to_chain(&fresh[entry->hash & mask], entry);
            entry = next;
        }
    }
    free(map->buckets);
    map->buckets = fresh;
    map->bucketCount = newCount;
    // 32 buckets at 0.75 give 24, so the 24th entry triggers the next doubling.
    map->threshold = static_cast<int>(static_cast<float>(newCount) * map->loadFactor);
}

HashMapEntry *find(const HashMap *map, const void *key, uint32_t h) {
    HashMapEntry *entry = map->buckets[h & static_cast<uint32_t>(map->bucketCount - 1)].next;
    for (; entry != nullptr; entry = entry->next) {
        // The stored hash is compared first, so equals runs only on entries whose full hash
        // matches. It gets the stored key first, then the sought one.
        if (entry->hash == h && map->equals(entry->key, key) != 0) return entry;
    }
    return nullptr;
}

} // namespace

HashMap *hashmap_new(uint32_t (*hash)(const void *), int (*equals)(const void *, const void *),
                     int initialCapacity, float loadFactor) {
    int buckets = 1;
    // A capacity of 20 gives 32 buckets; zero or a negative one gives 1. The bound keeps the shift
    // within int.
    while (buckets < initialCapacity && buckets < (1 << 30))
        buckets <<= 1;
    // Written as a negation so that NaN also falls back to 0.75.
    if (!(loadFactor > 0.0f && loadFactor < 1.0f)) loadFactor = 0.75f;
    auto *map = static_cast<HashMap *>(base_calloc(1, sizeof(HashMap)));
    map->bucketCount = buckets;
    map->loadFactor = loadFactor;
    map->threshold = static_cast<int>(static_cast<float>(buckets) * loadFactor);
    map->buckets = new_buckets(buckets);
    map->hash = hash;
    map->equals = equals;
    return map;
}

HashMap *hashmap_new_default(uint32_t (*hash)(const void *), int (*equals)(const void *, const void *)) {
    return hashmap_new(hash, equals, 16, 0.75f);
}

void *hashmap_put(HashMap *map, void *key, void *value) {
    uint32_t h = map->hash(key);
    if (HashMapEntry *existing = find(map, key, h)) {
        void *old = existing->value;
        existing->value = value;
        return old;
    }
    auto *entry = static_cast<HashMapEntry *>(base_calloc(1, sizeof(HashMapEntry)));
    entry->hash = h;
    entry->key = key;
    entry->value = value;
    append_to_chain(&map->buckets[h & static_cast<uint32_t>(map->bucketCount - 1)], entry);
    map->count++;
    if (map->count >= map->threshold && map->bucketCount < (1 << 30)) resize(map, map->bucketCount * 2);
    return nullptr;
}

void *hashmap_get(const HashMap *map, const void *key) {
    HashMapEntry *entry = find(map, key, map->hash(key));
    return entry != nullptr ? entry->value : nullptr;
}

void hashmap_free(HashMap *map) {
    if (map == nullptr) return;
    for (int b = 0; b < map->bucketCount; b++) {
        HashMapEntry *entry = map->buckets[b].next;
        while (entry != nullptr) {
            HashMapEntry *next = entry->next;
            free(entry);
            entry = next;
        }
    }
    free(map->buckets);
    free(map);
}
