#include "platform/charset.h"

bool platform_charset_convert_string(const char *fromCode, const char *toCode, const char *text,
                                     size_t length, std::string &out) {
    // Three bytes a byte of input hold either direction: GBK never needs more bytes than UTF-8 for a
    // character, a two-byte GBK character takes at most three UTF-8 bytes, and code page 936's one
    // single-byte extra (0x80, the euro sign) takes three.
    std::string buffer(length * 3 + 1, '\0');
    size_t written = 0;
    if (platform_charset_convert(fromCode, toCode, text, length, buffer.data(), buffer.size(), &written) ==
        -1)
        return false;
    buffer.resize(written);
    out.swap(buffer);
    return true;
}
