// Arbitrary response heads and first body bytes through the picture check: no crash, no read past
// either, and a body refused by its bytes alone is refused whatever picture type the head claims.
#include "download/picture_body.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 16) return 0;
    // The first byte splits the input into a head (a zero-ended text, as the reader keeps it) and a body.
    size_t split = size == 0 ? 0 : data[0] % (size);
    std::string head(reinterpret_cast<const char *>(data), split);
    head = head.c_str();
    const uint8_t *body = data + split;
    size_t length = size - split;
    bool byBytes = picture_body_refusal(nullptr, body, length) != nullptr;
    bool withPictureType =
        picture_body_refusal("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg", body, length) != nullptr;
    if (byBytes != withPictureType) abort();
    picture_body_refusal(head.c_str(), body, length);
    return 0;
}
