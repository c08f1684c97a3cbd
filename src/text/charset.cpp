#include "text/charset.h"

#include "base/alloc.h"
#include "platform/charset.h"
#include "text/text.h"

#include <cstring>

namespace {

char *convert_to_heap(const char *from, const char *to, const char *text, int *length) {
    if (text == nullptr || length == nullptr) return nullptr;
    std::string converted;
    if (!platform_charset_convert_string(from, to, text, strlen(text), converted)) return nullptr;
    *length = static_cast<int>(converted.size());
    return base_copy_range(converted.data(), converted.size());
}

} // namespace

int charset_convert(const char *fromCode, const char *toCode, const char *input, size_t length, char *output,
                    size_t capacity, size_t *written) {
    return platform_charset_convert(fromCode, toCode, input, length, output, capacity, written);
}

char *utf8_to_gbk(const char *text, int *length) {
    return convert_to_heap("UTF-8", "GBK", text, length);
}

char *gbk_to_utf8(const char *text, int *length) {
    return convert_to_heap("GBK", "UTF-8", text, length);
}

bool utf8_to_gbk_string(const char *text, size_t length, std::string &out) {
    return platform_charset_convert_string("UTF-8", "GBK", text, length, out);
}

bool gbk_to_utf8_string(const char *text, size_t length, std::string &out) {
    return platform_charset_convert_string("GBK", "UTF-8", text, length, out);
}

std::string utf8_to_gbk_or_same(std::string_view text) {
    std::string out;
    if (!utf8_to_gbk_string(text.data(), text.size(), out)) out.assign(text);
    return out;
}

std::string gbk_to_utf8_for_terminal(std::string_view text) {
    static const char HEX[] = "0123456789abcdef";
    std::string utf8;
    bool converted = gbk_to_utf8_string(text.data(), text.size(), utf8);
    if (!converted) utf8.assign(text);
    std::string kept = text_escape_controls_keep_lines(utf8);
    std::string out;
    out.reserve(kept.size());
    for (size_t i = 0; i < kept.size(); i++) {
        auto c = static_cast<unsigned char>(kept[i]);
        auto next = i + 1 < kept.size() ? static_cast<unsigned char>(kept[i + 1]) : 0;
        if (converted && c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            out += "\\u00";
            out += HEX[next >> 4];
            out += HEX[next & 0x0F];
            i++;
        } else if (!converted && c >= 0x80) {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 0x0F];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string gbk_to_utf8_or_same(std::string_view text) {
    std::string out;
    if (!gbk_to_utf8_string(text.data(), text.size(), out)) out.assign(text);
    return out;
}
