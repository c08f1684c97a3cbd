// The operating system's own store of trusted root certificates, for a TLS library that does not
// read it by itself. On Windows that is the ROOT store (the certificates the system trusts, plus those
// the user added); on Linux the TLS library reads the system's CA bundle itself and this offers none.
#pragma once

#include <cstddef>

// Whether the TLS library's built-in default places (a CA file and folder fixed when it was built)
// are the system's store. On Windows they are not: they name folders that any user could create, so
// there only the root store and the file named by SSL_CERT_FILE are trusted.
#ifdef _WIN32
inline constexpr bool PLATFORM_TLS_DEFAULT_PATHS_ARE_SYSTEM = false;
#else
inline constexpr bool PLATFORM_TLS_DEFAULT_PATHS_ARE_SYSTEM = true;
#endif

// Calls add once for each certificate of the store, with its DER bytes (valid only during the call)
// and context. Returns how many certificates were offered, or -1 when the store cannot be opened.
int platform_for_each_root_certificate(void (*add)(const unsigned char *der, size_t length, void *context),
                                       void *context);
