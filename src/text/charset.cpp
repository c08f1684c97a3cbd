/*
 * Converts text between the program's character set and UTF-8 through the platform layer.
 * Conversions to UTF-8 that go through the gbk_to_utf8 functions first pass a step that rewrites a
 * lone 0x80 byte, while charset_convert hands its input over untouched. The string forms report
 * failure, and the "or_same" and terminal forms build on them with a fallback to the original
 * bytes.
 */
#include "text/charset.h"

#include "base/alloc.h"
#include "platform/charset.h"
#include "text/text.h"

#include <cstring>

namespace {

// GBK as the program wrote it before had one single-byte character, 0x80 for the euro sign, which
// GB18030 writes A2 E3. A stored text that holds it reads as it did.
std::string euro_as_gb18030(const char *text, size_t length) {
    std::string out;
    for (size_t at = 0; at < length;) {
        // Walking by character keeps a 0x80 that is the second byte of a pair: 81 80 80 becomes 81
        // 80 A2 E3, where a plain byte replacement would break the pair.
        size_t width = text_character_width(text + at, length - at);
        if (width == 1 && static_cast<unsigned char>(text[at]) == 0x80)
            out += "\xA2\xE3";
        else
            out.append(text + at, width);
        at += width;
    }
    return out;
}

// The length test comes first so that memchr is not given the null pointer an empty view may hold.
// Finding 0x80 is only a cheap filter, since it may be half of a character; the walk decides.
bool from_text_charset(const char *text, size_t length, std::string &out) {
    // A converter of GBK only (Wine 8) reads 0x80 as the euro sign itself.
    if (length == 0 || memchr(text, 0x80, length) == nullptr || !platform_charset_holds_every_character())
        return platform_charset_convert_string(PLATFORM_TEXT_CHARSET, "UTF-8", text, length, out);
    std::string euro = euro_as_gb18030(text, length);
    return platform_charset_convert_string(PLATFORM_TEXT_CHARSET, "UTF-8", euro.data(), euro.size(), out);
}

char *to_heap(const std::string &converted, int *length) {
    *length = static_cast<int>(converted.size());
    return base_copy_range(converted.data(), converted.size());
}

} // namespace

int charset_convert(const char *fromCode, const char *toCode, const char *input, size_t length, char *output,
                    size_t capacity, size_t *written) {
    return platform_charset_convert(fromCode, toCode, input, length, output, capacity, written);
}

char *utf8_to_gbk(const char *text, int *length) {
    std::string converted;
    if (text == nullptr || length == nullptr || !utf8_to_gbk_string(text, strlen(text), converted))
        return nullptr;
    return to_heap(converted, length);
}

char *gbk_to_utf8(const char *text, int *length) {
    std::string converted;
    if (text == nullptr || length == nullptr || !from_text_charset(text, strlen(text), converted))
        return nullptr;
    return to_heap(converted, length);
}

bool utf8_to_gbk_string(const char *text, size_t length, std::string &out) {
    return platform_charset_convert_string("UTF-8", PLATFORM_TEXT_CHARSET, text, length, out);
}

bool gbk_to_utf8_string(const char *text, size_t length, std::string &out) {
    return from_text_charset(text, length, out);
}

std::string utf8_to_gbk_or_same(std::string_view text) {
    std::string out;
    // The assign also discards whatever a failed conversion left in out.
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
