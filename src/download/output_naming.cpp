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

// Bytes of a cleaned GBK text once converted to the system's file names.
size_t system_length(const char *text) {
    std::string converted;
    return gbk_to_utf8_string(text, strlen(text), converted) ? converted.size() : strlen(text);
}

} // namespace

const char *image_extension_for(const char *address) {
    char extension[EXTENSION_MAX + 1];
    if (url_get_extension(address, extension, EXTENSION_MAX) == nullptr) return ".jpg";
    if (text_equals_nocase(extension, "png")) return ".png";
    if (text_equals_nocase(extension, "gif")) return ".gif";
    if (text_equals_nocase(extension, "bmp")) return ".bmp";
    return ".jpg";
}

const char *video_extension_for(const char *address) {
    static const char *const KNOWN[] = {".mp4", ".mov", ".m4v", ".webm", ".flv",
                                        ".mkv", ".avi", ".wmv", ".3gp"};
    char extension[EXTENSION_MAX + 1];
    if (url_get_extension(address, extension, EXTENSION_MAX) == nullptr) return ".mp4";
    for (const char *known : KNOWN) {
        if (text_equals_nocase(extension, known + 1)) return known;
    }
    return ".mp4";
}

int item_folder_path(const char *downloadFolder, const char *title, OutputPath &out) {
    out[0] = '\0';
    if (downloadFolder == nullptr || downloadFolder[0] == '\0' || title == nullptr) return 0;
    OutputPath name;
    item_folder_name(title, name, sizeof name);
    return format_path(out, "%s%s%s", downloadFolder, PATH_SEPARATOR_TEXT, name);
}

int item_folder_prepare(const char *downloadFolder, const char *title, OutputPath &out) {
    if (!item_folder_path(downloadFolder, title, out)) return 0;
    // On a file system that ignores case (or through an 8.3 short name) the path may open another
    // item's folder: only the folder stored under this very name is the item's own.
    if ((platform_is_directory(out) || platform_mkdir(out)) && platform_is_stored_as_named(out)) return 1;
    out[0] = '\0';
    return 0;
}

NameMade colour_image_name(int n, const char *ext, const char *colourName, const FileNameRules &rules) {
    char prefix[32];
    snprintf(prefix, sizeof prefix, n <= 9 ? "颜色分类图-0%d-" : "颜色分类图-%d-", n);
    // Cut first to what a path can hold, on a character boundary.
    OutputPath name;
    size_t length = strlen(colourName);
    unsigned changes = length >= sizeof name ? NAME_CUT : NAME_UNCHANGED;
    text_copy_cut(name, sizeof name, colourName, length);
    changes |= file_name_clean_noting(name);
    size_t fixed = system_length(prefix) + system_length(ext);
    if (file_name_fit(name, fixed < rules.nameMax ? rules.nameMax - fixed : 0)) changes |= NAME_CUT;
    return NameMade{std::string(prefix) + name + ext, changes};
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
        return format_path(out, "%s%s%s", itemFolder, sep,
                           colour_image_name(n, ext, colourName).name.c_str());
    }
    case OUTPUT_DESC_IMAGE:
        return n <= 9 ? format_path(out, "%s%s宝贝描述图-0%d%s", itemFolder, sep, n, ext)
                      : format_path(out, "%s%s宝贝描述图-%d%s", itemFolder, sep, n, ext);
    case OUTPUT_ADDRESS_FILE:
        return format_path(out, "%s%s宝贝地址.txt", itemFolder, sep);
    case OUTPUT_MAIN_VIDEO:
        return format_path(out, "%s%s主图视频-%d%s", itemFolder, sep, n, ext);
    case OUTPUT_DESC_VIDEO:
        return n <= 9 ? format_path(out, "%s%s宝贝描述视频-0%d%s", itemFolder, sep, n, ext)
                      : format_path(out, "%s%s宝贝描述视频-%d%s", itemFolder, sep, n, ext);
    }
    return 0;
}
