#include "platform/charset.h"

#include "platform/wide_win.h"

#include <cstring>
#include <string>

// The code page API in place of iconv: "GB18030" is code page 54936 and "UTF-8" is CP_UTF8, whatever
// the system's own code page is. The input is decoded strictly into UTF-16 (invalid input fails, as
// with iconv), then encoded one character at a time, so that a character the target cannot hold (a
// lone surrogate) is dropped instead of being replaced by a question mark.

namespace {

// The code page of one of the program's character-set names, or 0 for any other name.
UINT code_page_of(const char *name) {
    if (name == nullptr) return 0;
    if (_stricmp(name, PLATFORM_TEXT_CHARSET) == 0) return platform_text_code_page();
    if (_stricmp(name, "UTF-8") == 0 || _stricmp(name, "UTF8") == 0) return CP_UTF8;
    return 0;
}

// Encodes one character (one or two UTF-16 units) into out; returns the bytes, 0 when the code page
// has no such character.
int encode_one(UINT codePage, const wchar_t *character, int units, char *out, int room) {
    std::string encoded;
    if (!wide_to(codePage, character, static_cast<size_t>(units), encoded) ||
        encoded.size() > static_cast<size_t>(room))
        return 0;
    memcpy(out, encoded.data(), encoded.size());
    return static_cast<int>(encoded.size());
}

} // namespace

bool platform_charset_holds_every_character() {
    return platform_text_code_page() == GB18030_CODE_PAGE;
}

int platform_charset_convert(const char *fromCode, const char *toCode, const char *input, size_t length,
                             char *output, size_t capacity, size_t *written) {
    if (written != nullptr) *written = 0;
    if (output == nullptr || capacity == 0) return -1;
    output[0] = '\0';
    UINT from = code_page_of(fromCode);
    UINT to = code_page_of(toCode);
    if (from == 0 || to == 0) return -1;

    std::wstring wide;
    bool ok = wide_from(from, input, length, wide);
    size_t count = 0;
    for (size_t at = 0; ok && at < wide.size();) {
        const wchar_t *character = wide.data() + at;
        int units = (IS_HIGH_SURROGATE(*character) && at + 1 < wide.size()) ? 2 : 1;
        at += static_cast<size_t>(units);
        char encoded[8];
        int bytes = encode_one(to, character, units, encoded, sizeof encoded);
        if (bytes <= 0) continue; // the target set has no such character: dropped
        if (count + static_cast<size_t>(bytes) > capacity - 1) {
            ok = false; // no room: the input cannot be converted to its end
            break;
        }
        memcpy(output + count, encoded, static_cast<size_t>(bytes));
        count += static_cast<size_t>(bytes);
    }
    output[count] = '\0';
    if (written != nullptr) *written = count;
    return ok ? 0 : -1;
}
