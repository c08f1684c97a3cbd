#include "platform/charset.h"

bool platform_charset_convert_string(const char *fromCode, const char *toCode, const char *text,
                                     size_t length, std::string &out) {
    // Three bytes a byte of input hold either direction: a GB18030 character takes at most as many
    // bytes as its UTF-8 form but for the two-byte ones, which take three, and a UTF-8 character
    // never more than its GB18030 form but for the two-byte ones (U+0080-U+07FF), which take four.
    std::string buffer(length * 3 + 1, '\0');
    size_t written = 0;
    if (platform_charset_convert(fromCode, toCode, text, length, buffer.data(), buffer.size(), &written) ==
        -1)
        return false;
    buffer.resize(written);
    out.swap(buffer);
    return true;
}
