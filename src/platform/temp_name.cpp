#include "platform/temp_name.h"

#include <atomic>
#include <cstdio>
#include <random>

std::string temp_file_name(unsigned long processId) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    unsigned n = counter.fetch_add(1);
    char name[64];
    snprintf(name, sizeof name, ".tmp-%lu-%u-%08x", processId, n, salt ^ (n * 0x9E3779B9u));
    return name;
}
