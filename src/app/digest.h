// The MD5 digest that identifies this program's executable to the settings service.
#pragma once

#include <cstddef>

// Writes the MD5 digest of the bytes as 32 upper-case hexadecimal digits and a zero into out (at
// least 33 bytes). Returns 32, or 0 when the digest could not be computed (out is then empty).
int md5_hex(const void *data, size_t length, char *out);

// The digest of the whole executable file, "" until compute_executable_digest has filled it or when
// the file could not be read completely.
extern char programDigest[33];

// Fills programDigest once from the running executable; leaves it empty when the file cannot be read
// whole.
void compute_executable_digest();
// The same for any file (the executable's path is passed by the above); for tests.
void compute_file_digest(const char *gbkPath, char *out);
