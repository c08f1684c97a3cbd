// Feeds arbitrary file contents to the image header reader. The reader works on files only, so each
// input is written to a temporary file first; the reader must return without reading past its buffers
// and without walking forever, and a success must carry a usable size.
#include "download/image_header.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// An unlinked temporary file, reached by name through /proc, so that nothing is left behind however
// the fuzzer ends.
int input_fd() {
    static const int fd = [] {
        char pattern[] = "/tmp/image_header_fuzz-XXXXXX";
        int made = mkstemp(pattern);
        if (made < 0) abort();
        unlink(pattern);
        return made;
    }();
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    int fd = input_fd();
    if (ftruncate(fd, 0) != 0) abort();
    if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) abort();
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);

    ImageHeader header;
    memset(&header, 0x5A, sizeof header);
    if (image_read_header(path, &header) == 1) {
        if (header.width <= 0 || header.height <= 0) abort();
        if (memchr(header.format, '\0', sizeof header.format) == nullptr) abort();
    }
    return 0;
}
