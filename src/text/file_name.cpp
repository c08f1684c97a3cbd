#include "text/file_name.h"

#include "platform/fs.h"
#include "text/charset.h"
#include "text/text.h"

#include <cstring>
#include <string>

namespace {

// Control bytes are refused by Windows in names and would reach a terminal raw elsewhere.
bool is_forbidden(unsigned char c) {
    if (c == '\0') return false;
    return c < 0x20 || c == 0x7F || strchr("\\/:*?\"<>| ", c) != nullptr;
}

// Bytes of the UTF-8 character that begins with lead, or 0 when lead begins none.
size_t utf8_sequence_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Bytes of the character at text (text_character_width) when they are one GB18030 character that
// converts to one character of the system's file names, else 0. A broken pair loses its first byte
// in the conversion and keeps the second, which may be "/" or "."; a code without a mapping
// disappears altogether. A four-byte character (an emoji) is taken whole, so neither half of it is
// ever read as a character of its own.
size_t whole_character_width(const unsigned char *text) {
    const char *bytes = reinterpret_cast<const char *>(text);
    size_t width = text_character_width(bytes, strnlen(bytes, 4));
    if (width == 1) return 0; // a byte of 0x80 or above alone is no character (GBK's 0x80 euro aside)
    char converted[8];
    size_t written = 0;
    if (charset_convert(PLATFORM_TEXT_CHARSET, "UTF-8", bytes, width, converted, sizeof converted, &written) <
        0)
        return 0;
    bool one = written > 0 && written == utf8_sequence_length(static_cast<unsigned char>(converted[0]));
    return one ? width : 0;
}

// Bytes of the system form of one character whose form begins with lead (an ASCII byte is one).
size_t system_character_length(unsigned char lead) {
    size_t length = utf8_sequence_length(lead);
    return length > 0 ? length : 1;
}

// The lower-case form of one GBK letter (pair lead, trail), or the pair unchanged: the full-width
// Latin capitals (A3 C1-DA), Greek (A6 A1-B8) and Cyrillic (A7 A1-C1) each lie a fixed distance
// below their small letters.
unsigned char folded_trail(unsigned char lead, unsigned char trail) {
    if (lead == 0xA3 && trail >= 0xC1 && trail <= 0xDA) return static_cast<unsigned char>(trail + 0x20);
    if (lead == 0xA6 && trail >= 0xA1 && trail <= 0xB8) return static_cast<unsigned char>(trail + 0x20);
    if (lead == 0xA7 && trail >= 0xA1 && trail <= 0xC1) return static_cast<unsigned char>(trail + 0x30);
    return trail;
}

std::string folded(const char *name) {
    std::string out(name);
    for (size_t i = 0; i < out.size();) {
        auto c = static_cast<unsigned char>(out[i]);
        size_t width = text_character_width(out.data() + i, out.size() - i);
        if (width == 2)
            out[i + 1] = static_cast<char>(folded_trail(c, static_cast<unsigned char>(out[i + 1])));
        else if (c >= 'A' && c <= 'Z')
            out[i] = static_cast<char>(c + ('a' - 'A'));
        i += width;
    }
    return out;
}

} // namespace

char *file_name_sanitize(char *text) {
    if (text == nullptr) return nullptr;
    unsigned char *p = reinterpret_cast<unsigned char *>(text);
    while (*p != '\0') {
        if (*p >= 0x81 && *p <= 0xFE) {
            if (p[1] == '\0') break;
            p += text_character_width(reinterpret_cast<char *>(p), strnlen(reinterpret_cast<char *>(p), 4));
            continue;
        }
        if (is_forbidden(*p)) *p = '-';
        p++;
    }
    return text;
}

char *file_name_clean(char *text) {
    if (file_name_sanitize(text) == nullptr) return nullptr;
    unsigned char *p = reinterpret_cast<unsigned char *>(text);
    while (*p != '\0') {
        size_t width = *p >= 0x80 && p[1] != '\0' ? whole_character_width(p) : 0;
        if (width > 0) {
            p += width;
            continue;
        }
        if (*p >= 0x80 || is_forbidden(*p)) *p = '-';
        p++;
    }
    return text;
}

unsigned file_name_clean_noting(char *text) {
    if (text == nullptr) return NAME_UNCHANGED;
    std::string sanitized(text);
    file_name_sanitize(sanitized.data());
    file_name_clean(text);
    return sanitized == text ? NAME_UNCHANGED : NAME_REPLACED;
}

char *file_name_avoid_reserved(char *name, bool windowsRules) {
    if (name == nullptr || !windowsRules) return name;
    // The devices, and whether a digit 1-9 follows their letters.
    static const struct {
        const char *letters;
        bool numbered;
    } devices[] = {{"CON", false}, {"PRN", false}, {"AUX", false},
                   {"NUL", false}, {"COM", true},  {"LPT", true}};
    size_t stem = strcspn(name, ".");
    for (const auto &device : devices) {
        if (stem != (device.numbered ? 4u : 3u) || !text_starts_with_nocase(name, device.letters)) continue;
        if (device.numbered && (name[3] < '1' || name[3] > '9')) continue;
        memset(name, '-', stem);
        break;
    }
    // A dot or a space is never the second byte of a GBK character.
    for (size_t end = strlen(name); end > 0 && (name[end - 1] == '.' || name[end - 1] == ' '); end--)
        name[end - 1] = '-';
    return name;
}

// A name of 255 bytes grows by half once converted and would not fit a Linux name otherwise. Every
// character of a cleaned name converts to exactly one character, so the two forms are walked side by
// side, and a four-byte character is kept or cut whole.
bool file_name_fit(char *name, size_t room) {
    std::string converted;
    if (!gbk_to_utf8_string(name, strlen(name), converted) || converted.size() <= room) return false;
    size_t gbk = 0;
    size_t used = 0;
    while (name[gbk] != '\0') {
        size_t width = text_character_width(name + gbk, strnlen(name + gbk, 4));
        size_t grown = system_character_length(static_cast<unsigned char>(converted[used]));
        if (used + grown > room) break;
        gbk += width;
        used += grown;
    }
    name[gbk] = '\0';
    return true;
}

unsigned item_folder_name(const char *title, char *out, size_t outSize, const FileNameRules &rules) {
    if (title == nullptr) title = "";
    size_t length = strlen(title);
    unsigned changes = length >= outSize ? NAME_CUT : NAME_UNCHANGED;
    text_copy_cut(out, outSize, title, length);
    changes |= file_name_clean_noting(out);
    // ".", ".." and "..." would name the download folder, its parent, or a name some systems refuse.
    if (out[0] != '\0' && strspn(out, ".") == strlen(out)) {
        memset(out, '-', strlen(out));
        changes |= NAME_RESERVED;
    }
    if (file_name_fit(out, rules.nameMax)) changes |= NAME_CUT;
    std::string fitted(out);
    if (fitted != file_name_avoid_reserved(out, rules.windows)) changes |= NAME_RESERVED;
    return changes;
}

std::string item_folder_key(const char *title, bool foldCase) {
    char name[PATH_MAX_GBK + 1];
    item_folder_name(title, name, sizeof name);
    return foldCase ? folded(name) : std::string(name);
}

bool item_folder_names_clash(const char *titleA, const char *titleB, bool foldCase) {
    return item_folder_key(titleA, foldCase) == item_folder_key(titleB, foldCase);
}
