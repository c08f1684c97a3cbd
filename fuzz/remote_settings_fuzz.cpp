// Arbitrary answers of the settings service through the settings list reader: no crash, and the two
// fields it keeps always fit their capacities.
#include "remote/remote_settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 20) return 0;
    RemoteSettings settings;
    remote_settings_read(reinterpret_cast<const char *>(data), static_cast<int>(size), &settings);
    if (strnlen(settings.status, REMOTE_STATUS_SIZE) >= REMOTE_STATUS_SIZE) abort();
    if (strnlen(settings.userAgent, REMOTE_USER_AGENT_SIZE) >= REMOTE_USER_AGENT_SIZE) abort();
    return 0;
}
