/*
 * Builds temporary file names and reads the process id back out of one; both functions must agree
 * on the prefix and on the "-" after the id.
 */
#include "platform/temp_name.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <random>

std::string temp_file_name(unsigned long processId) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    unsigned n = counter.fetch_add(1);
    char name[64];
    snprintf(name, sizeof name, ".tmp-%lu-%u-%08x", processId, n, salt ^ (n * 0x9E3779B9u));
    return name;
}

bool temp_file_owner(const char *name, unsigned long &processId) {
    static const char prefix[] = ".tmp-";
    if (strncmp(name, prefix, sizeof prefix - 1) != 0) return false;
    const char *digits = name + sizeof prefix - 1;
    unsigned long id = 0;
    const char *p = digits;
    for (; *p >= '0' && *p <= '9'; p++) {
        // With a 32-bit long the limit is 429496728, so the next step gives at most 4294967289 and
        // cannot wrap.
        if (id > (~0UL - 9) / 10) return false;
        id = id * 10 + static_cast<unsigned long>(*p - '0');
    }
    if (p == digits || *p != '-') return false;
    processId = id;
    return true;
}
