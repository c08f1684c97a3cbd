#include "download/output_naming.h"

#include "net/url.h"
#include "text/charset.h"
#include "text/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Longest extension looked at; "png", "gif" and "bmp" are all that matter.
constexpr int EXTENSION_MAX = 8;

bool is_forbidden(unsigned char c) {
    return c != '\0' && strchr("\\/:*?\"<>|\t\n\r ", c) != nullptr;
}

// Bytes of the UTF-8 character that begins with lead, or 0 when lead begins none.
size_t utf8_sequence_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// 1 when the two bytes at text are one GBK character that converts to one character of the system's
// file names. A broken pair loses its first byte in the conversion and keeps the second, which may be
// "/" or "."; a pair without a mapping disappears altogether; and the converter takes a lone 0x80 for a
// character of its own, so "80 80" is two characters, not one.
bool is_whole_gbk_character(const unsigned char *text) {
    char converted[8];
    size_t written = 0;
    if (charset_convert("GBK", "UTF-8", reinterpret_cast<const char *>(text), 2, converted, sizeof converted,
                        &written) < 0)
        return false;
    return written > 0 && written == utf8_sequence_length(static_cast<unsigned char>(converted[0]));
}

// 1 when the file system can take gbkPath once it is converted.
bool has_system_form(const char *gbkPath) {
    char native[OUTPUT_PATH_SIZE * 2]; // a two-byte GBK character takes at most three UTF-8 bytes
    return platform_native_path(gbkPath, native, sizeof native) == 1;
}

// Formats into out; 1 when the whole path fitted and can name a file, else 0 with out empty.
__attribute__((format(printf, 2, 3))) int format_path(OutputPath &out, const char *format, ...) {
    va_list args;
    va_start(args, format);
    int length = vsnprintf(out, OUTPUT_PATH_SIZE, format, args);
    va_end(args);
    if (length < 0 || length >= OUTPUT_PATH_SIZE || !has_system_form(out)) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// Copies text into a path-sized buffer, cut on a character boundary to what a path can hold, and
// cleans it.
void clean_copy(const char *text, OutputPath &out) {
    text_copy_cut(out, sizeof out, text, strlen(text));
    file_name_clean(out);
}

// Bytes of the system form of one character whose form begins with lead (an ASCII byte is one).
size_t system_character_length(unsigned char lead) {
    size_t length = utf8_sequence_length(lead);
    return length > 0 ? length : 1;
}

// Bytes of a cleaned GBK text once converted to the system's file names.
size_t system_length(const char *text) {
    std::string converted;
    return gbk_to_utf8_string(text, strlen(text), converted) ? converted.size() : strlen(text);
}

// Cuts a cleaned name, on a character boundary, so that its system form takes at most room bytes: a
// GBK name of 255 bytes grows by half once converted and would not fit a Linux name otherwise. Every
// character of a cleaned name converts to exactly one character, so the two forms are walked side by
// side.
void fit_name(char *name, size_t room) {
    std::string converted;
    if (!gbk_to_utf8_string(name, strlen(name), converted) || converted.size() <= room) return;
    size_t gbk = 0;
    size_t used = 0;
    while (name[gbk] != '\0') {
        size_t width = static_cast<unsigned char>(name[gbk]) >= 0x80 ? 2 : 1;
        size_t grown = system_character_length(static_cast<unsigned char>(converted[used]));
        if (used + grown > room) break;
        gbk += width;
        used += grown;
    }
    name[gbk] = '\0';
}

} // namespace

char *file_name_sanitize(char *text) {
    if (text == nullptr) return nullptr;
    unsigned char *p = reinterpret_cast<unsigned char *>(text);
    while (*p != '\0') {
        if (*p >= 0xA1 && *p <= 0xFE) {
            if (p[1] == '\0') break;
            p += 2;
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
        if (*p >= 0x80 && p[1] != '\0' && is_whole_gbk_character(p)) {
            p += 2;
            continue;
        }
        if (*p >= 0x80 || is_forbidden(*p)) *p = '-';
        p++;
    }
    return text;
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

const char *image_extension_for(const char *address) {
    char extension[EXTENSION_MAX + 1];
    if (url_get_extension(address, extension, EXTENSION_MAX) == nullptr) return ".jpg";
    if (text_equals_nocase(extension, "png")) return ".png";
    if (text_equals_nocase(extension, "gif")) return ".gif";
    if (text_equals_nocase(extension, "bmp")) return ".bmp";
    return ".jpg";
}

int item_folder_path(const char *downloadFolder, const char *title, OutputPath &out) {
    out[0] = '\0';
    if (downloadFolder == nullptr || downloadFolder[0] == '\0' || title == nullptr) return 0;
    OutputPath name;
    clean_copy(title, name);
    // ".", ".." and "..." would name the download folder, its parent, or a name some systems refuse.
    if (name[0] != '\0' && strspn(name, ".") == strlen(name)) memset(name, '-', strlen(name));
    fit_name(name, PLATFORM_NAME_MAX);
    file_name_avoid_reserved(name, PLATFORM_WINDOWS_NAMES);
    return format_path(out, "%s%s%s", downloadFolder, PATH_SEPARATOR_TEXT, name);
}

int item_folder_prepare(const char *downloadFolder, const char *title, OutputPath &out) {
    if (!item_folder_path(downloadFolder, title, out)) return 0;
    if (platform_is_directory(out) || platform_mkdir(out)) return 1;
    out[0] = '\0';
    return 0;
}

int output_file_name(OutputPath &out, const char *itemFolder, OutputFileKind kind, int n, const char *ext,
                     const char *colourName) {
    out[0] = '\0';
    if (itemFolder == nullptr) return 0;
    if (ext == nullptr) ext = "";
    const char *sep = PATH_SEPARATOR_TEXT;
    switch (kind) {
    case OUTPUT_MAIN_IMAGE:
        return format_path(out, "%s%s主图-%d%s", itemFolder, sep, n, ext);
    case OUTPUT_COLOUR_IMAGE: {
        if (colourName == nullptr) {
            return n <= 9 ? format_path(out, "%s%s颜色分类图-0%d%s", itemFolder, sep, n, ext)
                          : format_path(out, "%s%s颜色分类图-%d%s", itemFolder, sep, n, ext);
        }
        char prefix[32];
        snprintf(prefix, sizeof prefix, n <= 9 ? "颜色分类图-0%d-" : "颜色分类图-%d-", n);
        OutputPath name;
        clean_copy(colourName, name);
        size_t fixed = system_length(prefix) + system_length(ext);
        fit_name(name, fixed < PLATFORM_NAME_MAX ? PLATFORM_NAME_MAX - fixed : 0);
        return format_path(out, "%s%s%s%s%s", itemFolder, sep, prefix, name, ext);
    }
    case OUTPUT_DESC_IMAGE:
        return n <= 9 ? format_path(out, "%s%s宝贝描述图-0%d%s", itemFolder, sep, n, ext)
                      : format_path(out, "%s%s宝贝描述图-%d%s", itemFolder, sep, n, ext);
    case OUTPUT_ADDRESS_FILE:
        return format_path(out, "%s%s宝贝地址.txt", itemFolder, sep);
    }
    return 0;
}
