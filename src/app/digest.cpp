/*
 * Reads a file whole into memory, hashes it in one call and keeps the executable's result in a
 * process-wide text. That text is also the mark that the work is done: while it is empty, another
 * call tries again.
 */
#include "app/digest.h"

#include "base/alloc.h"
#include "platform/fs.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <openssl/evp.h>

char programDigest[33] = "";

int md5_hex(const void *data, size_t length, char *out) {
    out[0] = '\0';
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(data, length, digest, &digestLength, EVP_md5(), nullptr) != 1 || digestLength != 16)
        return 0;
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned int i = 0; i < digestLength; i++) {
        // High half first: the byte 0x3C is written as "3C".
        out[i * 2] = hex[digest[i] >> 4];
        out[i * 2 + 1] = hex[digest[i] & 0x0F];
    }
    out[32] = '\0';
    return 32;
}

void compute_file_digest(const char *gbkPath, char *out) {
    out[0] = '\0';
    int64_t size = platform_file_size(gbkPath);
    if (size < 0) return;
    PlatformFile file(platform_fopen(gbkPath, "rb"));
    if (!file) return;
    // A file too large for memory has no digest; it does not end the program.
    BaseHeapPtr<unsigned char> buffer(static_cast<unsigned char *>(malloc(static_cast<size_t>(size) + 1)));
    // The extra byte gives an empty file a block too, since malloc(0) may return null; its digest
    // is then that of no bytes.
    if (!buffer) return;
    size_t read = fread(buffer.get(), 1, static_cast<size_t>(size), file.get());
    // A short read leaves out empty rather than holding the digest of a part.
    if (read == static_cast<size_t>(size)) md5_hex(buffer.get(), read, out);
}

void compute_executable_digest() {
    if (programDigest[0] != '\0') return;
    char path[4096];
    if (!platform_executable_path(path, sizeof path)) return;
    compute_file_digest(path, programDigest);
}
