/*
 * Trims, compares, splits, cuts and escapes byte strings. Trimming and splitting work in the
 * caller's buffer: they write zeros into it and return pointers inside it, so the buffer must be
 * writable and outlive the results. Cutting walks from the first byte by character width, and the
 * fixed-capacity copy builds on that walk. Escaping builds a new string and leaves its input
 * alone.
 */
#include "text/text.h"

#include <cctype>
#include <cstring>

namespace {

bool is_space(unsigned char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

bool same_nocase(unsigned char a, unsigned char b) {
    return a == b || tolower(a) == tolower(b);
}

} // namespace

char *text_trim(char *text) {
    size_t len = strlen(text);
    // The end is cut first, so a text of nothing but whitespace is already empty when the leading
    // loop starts; that loop stops at the terminator, which is not whitespace.
    while (len > 0 && is_space(static_cast<unsigned char>(text[len - 1])))
        text[--len] = '\0';
    while (is_space(static_cast<unsigned char>(*text)))
        text++;
    return text;
}

int text_starts_with_nocase(const char *text, const char *prefix) {
    if (prefix[0] == '\0') return text[0] == '\0' ? 1 : 0;
    size_t i = 0;
    for (; prefix[i] != '\0'; i++) {
        if (text[i] == '\0') return 0;
        if (!same_nocase(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(prefix[i])))
            return 0;
    }
    return 1;
}

int text_equals_nocase(const char *a, const char *b) {
    // With equal lengths a matching prefix is the whole text; two empty texts pass too, through
    // the empty-prefix case.
    return strlen(a) == strlen(b) && text_starts_with_nocase(a, b) ? 1 : 0;
}

int text_ends_with_nocase(const char *text, const char *suffix) {
    size_t textLen = strlen(text);
    size_t suffixLen = strlen(suffix);
    if (suffixLen == 0) return textLen == 0 ? 1 : 0;
    // Without this test the unsigned subtraction below would wrap and put tail outside the text.
    if (suffixLen > textLen) return 0;
    const char *tail = text + (textLen - suffixLen);
    for (size_t i = 0; i < suffixLen; i++) {
        if (!same_nocase(static_cast<unsigned char>(tail[i]), static_cast<unsigned char>(suffix[i])))
            return 0;
    }
    return 1;
}

char *text_next_token(char **cursor, const char *separator) {
    char *start = *cursor;
    if (start == nullptr) return nullptr;
    // strstr finds an empty separator at the start itself, which would blank the rest and leave
    // the cursor in place, so an empty separator counts as not found.
    char *found = separator[0] != '\0' ? strstr(start, separator) : nullptr;
    if (found == nullptr) {
        *cursor = nullptr;
        return start;
    }
    *found = '\0';
    *cursor = found + strlen(separator);
    return start;
}

char *text_next_field(char **cursor, const char *separators) {
    char *start = *cursor;
    if (start == nullptr) return nullptr;
    size_t len = strcspn(start, separators);
    if (start[len] == '\0') {
        *cursor = nullptr;
        return start;
    }
    start[len] = '\0';
    *cursor = start + len + 1;
    return start;
}

size_t text_character_width(const char *text, size_t length) {
    auto at = [text](size_t i) { return static_cast<unsigned char>(text[i]); };
    auto is_lead = [](unsigned char c) { return c >= 0x81 && c <= 0xFE; };
    auto is_digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    if (length < 2 || !is_lead(at(0))) return 1;
    if (length >= 4 && is_digit(at(1)) && is_lead(at(2)) && is_digit(at(3))) return 4;
    return 2;
}

size_t text_gbk_cut_length(const char *text, size_t length, size_t maxBytes) {
    size_t i = 0;
    while (i < length) {
        size_t width = text_character_width(text + i, length - i);
        // For two double-byte characters and maxBytes 3, i goes to 2, then 2 + 2 exceeds 3 and the
        // result is 2.
        if (i + width > maxBytes) break;
        i += width;
    }
    return i;
}

void text_copy_cut(char *field, size_t capacity, const char *from, size_t length) {
    if (capacity == 0) return;
    // One byte is held back for the terminator, so field[kept] stays within capacity.
    size_t kept = text_gbk_cut_length(from, length, capacity - 1);
    if (kept > 0) memmove(field, from, kept);
    field[kept] = '\0';
}

namespace {

bool is_control_byte(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

void append_escaped(std::string &out, unsigned char c) {
    static const char HEX[] = "0123456789abcdef";
    out += "\\x";
    out += HEX[c >> 4];
    out += HEX[c & 0x0F];
}

std::string escape_controls(std::string_view text, bool keepLines) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        auto c = static_cast<unsigned char>(text[i]);
        // A CR counts as part of a line break only with LF right behind it; a lone CR is escaped
        // even when lines are kept.
        bool lineBreak = c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
        if (is_control_byte(c) && !(keepLines && lineBreak)) {
            append_escaped(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

std::string text_escape_controls(std::string_view text) {
    return escape_controls(text, false);
}

std::string text_escape_controls_keep_lines(std::string_view text) {
    return escape_controls(text, true);
}
