#include "platform/trust_store.h"

int platform_for_each_root_certificate(void (*)(const unsigned char *, size_t, void *), void *) {
    // OpenSSL's default verify paths are the system's CA bundle here.
    return 0;
}
